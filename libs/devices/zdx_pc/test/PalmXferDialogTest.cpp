#include "zdx_pc/PalmXferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Srt.h"
#include "plm/HotSync.h"
#include "plm/testing/SimulatedDesktop.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx/testing/MapProduct.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_palm/Palm.h"
#include "zdx_pc/SettingsPanels.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace zdx {
namespace {

namespace fs = std::filesystem;
using namespace afx::testing;
using plm::testing::SimulatedDesktop_t;

constexpr std::uint32_t ProductKey = zdx::testing::FixtureProductKey;
constexpr const auto& Tiles = zdx::testing::FixtureTiles;

zgb::Database_t MapStore()
{
    zgb::Database_t store = testing::MakeStore();
    for (const std::uint32_t tile : Tiles)
        store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Roads", L"Roads"});
    return store;
}

struct Ending_t {
    std::wstring title;
    std::wstring hint;
};

/// Sends the maps in the dialog, waits for the end of the send, and closes the dialog with the button that it
/// became. The button reads OK a moment before the progress thread hides the bar and enables the button again (the
/// queueing disabled it), and a click before that is lost.
Ending_t SendToTheEnd(Palm_t& palm, zgb::Database_t& store)
{
    Ending_t ending;
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] {
            return TextOf(dialog, "cancel") == L"OK" && Find(dialog, "cancel").isEnabled() &&
                   !Find(dialog, "progress").isVisible();
        });
        ending.title = dialog.windowTitle().toStdWString();
        ending.hint = TextOf(dialog, tui::controls::Detail);
        SavePicture(dialog, "palm-send");
        Click(dialog, "cancel");
    });
    palm.SendUserDataInDialog(store, {0});
    return ending;
}

/// A simulated desktop, now the program's, whose user Ann (7) has a card slot.
std::shared_ptr<SimulatedDesktop_t> DesktopOfAnn()
{
    auto desktop = std::make_shared<SimulatedDesktop_t>();
    desktop->rootFolder = win::ToSystemPath(win::FromSystemPath(support::MakeFolder().native()) + L"/");
    desktop->users = {
        {.id = 7, .name = "Ann", .folder = "AnnF", .cardSlots = {{.id = 3, .name = "Card", .mediaType = 0x53444947}}}};
    plm::SetDesktop(desktop);
    return desktop;
}

TEST(PalmXferDialog, QueuesTheMapsAsADatabaseForTheInternalStorageAndAsTheImageForACard)
{
    support::InFreshProcess([] {
        zdx::testing::InstallFixtureProduct();
        InstallPalmXferDialogs();
        InstallSettingsPanels();
        const auto desktop = DesktopOfAnn();
        zgb::Database_t store = MapStore();
        Palm_t palm{L"Ann"};

        const Ending_t ending = SendToTheEnd(palm, store);
        EXPECT_EQ(ending.title, L"Transfer Complete - HotSync Required");
        EXPECT_EQ(ending.hint, L"Please perform a HotSync to complete the transfer to your Nimbrel.");
        const auto& queue = desktop->FindUser(7)->queue;
        ASSERT_EQ(queue.size(), 1u);
        const std::string& pdb = queue.at("ZMAPSUPP.PDB");
        EXPECT_EQ(pdb.substr(0, 9), std::string("ZMAPSUPP\0", 9));
        EXPECT_EQ(pdb.substr(60, 8), "dataVLMR");
        EXPECT_FALSE(fs::exists(win::ToSystemPath(GetQueuedDatabasePath())));
        EXPECT_FALSE(fs::exists(win::ToSystemPath(GetQueuedImagePath())));

        // The card is chosen on the settings panel, and remembered; a location that has gone is not offered.
        DeviceSettings_t::Instance().palmLocation.Set(L"Gone");
        QWidget parent;
        auto* locations =
            palm.GetSettingsPanel({CapSendMaps}, &parent).GetWidget()->findChild<QListWidget*>("storageLocation");
        ASSERT_EQ(locations->count(), 2);
        EXPECT_EQ(locations->currentRow(), 0);
        locations->setCurrentRow(1);
        SendToTheEnd(palm, store);
        EXPECT_EQ(DeviceSettings_t::Instance().palmLocation.Get(), L"Card");
        const auto& card = desktop->FindUser(7)->cardSlots[0].queue;
        ASSERT_EQ(card.size(), 1u);
        EXPECT_GT(card.at("ZMAPSUPP.IMG").size(), 0u);
        EXPECT_FALSE(fs::exists(win::ToSystemPath(GetQueuedImagePath())));

        // The queue keeps the old map set: the user is told, and the send ends incomplete.
        desktop->removeResult = plm::results::CannotRemoveQueued;
        {
            ModalScript_t script;
            script.Answer(QMessageBox::Ok);
            EXPECT_THROW(palm.SendUserDataInDialog(store, {0}), IncompleteTransfer_t);
            ASSERT_EQ(script.GetMessages().size(), 1u);
            EXPECT_NE(script.GetMessages()[0].find(L"(ZMAPSUPP.IMG)\nfrom the HotSync queue"), std::wstring::npos);
        }
        EXPECT_FALSE(fs::exists(win::ToSystemPath(GetQueuedImagePath())));
        plm::SetDesktop(nullptr);
    });
}

TEST(PalmSettingsPanel, OnlyASelectedRowIsTheStorageLocation)
{
    support::InFreshProcess([] {
        InstallSettingsPanels();
        const auto desktop = DesktopOfAnn();
        Palm_t palm{L"Ann"};
        DeviceSettings_t::Instance().palmLocation.Set(L"Card");
        // The panel in a settings area as the device chooser lays it out.
        QWidget area;
        auto* column = new QVBoxLayout{&area};
        QWidget* panel = palm.GetSettingsPanel({CapSendMaps}, &area).GetWidget();
        column->addWidget(panel);
        auto* locations = panel->findChild<QListWidget*>("storageLocation");
        ASSERT_EQ(locations->currentRow(), 1);
        EXPECT_EQ(palm.GetStorageLocation(), L"Card");
        area.resize(240, 140);
        SavePicture(area, "palm-location");

        // The user took the selection away: the row stays current, but nothing is chosen, nor remembered.
        locations->clearSelection();
        ASSERT_EQ(locations->currentRow(), 1);
        DeviceSettings_t::Instance().palmLocation.Set(L"Earlier");
        EXPECT_EQ(palm.GetStorageLocation(), L"Internal Storage");
        EXPECT_EQ(DeviceSettings_t::Instance().palmLocation.Get(), L"Earlier");
        plm::SetDesktop(nullptr);
    });
}

} // namespace
} // namespace zdx
