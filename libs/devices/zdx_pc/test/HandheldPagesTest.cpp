/*
 * Checks the storage-location page and the transfer dialogs of handhelds against a simulated
 * handheld, from the formatting of sizes up to whole transfers. A device makes its page on the
 * first GetSettingsPanel and fills it in UpdateSettingsPanel; the row chosen there decides the map
 * capacity and the location that a send remembers. Tests with dialogs set up a ModalScript_t
 * first, make the blocking call and then look at what the simulated handheld recorded. The dialog
 * factories and DeviceSettings_t are shared by the whole process, so factories for transfer
 * dialogs are taken out at the end, and a test that depends on the stored location sets it first.
 */
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/Exception.h"
#include "ppd/Connection.h"
#include "ppd/testing/SimulatedHandheld.h"
#include "ppd_page/SettingsDialog.h"
#include "support/Environment.h"
#include "thr/CancelRequested.h"
#include "zdx/Capabilities.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx_handheld/PocketPD.h"
#include "zdx_handheld/WindowsMobileDevice.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_pc/PpdXferDialog.h"
#include "zdx_pc/SettingsPanels.h"
#include "zdx_pc/TransferDialogs.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QVBoxLayout>

namespace zdx {
namespace {

using namespace afx::testing;
using ppd::testing::MakePointRecord;
using ppd::testing::SimulatedHandheld_t;

// The list is found by its object name, so renaming it in the page breaks these tests.
QTreeWidget& ListOf(QWidget& page)
{
    return Find<QTreeWidget>(page, "storageLocations");
}

// Gives each row as name and size joined by a bar, in the order shown, so that one comparison
// covers contents, order and number of rows.
std::vector<std::wstring> Rows(QWidget& page)
{
    std::vector<std::wstring> rows;
    QTreeWidget& list = ListOf(page);
    rows.reserve(static_cast<std::size_t>(list.topLevelItemCount()));
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        rows.push_back((list.topLevelItem(row)->text(0) + QChar{'|'} + list.topLevelItem(row)->text(1)).toStdWString());
    return rows;
}

TEST(StorageLocationPage, ShowsSizesInKilobytesThenMegabytes)
{
    // Kilobytes are rounded: 700000 / 1024 = 683.6 gives 684. The step to megabytes comes where
    // rounding would reach 1000 KB: 1023487 is 999.499 KB and stays, 1023488 is exactly 999.5 KB
    // and becomes 0.976, shown as 0.98 MB. Megabytes keep two decimals below ten and one at 20.0.
    const std::pair<std::uint64_t, std::wstring> cases[] = {{700000, L"684 KB"},    {5242880, L"5.00 MB"},
                                                            {20971520, L"20.0 MB"}, {1023487, L"999 KB"},
                                                            {1023488, L"0.98 MB"},  {0, L"0 KB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ppd::FormatLocationSize(bytes), text) << bytes;
}

TEST(StorageLocationPage, ShowsSizesWithTheDecimalSignOfTheLocale)
{
    for (const char* locale : support::OtherLocales) {
        // The locale is in force for one pass of the loop, so each locale is tried on its own.
        const support::ScopedLocale_t local{locale};
        EXPECT_EQ(ppd::FormatLocationSize(5242880), L"5,00 MB") << locale;
        EXPECT_EQ(ppd::FormatLocationSize(20971520), L"20,0 MB") << locale;
    }
}

TEST(StorageLocationPage, ListsTheLocationsWithRoomAndSelectsTheLastChoice)
{
    // Each location has a path, a name, the free bytes if known and the used bytes. The second one
    // has no free figure, to see whether it is left out.
    const std::vector<WindowsMobileLocation_t> locations{
        {L"/a", L"Memory", glo::Optional_t<std::uint64_t>{700000}, 0},
        {L"/b", L"Unknown", {}, 10},
        {L"/c", L"Storage Card", glo::Optional_t<std::uint64_t>{4194304}, 1048576}};
    QWidget parent;
    ppd::SettingsDialog_t page{&parent, locations, true, L"Storage Card"};
    // Until it is filled, the page is disabled and has no selection, although it already knows its
    // locations.
    EXPECT_FALSE(page.IsEnabled());
    EXPECT_FALSE(page.GetSelectedIndex().IsPresent());
    page.Fill();
    EXPECT_TRUE(page.IsEnabled());
    // The size under "Free Space" is free plus used, the room there would be if the present file
    // were replaced: 4194304 + 1048576 = 5242880, or 5.00 MB. "Unknown" is missing because its
    // free bytes are not known.
    EXPECT_EQ(Rows(page), (std::vector<std::wstring>{L"Memory|684 KB", L"Storage Card|5.00 MB"}));
    EXPECT_EQ(ListOf(page).headerItem()->text(1), QString{"Free Space"});
    // The row keeps the index of its own location.
    EXPECT_EQ(*page.GetSelectedIndex(), 2u);
    ListOf(page).clearSelection();
    // With no row selected, the first row counts as the choice, so a filled page still gives an
    // index.
    EXPECT_EQ(*page.GetSelectedIndex(), 0u);
    page.Clear();
    EXPECT_FALSE(page.IsEnabled());
    EXPECT_FALSE(page.GetSelectedIndex().IsPresent());

    // With false, the page shows used bytes and needs no free figure, so all three locations
    // appear; 10 bytes round to 0 KB. A last choice that matches no name selects the first row.
    ppd::SettingsDialog_t used{&parent, locations, false, L"Nothing of that name"};
    used.Fill();
    EXPECT_EQ(Rows(used), (std::vector<std::wstring>{L"Memory|0 KB", L"Unknown|0 KB", L"Storage Card|1.00 MB"}));
    EXPECT_EQ(*used.GetSelectedIndex(), 0u);
    EXPECT_EQ(ListOf(used).headerItem()->text(1), QString{"Used Space"});

    // Of two locations of the chosen name, the later one is taken, as the row found last.
    const std::vector<WindowsMobileLocation_t> twins{{L"/a", L"Card", glo::Optional_t<std::uint64_t>{1024}, 0},
                                                     {L"/b", L"Card", glo::Optional_t<std::uint64_t>{2048}, 0}};
    ppd::SettingsDialog_t twice{&parent, twins, true, L"Card"};
    twice.Fill();
    EXPECT_EQ(*twice.GetSelectedIndex(), 1u);
}

class PocketPcPage : public ::testing::Test {
protected:
    // The second number of a location tells its kind: those with 1 appear on the page for maps,
    // the one with 2 does not. The next two numbers add up to the size shown.
    PocketPcPage()
    {
        handheld_.listsProtocols = false;
        handheld_.locations = {{0, 1, 200000, 1000000, L"Main Memory", L"\\My Documents"},
                               {0, 2, 0, 5000, L"Points", L"\\Poi"},
                               {0, 1, 0, 20971520, L"Storage Card", L"\\Storage Card"}};
        InstallPpdXferDialogs();
        InstallSettingsPanels();
    }
    // The factory is global; left in place, it would serve tests outside this fixture too.
    ~PocketPcPage() override { PpdXferDialogs().Set({}); }

    // The device is made on first use, so a test can change the simulated handheld before the
    // device sees it, or call this early to have the device first and change the handheld
    // afterwards.
    PocketPD_t& Device()
    {
        if (!device_)
            device_ = glo::SmartPtr_t<PocketPD_t>{new PocketPD_t{GetDefaultCapabilitiesFinder()}};
        return *device_;
    }

    // The order counts when the test ends: the parent goes first and takes the page with it, then
    // the device, and last the handheld that the device talks to.
    SimulatedHandheld_t handheld_;
    glo::SmartPtr_t<PocketPD_t> device_;
    QWidget parent_;
};

TEST_F(PocketPcPage, ShowsTheLocationsOfMapsAndTheirRoom)
{
    DeviceSettings_t::Instance().ppdLocation.Set(L"Storage Card");
    QWidget* page = Device().GetSettingsPanel({0, 2}, &parent_).GetWidget();
    ASSERT_NE(page, nullptr);
    // A second call with other capabilities returns the page already made.
    EXPECT_EQ(Device().GetSettingsPanel({0}, &parent_).GetWidget(), page);
    EXPECT_FALSE(Device().LacksStorageLocation());
    Device().UpdateSettingsPanel({0, 1});
    // 200000 + 1000000 = 1200000 bytes are 1.14 MB. "Points" is missing, as it is not a location
    // for maps.
    EXPECT_EQ(Rows(*page), (std::vector<std::wstring>{L"Main Memory|1.14 MB", L"Storage Card|20.0 MB"}));
    // The capacity follows the selected row: first the card, remembered in the setting, and after
    // the change below the main memory with its 1200000 bytes.
    EXPECT_EQ(Device().GetMapCapacity(), 20971520u);
    ListOf(*page).setCurrentItem(ListOf(*page).topLevelItem(0));
    EXPECT_EQ(Device().GetMapCapacity(), 1200000u);
    // A layout made with a parent belongs to that parent, so it needs no delete.
    auto* layout = new QVBoxLayout{&parent_};
    layout->addWidget(page);
    parent_.resize(260, 140);
    parent_.show();
    SavePicture(parent_, "storage-location-page");

    // Maps only: nothing goes to the handheld, and the location is remembered.
    zgb::Database_t store = testing::MakeStore();
    testing::RecordingMessageBox_t messageBox;
    testing::RecordingProgressDlg_t dialog;
    thr::CancelRequestedFunctor_t cancel;
    Device().SendUserDataGpx(store, {0}, dialog, messageBox, cancel);
    EXPECT_EQ(DeviceSettings_t::Instance().ppdLocation.Get(), L"Main Memory");
    EXPECT_TRUE(handheld_.streams.empty());
    EXPECT_TRUE(messageBox.texts.empty());

    // Without maps (0) among the capabilities there is no location to choose, so the list is
    // disabled.
    Device().UpdateSettingsPanel({1});
    EXPECT_FALSE(ListOf(*page).isEnabled());
}

TEST_F(PocketPcPage, WithoutALocationMapsAreRefused)
{
    handheld_.locations.clear();
    // A value that the failed send must leave alone; the last check reads it back.
    DeviceSettings_t::Instance().ppdLocation.Set(L"Before");
    Device().GetSettingsPanel({0}, &parent_);
    Device().UpdateSettingsPanel({0});
    EXPECT_TRUE(Device().LacksStorageLocation());
    zgb::Database_t store = testing::MakeStore();
    ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    // Waypoints (1) are asked for as well and would need no map location, yet none may be sent
    // once the maps are refused.
    EXPECT_THROW(Device().SendUserDataInDialog(store, {0, 1}), IncompleteTransfer_t);
    EXPECT_EQ(script.GetMessages(), (std::vector<std::wstring>{L"Your Nalve Handheld has no map storage locations."}));
    EXPECT_TRUE(handheld_.sentWaypoints.empty());
    EXPECT_EQ(DeviceSettings_t::Instance().ppdLocation.Get(), L"Before");
}

TEST_F(PocketPcPage, AHandheldThatIsGoneLeavesAnEmptyPage)
{
    // The device is made while the handheld still has its application, so the failure comes when
    // the page asks for the locations.
    Device();
    handheld_.hasApplication = false;
    ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    // The failure is told by a message and not thrown: the caller still gets a page, only an empty
    // one.
    QWidget* page = Device().GetSettingsPanel({5}, &parent_).GetWidget();
    EXPECT_EQ(script.GetMessages(),
              (std::vector<std::wstring>{L"A communications error has occurred with the Nalve Handheld.\n"}));
    Device().UpdateSettingsPanel({0});
    EXPECT_FALSE(ListOf(*page).isEnabled());
    // The column was set when the page was made for capability 5; the update with 0 does not
    // change it.
    EXPECT_EQ(ListOf(*page).headerItem()->text(1), QString{"Used Space"});
}

TEST_F(PocketPcPage, TheDialogSendsTracksAndEndsWithOk)
{
    zgb::Database_t store = testing::MakeStore();
    // Two waypoints and one track of 1200 points.
    testing::FillStore(store, 2, 1200);
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        // The bar goes just after the button becomes OK.
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK" && !Find(dialog, "progress").isVisible(); });
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
        SavePicture(dialog, "pocket-pc-transfer-dialog");
        Click(dialog, "cancel");
    });
    Device().SendUserDataInDialog(store, {1, 4});
    ASSERT_EQ(handheld_.sentTracks.size(), 1u);
    // The track goes in blocks of at most 500 points: 1200 = 500 + 500 + 200. The last block
    // carries the remainder.
    EXPECT_EQ(handheld_.sentTracks[0].blocks, (std::vector<std::uint32_t>{500, 500, 200}));
    EXPECT_EQ(handheld_.sentWaypoints.size(), 2u);
}

TEST_F(PocketPcPage, TheDialogReceivesAndKeepsTheStore)
{
    ppd::testing::SimTrack_t run{"Run", 1, 255, {}};
    // The flag on a point starts a new piece of the track. It is set on points 0 and 700, so the
    // single track on the handheld becomes two in the store, points 0 to 699 and 700 to 1199.
    for (int index = 0; index < 1200; ++index)
        run.points.push_back(MakePointRecord(1000 * index, 500, index == 0 || index == 700));
    handheld_.tracks.push_back(run);
    {
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
            Click(dialog, "cancel");
        });
        // The reference outlives the dialog, because the store is kept after the dialog has
        // closed; the checks below depend on that.
        const zgb::Database_t& store = Device().ReceiveUserDataInDialog({4});
        EXPECT_EQ(store.GetTracks().size(), 2u);
        EXPECT_TRUE(store.GetTracks().contains(zgb::TrackId_t{zgb::KeyName_t{L"Run 001"}}));
    }

    // An empty handheld says what it lacks, and the dialog ends without OK.
    handheld_.tracks.clear();
    ModalScript_t empty;
    empty.Answer(QMessageBox::Ok);
    // The message names just what was asked for, waypoints (1) and tracks (4), and the call throws
    // instead of giving back an empty store.
    EXPECT_THROW(Device().ReceiveUserDataInDialog({1, 4}), IncompleteTransfer_t);
    EXPECT_EQ(empty.GetMessages(),
              (std::vector<std::wstring>{L"The selected device has no waypoints or tracks on it."}));
}

TEST_F(PocketPcPage, AnIncompatibleApplicationIsToldByTheDialog)
{
    Device();
    // The version changes after the device is made, so the refusal has to come from the dialog's
    // own check during the send.
    handheld_.version = 105;
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 1, 0);
    ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_THROW(Device().SendUserDataInDialog(store, {1}), IncompleteTransfer_t);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    // Position 0 means that the message begins with this text; what follows it is not compared.
    EXPECT_EQ(script.GetMessages()[0].find(L"The Nalve Handheld is not compatible with this version of "), 0u);
}

TEST(WindowsMobileLocations, NameMainMemoryAndSkipFoldersThatAreNotThere)
{
    SimulatedHandheld_t handheld;
    handheld.AddFile(L"/Storage/Velmor/supp.img", glo::Bytes_t(3000, 0));
    handheld.folders.insert(L"/Storage Card");
    // Eight bytes, lowest first: 0x0F4240 is 1000000.
    handheld.freeSpace[L"/Storage"] = {0x40, 0x42, 0x0F, 0, 0, 0, 0, 0};
    InstallSettingsPanels();
    QWidget parent;
    // Of the four paths, the empty one and the one whose top folder does not exist are dropped.
    // The last stays although its file is missing, because its folder /Storage Card is there; it
    // has 0 bytes used and no figure for free space.
    const WindowsMobileLocationList_t list{
        &parent,
        L"/Storage/Velmor/VelmorDevice.XML",
        {L"/Storage/Velmor/supp.img", L"", L"/Missing/supp.img", L"/Storage Card/Velmor/supp.img"},
        true,
        L"Storage Card"};
    ASSERT_EQ(list.GetLocations().size(), 2u);
    // The location lies in the same top folder as the description file, /Storage, and so it is
    // called "Memory" and not by its folder.
    EXPECT_EQ(list.GetLocations()[0].GetName(), L"Memory");
    EXPECT_EQ(list.GetLocations()[0].GetUsedSpace(), 3000u);
    EXPECT_EQ(*list.GetLocations()[0].GetFreeSpace(), 1000000u);
    EXPECT_EQ(list.GetLocations()[1].GetName(), L"Storage Card");
    EXPECT_EQ(list.GetLocations()[1].GetUsedSpace(), 0u);
    EXPECT_FALSE(list.GetLocations()[1].GetFreeSpace().IsPresent());
    list.GetPage()->Fill();
    // A location without a free-space figure is not offered for maps.
    EXPECT_EQ(Rows(*list.GetPage()->GetWidget()), (std::vector<std::wstring>{L"Memory|979 KB"}));
    // The last choice, "Storage Card", has no row on this page, so the first row decides.
    EXPECT_EQ(list.GetSelectedLocation()->GetPath(), L"/Storage/Velmor/supp.img");

    // Here the description file lies under /Velmor, outside /Storage, so that folder keeps its own
    // name.
    const WindowsMobileLocationList_t root{
        &parent, L"/Velmor/VelmorDevice.XML", {L"/Storage/Velmor/supp.img"}, false, L""};
    EXPECT_EQ(root.GetLocations()[0].GetName(), L"Storage");
}

} // namespace
} // namespace zdx

namespace zdx {
namespace {

using namespace afx::testing;

TEST(WindowsMobilePage, ListsMapLocationsOrCustomPointLocationsByTheCapabilitiesAsked)
{
    ppd::testing::SimulatedHandheld_t handheld;
    // Describes two kinds of files in different places, maps on the card and custom points under
    // Velmor, so the rows show which of them a page was made for.
    const std::string description = testing::DescriptionOf(
        {testing::DataType("SupplementalMaps",
                           {testing::DescribedFile("IMG", "<Path>Storage Card/Maps</Path><BaseName>supp</BaseName>"
                                                          "<FileExtension>img</FileExtension>")}),
         testing::DataType("CustomPOI", {testing::DescribedFile("ZPI0.0", "<Path>Velmor/POI</Path><BaseName>mine"
                                                                          "</BaseName><FileExtension>zpi"
                                                                          "</FileExtension>")})});
    handheld.AddFile(WindowsMobileDescription, glo::Bytes_t(description.begin(), description.end()));
    handheld.folders.insert(L"/Storage Card");
    // The figures are again eight bytes with the lowest first: 0x100000 is 1.00 MB and 0x200000
    // below is 2.00 MB.
    handheld.freeSpace[L"/Storage Card"] = {0, 0, 0x10, 0, 0, 0, 0, 0};
    handheld.freeSpace[L"/Velmor"] = {0, 0, 0x20, 0, 0, 0, 0, 0};
    InstallSettingsPanels();
    QWidget parent;
    // Makes a new device for each question, since a device keeps the page, and with it the column
    // and locations, of its first call. The update with 0 fills the rows whatever kind of page it
    // is.
    const auto rowsFor = [&](const std::set<int>& capabilities, const QString& column) {
        WindowsMobileDevice_t device{WindowsMobileDescription, VelmorDeviceFileFactory_t{}};
        QWidget* page = device.GetSettingsPanel(capabilities, &parent).GetWidget();
        device.UpdateSettingsPanel({0});
        EXPECT_EQ(ListOf(*page).headerItem()->text(1), column);
        return Rows(*page);
    };
    // Capabilities 0 and 5 lead to the same map location, once with its room and once with its
    // used bytes, while 24 leads to the folder of the custom points.
    EXPECT_EQ(rowsFor({0}, "Free Space"), (std::vector<std::wstring>{L"Storage Card|1.00 MB"}));
    EXPECT_EQ(rowsFor({5}, "Used Space"), (std::vector<std::wstring>{L"Storage Card|0 KB"}));
    EXPECT_EQ(rowsFor({24}, "Free Space"), (std::vector<std::wstring>{L"Memory|2.00 MB"}));
}

TEST(PocketPcDialog, ACommunicationsErrorStartsTheSessionAfreshNextTime)
{
    ppd::testing::SimulatedHandheld_t handheld;
    InstallPpdXferDialogs();
    const glo::SmartPtr_t<PocketPD_t> device{new PocketPD_t{GetDefaultCapabilitiesFinder()}};
    // The call fails in the middle of a receive, after the session has been set up, which is the
    // case where a stale session could remain.
    handheld.overrides[L"NalveRAPI/GetTrackCount"] = [](const glo::Bytes_t&, glo::Bytes_t&) { return -1; };
    ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_THROW(device->ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    EXPECT_EQ(script.GetMessages(),
              (std::vector<std::wstring>{L"A communications error has occurred with the Nalve Handheld.\n"}));
    // Read after the failure, so that initialisations during the failed transfer do not count.
    const int inits = handheld.inits;
    {
        // Taking a reference has to initialise the handheld once more, although the device is
        // still alive; if the failed session had been kept, the count would not go up.
        const ppd::ConnectionRef_t again;
    }
    EXPECT_EQ(handheld.inits, inits + 1);
    PpdXferDialogs().Set({});
}

TEST(WindowsMobileDialog, TheMassStorageWorkerWritesTheGpxFileOnTheHandheld)
{
    ppd::testing::SimulatedHandheld_t handheld;
    const std::string description = testing::DescriptionOf({testing::DataType(
        "GPSData", {testing::DescribedFile("http://www.topografix.com/GPX/1/1", "<Path>Velmor/GPX</Path><BaseName>"
                                                                                "Current</BaseName><FileExtension>"
                                                                                "gpx</FileExtension>")})});
    handheld.AddFile(WindowsMobileDescription, glo::Bytes_t(description.begin(), description.end()));
    // An empty file is enough here, as it only has to exist at that path.
    handheld.AddFile(NalveAtRoot, {});
    InstallTransferDialogs();
    WindowsMobileDevice_t device{WindowsMobileDescription, VelmorDeviceFileFactory_t{}};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3, 10);
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
        Click(dialog, "cancel");
    });
    device.SendUserDataInDialog(store, {1, 4});
    EXPECT_FALSE(handheld.files[L"/Velmor/GPX/Current.gpx"].empty());
    // The handheld's application is started first with the switch that begins an import and last
    // with the one that ends it, so the file is written between the two.
    EXPECT_EQ(handheld.processes.front().second, L"-entergpximport");
    EXPECT_EQ(handheld.processes.back().second, L"-exitgpx");
    // Takes out the factory installed above, since this test has no fixture to do it.
    SetTransferDialogs(nullptr);
}

} // namespace
} // namespace zdx
