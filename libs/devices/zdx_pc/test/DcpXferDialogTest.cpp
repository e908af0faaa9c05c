/*
 * Drives transfers between a user-data store and a data card in a simulated USB programmer,
 * through the real dialog. Each test builds a Programmer_t, queues what the user will do in a
 * ModalScript_t and only then calls the device, since that call does not return until the dialog
 * has closed. The tests cover a full round trip, the questions before a pre-programmed card is
 * erased, the messages for missing things, and Abort on a slow or silent programmer. Transfers
 * that do not complete surface as IncompleteTransfer_t.
 */
#include "zdx_pc/DcpXferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "dsk/Disk.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Srt.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "usb/DcpMedia.h"
#include "usb/Programmer.h"
#include "usb/testing/SimulatedProgrammer.h"
#include "zdx/Exception.h"
#include "zdx/testing/MapProduct.h"
#include "zdx_card/DataCardProgrammer.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdx {
namespace {

using namespace afx::testing;
namespace fs = std::filesystem;

// The simulated driver, the device and the medium opened in Preprogram all go by this name, so
// they reach the same programmer.
const std::wstring Name = std::wstring{usb::DataCardPrefix} + L"0";
constexpr std::uint32_t ProductKey = zdx::testing::FixtureProductKey;
constexpr const auto& Tiles = zdx::testing::FixtureTiles;

// Every waypoint gets its own key and place: a count of 12 gives P0 to P11, with first coordinates
// from 500'000'000 to 500'220'000.
void AddWaypoints(zgb::Database_t& store, int count)
{
    for (int i = 0; i < count; ++i) {
        zgb::Waypoint_t waypoint;
        waypoint.position = geo::Position_t{500'000'000 + 20'000 * i, 100'000'000};
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"P" + std::to_wstring(i)}, 0}, waypoint);
    }
    store.EndTransaction();
}

/// A programmer with a 32 MB card, found as the search finds it.
struct Programmer_t {
    Programmer_t()
    {
        InstallDcpXferDialogs();
        programmer = driver->Attach(Name);
        usb::testing::SimulatedCardSpec_t spec;
        spec.device = 0x75;
        spec.chipBytes = 32 << 20;
        programmer->InsertCard(spec);
    }

    /// An image whose content the maker wrote, with one empty partition.
    void Preprogram()
    {
        thr::CancelRequestedFunctor_t never;
        const glo::SmartPtr_t<dsk::Media_t> media{new mpl::DcpMedia_t{Name, never, false}};
        const auto disk = glo::MakeSmart<dsk::Disk_t>(media, 8, dsk::MakeGeometry(media->GetSize()));
        // The partition takes all the free sectors, and it is formatted but given no files, so the
        // card has an image without any map or waypoint data.
        disk->CreatePartition(L"MAPS", dsk::PartitionSize_t::FromSectors(disk->GetFreeSectors()), false)
            .FormatDefault();
        // The disk goes first, as it writes to the medium beneath it.
        disk->Flush();
        media->Flush();
    }

    // Declared first, so it is destroyed last, after the programmer and the device that depend on
    // it.
    usb::testing::SimulatedDriverScope_t driver;
    std::shared_ptr<usb::testing::SimulatedProgrammer_t> programmer;
    DataCardProgrammer_t device{L"USB Data Card Programmer", Name};
};

void ClickOkAtTheEnd(ModalScript_t& script)
{
    script.Then([](QWidget& dialog) {
        // The button named `cancel` aborts a running transfer and reads OK afterwards, so its text
        // tells when the work has ended.
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
        Click(dialog, "cancel");
    });
}

TEST(DcpXferDialog, SendsMapsAndWaypointsToTheCardAndReceivesThemBack)
{
    // A process of its own keeps the installed fixture product away from the other tests.
    support::InFreshProcess([] {
        zdx::testing::InstallFixtureProduct();
        Programmer_t f;
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        for (const std::uint32_t tile : Tiles)
            store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Roads", L"Roads"});
        AddWaypoints(store, 12);
        {
            // Held until the heading is read, since the completion takes it away again.
            f.programmer->Pause();
            ModalScript_t script;
            script.Then([&f](QWidget& dialog) {
                EXPECT_EQ(TextOf(dialog, tui::controls::Heading), L"USB Data Card Programmer");
                f.programmer->Resume();
                // The bar goes just after the button becomes OK.
                WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK" && !Find(dialog, "progress").isVisible(); });
                EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
                SavePicture(dialog, "card-transfer");
                Click(dialog, "cancel");
            });
            // Kind 0 brings the maps and kind 1 the waypoints, matching the counts expected
            // further down.
            f.device.SendUserDataInDialog(store, {0, 1});
            EXPECT_TRUE(script.GetMessages().empty());
        }
        ModalScript_t script;
        ClickOkAtTheEnd(script);
        const zgb::Database_t& received = f.device.ReceiveUserDataInDialog({0, 1});
        EXPECT_TRUE(script.GetMessages().empty());
        EXPECT_EQ(received.GetMaps().size(), 2u);
        EXPECT_EQ(received.GetWaypoints().size(), 12u);
    });
}

TEST(DcpXferDialog, AsksTwiceBeforeAPreprogrammedCardIsWrittenAndLeavesItOnNo)
{
    Programmer_t f;
    f.Preprogram();
    // Taken after Preprogram, whose own writes may erase blocks, so that an equal count at the end
    // shows that the refused transfer erased nothing.
    const std::size_t erased = f.programmer->GetErasedBlocks();
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    AddWaypoints(store, 1);
    ModalScript_t script;
    // Yes to the first question leads to the second, and No there ends the transfer.
    script.Answer(QMessageBox::Yes).Answer(QMessageBox::No);
    EXPECT_THROW(f.device.SendUserDataInDialog(store, {1}), IncompleteTransfer_t);
    ASSERT_EQ(script.GetMessages().size(), 2u);
    EXPECT_TRUE(script.GetMessages()[0].starts_with(L"You are about to erase map data that was"));
    EXPECT_TRUE(script.GetMessages()[1].starts_with(L"CAUTION: The pre-programmed map data"));
    EXPECT_EQ(f.programmer->GetErasedBlocks(), erased);
}

TEST(DcpXferDialog, SaysWhatIsMissingAndEnds)
{
    const struct {
        const char* what;
        std::function<void(Programmer_t&)> arrange;
        ItemKinds_t kinds;
        const wchar_t* message;
    } cases[] = {
        {"no card",
         [](Programmer_t& f) { f.programmer->RemoveCard(); },
         {1},
         L"There is no data card in the programmer.\nPlease insert a card and try again."},
        {"no programmer",
         [](Programmer_t& f) { f.driver->Detach(Name); },
         {1},
         L"The USB device could not be found.\nPlease connect the device and try again."},
        {"no image", [](Programmer_t&) {}, {1}, L"The Velmor Storage Card has no data on it."},
        {"nothing of the kinds",
         [](Programmer_t& f) { f.Preprogram(); },
         {0, 4},
         L"The selected device has no maps or tracks on it."},
    };
    for (const auto& [what, arrange, kinds, message] : cases) {
        SCOPED_TRACE(what);
        // A new programmer for each case keeps a removed card or a detached device from affecting
        // the next.
        Programmer_t f;
        arrange(f);
        ModalScript_t script;
        script.Answer(QMessageBox::Ok);
        EXPECT_THROW(f.device.ReceiveUserDataInDialog(kinds), IncompleteTransfer_t);
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_EQ(script.GetMessages()[0], message);
    }
}

TEST(DcpXferDialog, AbortEndsWithoutAMessageOrAHang)
{
    Programmer_t f;
    // Opening a card without a table looks for one in 40 blocks, which takes seconds at this pace.
    f.programmer->SetControlDelay(std::chrono::milliseconds{20});
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // Clicking only after this status appears makes sure that the abort meets a worker already
        // under way.
        WaitUntil([&] { return TextOf(dialog, tui::controls::Status) == L"Initializing..."; });
        Click(dialog, "cancel");
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(f.device.ReceiveUserDataInDialog({1}), IncompleteTransfer_t);
    // The bound shows that Abort cuts the slow search short instead of waiting for it to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{2});
    EXPECT_TRUE(script.GetMessages().empty());
}

TEST(DcpXferDialog, AbortReleasesAProgrammerThatStoppedAnswering)
{
    Programmer_t f;
    f.programmer->SetControlDelay(std::chrono::milliseconds{20});
    ModalScript_t script;
    script.Then([&f](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, tui::controls::Status) == L"Initializing..."; });
        f.programmer->StopAnswering();
        // Waits until the worker is stuck inside a request that the programmer holds, so that the
        // abort has to release that request rather than be noticed between two of them.
        WaitUntil([&] { return f.programmer->IsHoldingAControl(); });
        Click(dialog, "cancel");
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(f.device.ReceiveUserDataInDialog({1}), IncompleteTransfer_t);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{2});
    // No request may be left pending once the call has returned.
    EXPECT_FALSE(f.programmer->IsHoldingAControl());
    EXPECT_TRUE(script.GetMessages().empty());
}

} // namespace
} // namespace zdx
