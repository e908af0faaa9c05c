// Symbian phones over the simulated vendor software.

#include "zdx_symbian/Symbian.h"
#include "zdx_symbian/SymbianFinder.h"

#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "sym/NokiaApi.h"
#include "sym/testing/SimulatedPhones.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/Exception.h"
#include "zdx/testing/MapProduct.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_userdata/Workers.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zdx {
namespace {

using sym::testing::SimulatedPhones_t;
using testing::DataType;
using testing::DescribedFile;
using testing::DescriptionOf;

// The type identifiers under which the descriptions below declare their GPS data file; which of
// the two a phone names decides whether a send can succeed.
constexpr std::string_view Gpx = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view Adm = "ADM 1.1 Default";

/// A phone with a description of these data types, named for the user.
std::string PhoneDescription(const std::vector<std::string>& dataTypes)
{
    std::string text = DescriptionOf(dataTypes);
    // The 5 is the length of "</Id>", so the name lands just behind the closing tag. The tag must
    // be in the text: a failed find gives npos, and npos + 5 wraps round to 4, which would put the
    // name in the middle of whatever starts the description.
    return text.insert(text.find("</Id>") + 5, "\n<DisplayName>Trail Phone</DisplayName>");
}

// A phone that takes GPS data as GPX and maps as an image. The image is declared "InputToUnit",
// while the GPX file names no direction and is used both ways.
std::string GpxPhone()
{
    return PhoneDescription(
        {DataType("GPSData", {DescribedFile(Gpx, "<Path>Velmor/GPX</Path><BaseName>Current</BaseName>"
                                                 "<FileExtension>gpx</FileExtension>")}),
         DataType("SupplementalMaps", {DescribedFile("IMG",
                                                     "<Path>Velmor/Maps</Path><BaseName>Supp</BaseName>"
                                                     "<FileExtension>img</FileExtension>",
                                                     "InputToUnit")})});
}

// Puts a fresh set of simulated phones in place of the connectivity object for the length of one
// test. The devices are locals of the test bodies, so they are gone by the time the destructor
// counts what is still open.
class Symbian : public ::testing::Test {
protected:
    // The default initialisers of all members run before this body, so phones_ already exists here
    // although previous_ is assigned from the call that takes it.
    Symbian() { previous_ = sym::SetConnectivity(phones_); }
    ~Symbian() override
    {
        // The earlier connectivity goes back first. The checks after it are EXPECTs, so a leaked
        // file system does not hide a leaked listener.
        sym::SetConnectivity(previous_);
        EXPECT_EQ(phones_->openFileSystems, 0);
        EXPECT_EQ(phones_->listeners, 0);
    }

    Devices_t Find()
    {
        Devices_t devices;
        SymbianDeviceFinder_t{}.Find(devices, messageBox_);
        return devices;
    }

    std::shared_ptr<SimulatedPhones_t> phones_ = std::make_shared<SimulatedPhones_t>();
    std::shared_ptr<sym::ConnectivityIntf_t> previous_;
    testing::RecordingMessageBox_t messageBox_;
    thr::CancelRequestedFunctor_t cancel_;
    thr::PhasedProgress_t<DevicePhase_t> progress_;
};

// Three phones cover the cases: an empty description, one that is XML but lacks what a device
// needs, and a full one. Only the third may come out, which also shows that a failure on an
// earlier serial does not end the search.
TEST_F(Symbian, TheFinderTakesPhonesWithAReadableDescriptionOnly)
{
    phones_->AddPhone(L"1", L"Plain", "");
    phones_->AddPhone(L"2", L"Broken", "<Device/>");
    phones_->AddPhone(L"3", L"Nav", GpxPhone());
    const Devices_t devices = Find();
    ASSERT_EQ(devices.size(), 1u);
    // The text joins the DisplayName that PhoneDescription inserted with the name given to
    // AddPhone.
    EXPECT_EQ(devices[0]->GetDescription(), L"Trail Phone - Nav");
    EXPECT_TRUE(devices[0]->HasCapability(CapSendWaypoints));
    EXPECT_TRUE(devices[0]->HasCapability(CapSendMaps));

    // Only the flag changes and the three phones stay added, so the finder has to return before it
    // makes a device.
    phones_->loadable = false;
    EXPECT_TRUE(Find().empty());
}

TEST_F(Symbian, SendsAndReceivesTheGpsDataAsOneGpxFile)
{
    SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"3", L"Nav", GpxPhone());
    SymbianDevice_t device{L"3"};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3);
    device.SendUserData(store, {1, 3, 4}, cancel_, progress_, messageBox_);
    // The path is built from the description: "Velmor/GPX", "Current" and "gpx" become
    // \Velmor\GPX\Current.gpx on drive E, with the slashes turned round.
    const std::wstring path = L"\\\\E:\\Velmor\\GPX\\Current.gpx";
    ASSERT_TRUE(phone.files.contains(path));
    EXPECT_NE(phone.files.at(path).find("<wpt"), std::string::npos);

    zgb::Database_t received = testing::MakeStore();
    // Kind 3, routes, was asked for in the send but is left out here, so the received store must
    // have the three waypoints and no route.
    device.ReceiveUserData(received, {1, 4}, cancel_, progress_, messageBox_);
    EXPECT_EQ(received.GetWaypoints().size(), 3u);
    EXPECT_TRUE(received.GetRoutes().empty());

    // With the file gone there is nothing to receive. The single text counted below also shows
    // that the send and the receive before it raised no message.
    phone.files.erase(path);
    zgb::Database_t none = testing::MakeStore();
    EXPECT_THROW(device.ReceiveUserData(none, {1, 4}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"The selected device has no waypoints or tracks on it.");
}

TEST_F(Symbian, AFailureEndsTheTransferIncompleteAndAnAdmUnitKeepsItsData)
{
    const std::string adm =
        PhoneDescription({DataType("GPSData", {DescribedFile(Adm, "<Path>Velmor</Path><BaseName>User</BaseName>"
                                                                  "<FileExtension>adm</FileExtension>")})});
    SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"4", L"Old", adm);
    SimulatedPhones_t::AddFile(phone, L"\\\\E:\\Velmor\\User.adm", "their data");
    SymbianDevice_t device{L"4"};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2);
    // The description offers ADM alone for the GPS data, and the send must give up before it
    // touches the file that is already there.
    EXPECT_THROW(device.SendUserData(store, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    EXPECT_EQ(phone.files.at(L"\\\\E:\\Velmor\\User.adm"), "their data");

    SimulatedPhones_t::Phone_t& gpx = phones_->AddPhone(L"5", L"Nav", GpxPhone());
    SymbianDevice_t other{L"5"};
    SimulatedPhones_t::AddFile(gpx, L"\\\\E:\\Velmor\\GPX\\Current.gpx", "<gpx/>");
    // The file exists and is marked busy, so the send fails on a file in use rather than on a
    // missing one.
    gpx.busy.insert(L"\\\\E:\\Velmor\\GPX\\Current.gpx");
    // Emptied so that the count below covers this send alone.
    messageBox_.texts.clear();
    EXPECT_THROW(other.SendUserData(store, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_NE(messageBox_.texts[0].find(L"Please exit Pathlet on your phone"), std::wstring::npos);

    // A phone that stops answering during a receive is told, and nothing counts as received.
    gpx.broken = true;
    // The texts are not cleared this time: index 0 still holds the busy message, and the one for
    // this receive is index 1.
    zgb::Database_t received = testing::MakeStore();
    EXPECT_THROW(other.ReceiveUserData(received, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 2u);
    // What the phone's library answered is for the log; the user is told the trouble alone.
    EXPECT_EQ(messageBox_.texts[1], L"There was a problem communicating with the Velmor device.\n\n");
}

TEST_F(Symbian, MapImagesGoOntoTheCardWithTheirMapSetBesideAndComeBackFromIt)
{
    support::InFreshProcess([&] {
        testing::InstallFixtureProduct();
        // Unlike in GpxPhone, the image is declared without "InputToUnit", since this test also
        // reads the maps back.
        const std::string description = PhoneDescription(
            {DataType("SupplementalMaps", {DescribedFile("IMG", "<Path>Velmor/Maps</Path><BaseName>Supp</BaseName>"
                                                                "<FileExtension>img</FileExtension>")})});
        SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"6", L"Nav", description);
        phone.freeBytes = 1u << 26;
        SymbianDevice_t device{L"6"};
        EXPECT_EQ(device.GetMapCapacity(), 1u << 26);

        zgb::Database_t store = testing::MakeStore();
        // Both tiles share the product number 7 << 16 | 1, which is 458753: 7 in the upper sixteen
        // bits and 1 in the lower.
        for (const std::uint32_t tile : {10000001u, 10000002u})
            store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), std::uint32_t{7} << 16 | 1,
                                       L"Fixture Roads", L"Roads"});
        SymbianTransfer_t transfer{L"6"};
        // The arguments hold plain pointers to the store, the transfer and the device's
        // description, so those three must outlive both transfers. Kind 0 restricts the transfer
        // to maps.
        MSTORXferArgs_t args{.store = &store,
                             .direction = ToUnit,
                             .kinds = {0},
                             .transfer = &transfer,
                             .description = &device.GetDescriptionFile(),
                             .capabilities = device.GetCapabilities()};
        SendToUnit(args, messageBox_, cancel_, progress_);
        EXPECT_TRUE(messageBox_.texts.empty());
        ASSERT_TRUE(phone.files.contains(L"\\\\E:\\Velmor\\Maps\\Supp.img"));
        EXPECT_TRUE(phone.files.contains(L"\\\\E:\\Velmor\\Maps\\OSTRELPK.OPK"));
        // The image that is there counts as room for the next one.
        EXPECT_EQ(device.GetMapCapacity(), (1u << 26) + phone.files.at(L"\\\\E:\\Velmor\\Maps\\Supp.img").size());

        // The same arguments serve again with only the store and direction changed. The new store
        // starts without the two tiles, so finding two maps in it proves that they were read from
        // the phone.
        zgb::Database_t received = testing::MakeStore();
        args.store = &received;
        args.direction = FromUnit;
        ReceiveFromUnit(args, messageBox_, cancel_, progress_);
        EXPECT_EQ(received.GetMaps().size(), 2u);
    });
}

} // namespace
} // namespace zdx
