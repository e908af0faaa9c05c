/*
 * Takes whole transfers through the dialogs that the devices open: a send aborted in mid-copy, a
 * complete send followed by a receive, and a receive from an empty card. The devices work on
 * temporary folders in place of units. A ModalScript_t answers each dialog in the order in which
 * its steps were added, so it is set up before the device call that blocks on the dialog. The
 * fixture installs the dialogs for each test and removes them afterwards.
 */
#include "zdx_pc/TransferDialogs.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "devicexml/testing/Samples.h"
#include "glo/Exception.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_removable/RemovableMedia.h"
#include "zdx_userdata/ItemKinds.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <atomic>
#include <chrono>
#include <thread>

namespace zdx {
namespace {

using namespace afx::testing;
using namespace std::chrono_literals;

/// A unit whose copies onto it stop after their first piece until the transfer is cancelled.
class SlowTransfer_t : public testing::RoomTransfer_t {
public:
    using RoomTransfer_t::RoomTransfer_t;

    // Passes the copy to the base class with its progress wrapped, so the first report of progress
    // is where the copy is held. The wrapper lives on the stack for this one call and keeps only
    // references.
    void WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                   const thr::CancelRequested_t& cancel) const override
    {
        Holding_t holding{progress, cancel, *this};
        RoomTransfer_t::WriteFile(source, destination, holding, cancel);
    }

    // Written by the copying side through a const reference and read by the test, hence both
    // mutable and atomic.
    mutable std::atomic<bool> copying = false;
    mutable std::atomic<std::uint32_t> total = 0;

private:
    class Holding_t : public thr::Progress_t {
    public:
        Holding_t(thr::Progress_t& progress, const thr::CancelRequested_t& cancel, const SlowTransfer_t& owner)
            : progress_(progress), cancel_(cancel), owner_(owner)
        {
        }
        void Advance(std::uint32_t amount) override
        {
            progress_.Advance(amount);
            owner_.total = progress_.GetTotal();
            // Set after the total, so whoever sees the copy as started also finds its total in
            // place.
            owner_.copying = true;
            // Holds for at most 1000 waits of 10 ms, about ten seconds, so a cancel that never
            // comes slows the test down but does not hang it.
            for (int wait = 0; wait < 1000 && !cancel_.IsCancelRequested(); ++wait)
                std::this_thread::sleep_for(10ms);
        }

    private:
        thr::Progress_t& progress_;
        const thr::CancelRequested_t& cancel_;
        const SlowTransfer_t& owner_;
    };
};

std::string GpxUnit()
{
    // The path, base name and extension together name Velmor/GPX/Current.gpx under the unit's
    // root, the file that both tests look for.
    return testing::DescriptionOf(
        {testing::DataType("GPSData", {testing::DescribedFile("http://www.topografix.com/GPX/1/1",
                                                              "<Path>Velmor/GPX</Path><BaseName>Current</BaseName>"
                                                              "<FileExtension>gpx</FileExtension>")})});
}

class TransferDialogs : public ::testing::Test {
protected:
    TransferDialogs() { InstallTransferDialogs(); }
    // The installed dialogs are global to the program, so they are taken out again to keep later
    // tests from using them.
    ~TransferDialogs() override { SetTransferDialogs(nullptr); }
};

TEST_F(TransferDialogs, AnAbortDuringTheCopyLeavesTheOldFileAndNoWorker)
{
    const std::wstring root = win::FromSystemPath((support::MakeFolder() / "unit").native()) + std::wstring{L"/"};
    const std::wstring description = devicexml::testing::WriteUnit(root, GpxUnit());
    auto transfer = glo::MakeAuto<SlowTransfer_t>(root, L"Ridge 60");
    // Taken before the pointer moves into the device. The object itself stays where it is, so the
    // reference holds for as long as the device lives.
    SlowTransfer_t& slow = *transfer;
    VelmorMassStorage_t device{L"unit", description, VelmorDeviceFileFactory_t{},
                               glo::AutoPtr_t<MSTORTransferIntf_t>{std::move(transfer)}};
    const std::filesystem::path file =
        std::filesystem::path{win::ToSystemPath(root)} / "Velmor" / "GPX" / "Current.gpx";
    support::WriteFile(file, "old");
    zgb::Database_t store = testing::MakeStore();
    // The 45000 makes the file larger than the 2 MiB (2097152) checked below, so the copy is still
    // far from its end when it is held after the first piece.
    testing::FillStore(store, 3, 45000);

    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString{"Sending To..."});
        EXPECT_EQ(TextOf(dialog, tui::controls::Heading), L"Ridge 60");
        // The click must come while the file is being copied; an earlier one would abort before
        // the write and leave the old file untouched for the wrong reason.
        WaitUntil([&] { return slow.copying.load(); });
        Click(dialog, "cancel");
    });
    EXPECT_THROW(device.SendUserDataInDialog(store, {Waypoints, Tracks}), IncompleteTransfer_t);
    EXPECT_GT(slow.total.load(), 2u << 20);
    EXPECT_EQ(support::ReadFile(file), "old");
    // The old file is the only entry left in the folder, so the aborted copy leaves no partial
    // file beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator{file.parent_path()}, std::filesystem::directory_iterator{}),
        1);
}

TEST_F(TransferDialogs, ACompleteSendEndsWithOkAndAnEmptyReceiveSaysWhatTheUnitLacks)
{
    testing::TestUnit_t unit{GpxUnit()};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 4);
    {
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
            EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
            Click(dialog, "cancel");
        });
        // Answers the second dialog, that of the receive, which reads back the four waypoints just
        // sent.
        script.Then([&](QWidget& dialog) {
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
            EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully received.");
            Click(dialog, "cancel");
        });
        unit.GetDevice().SendUserDataInDialog(store, {Waypoints, Routes, Tracks});
        EXPECT_TRUE(std::filesystem::is_regular_file(unit.GetFolder() / "Velmor" / "GPX" / "Current.gpx"));

        zgb::Database_t& received = unit.GetDevice().ReceiveUserDataInDialog({Waypoints});
        EXPECT_EQ(received.GetWaypoints().size(), 4u);
    }

    // The card's folder is new and empty, so the receive finds neither of the two kinds asked for
    // and names both in its message.
    RemovableMedia_t card{win::FromSystemPath(support::MakeFolder().native()), L"Card"};
    ModalScript_t empty;
    empty.Answer(QMessageBox::Ok);
    EXPECT_THROW(card.ReceiveUserDataInDialog({Maps, Tracks}), IncompleteTransfer_t);
    ASSERT_EQ(empty.GetMessages().size(), 1u);
    EXPECT_EQ(empty.GetMessages()[0], L"The selected device has no maps or tracks on it.");
}

} // namespace
} // namespace zdx
