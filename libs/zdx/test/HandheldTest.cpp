// Palm handhelds and Symbian phones over the simulated vendor software, and the device search without it.

#include "zdx/palm/Palm.h"
#include "zdx/search/Finder.h"
#include "zdx/search/PalmFinder.h"
#include "zdx/search/SymbianFinder.h"
#include "zdx/symbian/Symbian.h"

#include "bin/fstream.h"
#include "bin/record.h"
#include "bin/stringstream.h"
#include "doc/FileHeader.h"
#include "glo/Encoding.h"
#include "plm/HotSync.h"
#include "plm/testing/SimulatedDesktop.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "sym/NokiaApi.h"
#include "sym/testing/SimulatedPhones.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "win/Folders.h"
#include "win/MessageBox.h"
#include "win/Path.h"
#include "zdx/Exception.h"
#include "zdx/testing/MapProduct.h"
#include "zdx/testing/UserDataUnits.h"
#include "zdx/userdata/Workers.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zdx {
namespace {

using plm::testing::SimulatedDesktop_t;
using sym::testing::SimulatedPhones_t;
using testing::DataType;
using testing::DescribedFile;
using testing::DescriptionOf;

// The same text as GpxNamespace in VelmorMassStorage.cpp. Phones in these tests get it, or the
// other identifier, as the format of their GPSData.
constexpr std::string_view Gpx = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view Adm = "ADM 1.1 Default";

/// The machine's settings with the product line's key, or without it.
class MachineSettings_t {
public:
    // The comma expression writes the settings file before the variable gets the folder's path.
    // Without the product line's key the file still exists but holds another key, so that case
    // tests a missing key and not a missing file.
    explicit MachineSettings_t(bool productLine)
        : folder_(support::MakeFolder()),
          variable_("XDG_CONFIG_DIRS",
                    (support::WriteFile(folder_ / "Velmor/settings.conf",
                                        productLine ? "[Software\\Velmor\\Tarvo]\nInstalled=dword:1\n"
                                                    : "[Software\\Velmor\\Other]\nInstalled=dword:1\n"),
                     folder_.string()))
    {
    }

private:
    // Must stay declared before variable_, whose initializer uses it.
    std::filesystem::path folder_;
    support::ScopedVariable_t variable_;
};

// The unit id lies above 2147483647, the largest signed 32-bit value, but below 4294967296, so it
// survives only when read as unsigned.
constexpr std::string_view StatusWithProtocols = R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1">
<ProtocolCapabilities><Application Id="100"><Data Id="109"/></Application><Application Id="301"><Data Id="310"/><Data Id="301"/></Application><Application Id="900"/><Application Id="903"/></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Handheld</ProductDescription></ProductData>
<UnitId>3000000007</UnitId>
<DisplayName>Trail</DisplayName>
</PdaStatus>)";

// Puts a simulated desktop and a recording message box handler in place of the process-wide ones
// for one test, and puts the former ones back afterwards.
class Palm : public ::testing::Test {
protected:
    Palm()
    {
        // The path gets its closing "/" in the program's own form and is then turned back into the
        // system's form.
        desktop_->rootFolder = win::ToSystemPath(win::FromSystemPath(support::MakeFolder().native()) + L"/");
        // Bo is entered before Ann, with the higher id, so a finder that kept the order of entry
        // would fail the test of the list.
        desktop_->users = {{.id = 8, .name = "Bo", .folder = "BoF"}, {.id = 7, .name = "Ann", .folder = "AnnF"}};
        previous_ = plm::SetDesktop(desktop_);
        // Answers Ok at once, so no test waits for a user, and keeps the text for the checks.
        box_ = win::SetMessageBoxHandler([this](const win::MessageBox_t& box) {
            texts_.push_back(box.text);
            return win::Answer_t::Ok;
        });
    }
    ~Palm() override
    {
        // The handler captures this fixture, so it has to be replaced before the fixture is gone.
        win::SetMessageBoxHandler(box_);
        plm::SetDesktop(previous_);
        // Checked after every test of the fixture, including those in which a library is missing
        // or a receive fails.
        EXPECT_EQ(desktop_->unloadedCalls, 0);
    }

    // Registers the conduit as well as writing the file, and does so for Bo alone. A test that
    // assigns `conduits` afterwards replaces the whole set and has to name "OMST" again.
    void WriteStatus(std::string_view status)
    {
        desktop_->conduits.insert("OMST");
        support::WriteFile(win::ToSystemPath(plm::GetPdaStatusFilePath(L"Bo")), status);
    }

    // Shared with the installed desktop, so a test can change conduits, settings or missing
    // libraries after the installation.
    std::shared_ptr<SimulatedDesktop_t> desktop_ = std::make_shared<SimulatedDesktop_t>();
    std::shared_ptr<plm::DesktopIntf_t> previous_;
    win::MessageBoxHandler_t box_;
    // Holds the boxes shown through the global handler; those that a finder shows through its
    // parameter go to messageBox_ instead.
    std::vector<std::wstring> texts_;
    testing::RecordingMessageBox_t messageBox_;
};

TEST_F(Palm, TheFinderListsEachUserOnlyWithTheProductLinesKey)
{
    Devices_t devices;
    {
        // The block ends the settings without the key before those with it are made, so the two do
        // not overlap.
        const MachineSettings_t settings{false};
        PalmDeviceFinder_t{}.Find(devices, messageBox_);
        EXPECT_TRUE(devices.empty());
    }
    const MachineSettings_t settings{true};
    PalmDeviceFinder_t{}.Find(devices, messageBox_);
    // One device for each desktop user, named by the fallback name with the user in parentheses,
    // since no status file exists here.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->GetDescription(), L"Nimbrel (Ann)");
    EXPECT_EQ(devices[1]->GetDescription(), L"Nimbrel (Bo)");

    desktop_->missing = {plm::Library_t::InstallAide};
    // Find appends to the list, so the two devices of the search before would still be in it.
    devices.clear();
    PalmDeviceFinder_t{}.Find(devices, messageBox_);
    EXPECT_TRUE(devices.empty());
}

TEST_F(Palm, ItsCapabilitiesComeFromTheStatusFileOrElseFromTheRegisteredConduits)
{
    // No status file has been written yet, so the name falls back and the capabilities come from
    // these two conduits alone.
    desktop_->conduits = {"NTRK", "rgnL"};
    const Palm_t unread{L"Bo"};
    EXPECT_EQ(unread.GetDescription(), L"Nimbrel (Bo)");
    EXPECT_EQ(unread.GetCapabilities(), (std::set<int>{CapSendMaps, CapReceiveTracks, CapA901, CapA901D902}));

    WriteStatus(StatusWithProtocols);
    // Replaces the set, which also removes "rgnL"; "OMST" is repeated because WriteStatus had just
    // added it.
    desktop_->conduits = {"OMST", "NTRK"};
    Palm_t read{L"Bo"};
    // The display name from the status file takes the place of the fallback, and the user stays in
    // parentheses.
    EXPECT_EQ(read.GetDescription(), L"Trail (Bo)");
    EXPECT_EQ(read.GetUnitId(), 3000000007u);
    const std::set<int>& capabilities = read.GetCapabilities();
    EXPECT_TRUE(capabilities.contains(CapSendMaps));
    EXPECT_FALSE(capabilities.contains(CapMapSupport));
    EXPECT_TRUE(capabilities.contains(CapUnitId));
    EXPECT_TRUE(capabilities.contains(CapSendWaypoints));
    EXPECT_TRUE(capabilities.contains(CapReceiveTracks));
    // What an unregistered conduit would bring is taken away; a registered one adds nothing.
    for (const int number : {CapA650, CapA901, CapA901D902})
        EXPECT_FALSE(capabilities.contains(number)) << number;

    // The panel depends on the capabilities asked about: one for custom points of interest has a
    // panel, waypoints with map support have none.
    EXPECT_TRUE(read.HasSettingsPanel({CapSendCustomPoi}));
    EXPECT_FALSE(read.HasSettingsPanel({CapSendWaypoints, CapMapSupport}));

    // The same object answered with the unit id above and now throws, which shows that GetUnitId
    // goes back to the file and does not keep the first answer.
    WriteStatus("<PdaStatus/>");
    EXPECT_THROW(read.GetUnitId(), glo::CommunicationsError_t);
}

TEST_F(Palm, AReceiveRefusesAFileOfAnotherVersionAndTellsOfNoTracks)
{
    Palm_t palm{L"Bo"};
    // No track file is configured for Bo yet, so the receive finds nothing: the user gets one box
    // and the caller gets the exception.
    EXPECT_THROW(palm.ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_EQ(texts_[0], L"The selected device has no tracks on it.");

    const std::filesystem::path file = support::MakeFolder() / "Tracks.zgb";
    // User 8 is Bo, the user whom `palm` was made for; the file name is looked up in that user's
    // conduit settings.
    desktop_->FindUser(8)->settings["TrackConduit"]["FileName"] = file.string();
    doc::FileHeader_t header = zgb::GetStoreFileHeader();
    // Takes a valid header and raises the version by one, so the version is the one thing that can
    // be refused. The cast is needed because the addition yields an int.
    header.buildInfo.version = static_cast<std::uint16_t>(header.buildInfo.version + 1);
    {
        bin::ofstream out{win::FromSystemPath(file.native())};
        doc::WriteFileHeader(out, header);
        // Closed before the receive, so that the header is in the file when it is read.
        out.Close();
    }
    // The exception carries the file name and the version found, while the box checked below gives
    // the user a general sentence.
    EXPECT_THAT([&] { palm.ReceiveUserDataInDialog({4}); },
                ::testing::ThrowsMessage<IncompleteTransfer_t>(
                    ::testing::HasSubstr("Tracks.zgb is of version " + std::to_string(header.buildInfo.version))));
    // One box from the receive without a file and one from this receive.
    ASSERT_EQ(texts_.size(), 2u);
    EXPECT_NE(texts_[1].find(L"cannot open this data because it was created for a different version"),
              std::wstring::npos);
}

TEST_F(Palm, AReceiveReadsTheTrackConduitsFileAndRefusesOneWithoutAStoreHeader)
{
    const std::filesystem::path file = support::MakeFolder() / "Tracks.zgb";
    desktop_->FindUser(8)->settings["TrackConduit"]["FileName"] = file.string();
    // A stored-data file of one map, as the conduit writes it: the header, a map record and the end marker.
    bin::stringstream bytes;
    doc::WriteFileHeader(bytes, zgb::GetStoreFileHeader());
    bin::record_t map{'L'};
    // Set before the texts go in, since it tells the record how to encode them.
    map.SetCodePage(glo::Utf8CodePage);
    map << std::uint32_t{12} << std::uint32_t{34};
    for (const wchar_t* text : {L"Roads", L"Trail map", L""})
        map << std::wstring_view{text};
    bin::WriteRecord(bytes, map);
    // The stored-data file needs this closing record after the last map.
    bin::record_t end{'X'};
    end << std::string_view{"EndOfFile"};
    bin::WriteRecord(bytes, end);
    const glo::Bytes_t& stored = bytes.GetBytes();
    support::WriteFile(file, std::string(stored.begin(), stored.end()));
    Palm_t palm{L"Bo"};
    const zgb::Database_t& received = palm.ReceiveUserDataInDialog({4});
    ASSERT_EQ(received.GetMaps().size(), 1u);
    // The second of the three texts written above is the map's name.
    EXPECT_EQ(received.GetMaps().begin()->GetName().GetText(), L"Trail map");
    // A receive that succeeds shows no box, so the count for the failure below starts at zero.
    EXPECT_TRUE(texts_.empty());

    // The signature and header version, then a record of another kind where the data version belongs.
    support::WriteFile(file, std::string("QmFx\x66\x00\x02\x00\x00\x00Xyz", 13));
    // The length of 13 is given explicitly above because the bytes include zeros, at which a plain
    // C string would end. The file has no usable header, so the receive must fail.
    EXPECT_THROW(palm.ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    ASSERT_EQ(texts_.size(), 1u);
    // A file without a valid store header gets the same wording as one of another version.
    EXPECT_NE(texts_[0].find(L"cannot open this data because it was created for a different version"),
              std::wstring::npos);
}

/// A phone with a description of these data types, named for the user.
std::string PhoneDescription(const std::vector<std::string>& dataTypes)
{
    // The display name goes directly behind the closing tag of the id, which is 5 characters long.
    // DescriptionOf has to give a text with that tag in it.
    std::string text = DescriptionOf(dataTypes);
    return text.insert(text.find("</Id>") + 5, "\n<DisplayName>Trail Phone</DisplayName>");
}

// A phone that takes maps but is not read for them, because that file is marked as input to the
// unit. The GPSData file names no direction, and the tests both send and receive it.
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

// Installs simulated phones for one test. Devices made in a test body are destroyed before the
// fixture, so the destructor can demand that file systems and listeners have been released, even
// after a failed transfer.
class Symbian : public ::testing::Test {
protected:
    // phones_ has its initial value before this body runs, so the order of the member declarations
    // does not matter for it.
    Symbian() { previous_ = sym::SetConnectivity(phones_); }
    ~Symbian() override
    {
        sym::SetConnectivity(previous_);
        EXPECT_EQ(phones_->openFileSystems, 0);
        EXPECT_EQ(phones_->listeners, 0);
    }

    // Searches with a new finder and an empty list, so results of an earlier call cannot mix in.
    Devices_t Find()
    {
        Devices_t devices;
        SymbianDeviceFinder_t{}.Find(devices, messageBox_);
        return devices;
    }

    std::shared_ptr<SimulatedPhones_t> phones_ = std::make_shared<SimulatedPhones_t>();
    std::shared_ptr<sym::ConnectivityIntf_t> previous_;
    testing::RecordingMessageBox_t messageBox_;
    // No test requests a cancel through this, so a transfer that ends early does so for the reason
    // the test set up.
    thr::CancelRequestedFunctor_t cancel_;
    thr::PhasedProgress_t<int> progress_;
};

TEST_F(Symbian, TheFinderTakesPhonesWithAReadableDescriptionOnly)
{
    // An empty description and one without content stand for phones that are reachable but not
    // usable; just the third is expected in the list.
    phones_->AddPhone(L"1", L"Plain", "");
    phones_->AddPhone(L"2", L"Broken", "<Device/>");
    phones_->AddPhone(L"3", L"Nav", GpxPhone());
    const Devices_t devices = Find();
    ASSERT_EQ(devices.size(), 1u);
    // The display name from the description comes first, then the phone's own name.
    EXPECT_EQ(devices[0]->GetDescription(), L"Trail Phone - Nav");
    EXPECT_TRUE(devices[0]->HasCapability(CapSendWaypoints));
    EXPECT_TRUE(devices[0]->HasCapability(CapSendMaps));

    // The phones stay in the simulation, so the empty result comes from the library that cannot be
    // loaded.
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
    // Drive E: and the described parts make up the path: folder "Velmor/GPX", base name "Current"
    // and extension "gpx", with the separators turned into backslashes.
    const std::wstring path = L"\\\\E:\\Velmor\\GPX\\Current.gpx";
    ASSERT_TRUE(phone.files.contains(path));
    EXPECT_NE(phone.files.at(path).find("<wpt"), std::string::npos);

    zgb::Database_t received = testing::MakeStore();
    // Kind 3 was sent but is not asked for here, so the routes stay empty while the 3 waypoints
    // arrive.
    device.ReceiveUserData(received, {1, 4}, cancel_, progress_, messageBox_);
    EXPECT_EQ(received.GetWaypoints().size(), 3u);
    EXPECT_TRUE(received.GetRoutes().empty());

    // With the file gone there is nothing to receive; the user is told and the transfer ends with
    // ExitThread_t.
    phone.files.erase(path);
    zgb::Database_t none = testing::MakeStore();
    EXPECT_THROW(device.ReceiveUserData(none, {1, 4}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    // A count of one also shows that the successful send and receive above raised no box.
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"The selected device has no waypoints or tracks on it.");
}

TEST_F(Symbian, AFailureEndsTheTransferIncompleteAndAnAdmUnitKeepsItsData)
{
    const std::string adm =
        PhoneDescription({DataType("GPSData", {DescribedFile(Adm, "<Path>Velmor</Path><BaseName>User</BaseName>"
                                                                  "<FileExtension>adm</FileExtension>")})});
    SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"4", L"Old", adm);
    // Data that is already on the phone, so that the send below has something it could overwrite.
    SimulatedPhones_t::AddFile(phone, L"\\\\E:\\Velmor\\User.adm", "their data");
    SymbianDevice_t device{L"4"};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2);
    EXPECT_THROW(device.SendUserData(store, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    // The refusal has to come before any write: the old contents must still be there unchanged.
    EXPECT_EQ(phone.files.at(L"\\\\E:\\Velmor\\User.adm"), "their data");

    SimulatedPhones_t::Phone_t& gpx = phones_->AddPhone(L"5", L"Nav", GpxPhone());
    SymbianDevice_t other{L"5"};
    SimulatedPhones_t::AddFile(gpx, L"\\\\E:\\Velmor\\GPX\\Current.gpx", "<gpx/>");
    // Marks the existing file as in use, so replacing it fails and the user is asked to leave the
    // program that holds it.
    gpx.busy.insert(L"\\\\E:\\Velmor\\GPX\\Current.gpx");
    // Drops what the refused send reported, so the next count covers the busy file alone.
    messageBox_.texts.clear();
    EXPECT_THROW(other.SendUserData(store, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_NE(messageBox_.texts[0].find(L"Please exit Pathlet on your phone"), std::wstring::npos);

    // A phone that stops answering during a receive is told, and nothing counts as received.
    gpx.broken = true;
    zgb::Database_t received = testing::MakeStore();
    EXPECT_THROW(other.ReceiveUserData(received, {1}, cancel_, progress_, messageBox_), glo::ExitThread_t);
    // The box about the busy file and the one for the broken phone.
    ASSERT_EQ(messageBox_.texts.size(), 2u);
    // What the phone's library answered is for the log; the user is told the trouble alone.
    EXPECT_EQ(messageBox_.texts[1], L"There was a problem communicating with the Velmor device.\n\n");
}

TEST_F(Symbian, MapImagesGoOntoTheCardWithTheirMapSetBesideAndComeBackFromIt)
{
    // Installing the fixture product affects the process, so this body runs in one of its own and
    // leaves the other tests alone.
    support::InFreshProcess([&] {
        testing::InstallFixtureProduct();
        const std::string description = PhoneDescription(
            {DataType("SupplementalMaps", {DescribedFile("IMG", "<Path>Velmor/Maps</Path><BaseName>Supp</BaseName>"
                                                                "<FileExtension>img</FileExtension>")})});
        SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"6", L"Nav", description);
        // 1 << 26 is 67108864 bytes, or 64 MiB. Nothing is on the card yet, so the capacity
        // checked below equals it.
        phone.freeBytes = 1u << 26;
        SymbianDevice_t device{L"6"};
        EXPECT_EQ(device.GetMapCapacity(), 1u << 26);

        zgb::Database_t store = testing::MakeStore();
        // Two tiles of one map product. The product number has 7 in the upper and 1 in the lower
        // 16 bits: 7 * 65536 + 1 = 458753.
        for (const std::uint32_t tile : {10000001u, 10000002u})
            store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), std::uint32_t{7} << 16 | 1,
                                       L"Fixture Roads", L"Roads"});
        SymbianTransfer_t transfer{L"6"};
        // Holds pointers to the store, the transfer and the description, all of which outlive both
        // calls. The receive below reuses it and changes just the store and the direction.
        MSTORXferArgs_t args{.store = &store,
                             .direction = ToUnit,
                             .kinds = {0},
                             .transfer = &transfer,
                             .description = &device.GetDescriptionFile(),
                             .capabilities = device.GetCapabilities()};
        SendToUnit(args, messageBox_, cancel_, progress_);
        EXPECT_TRUE(messageBox_.texts.empty());
        ASSERT_TRUE(phone.files.contains(L"\\\\E:\\Velmor\\Maps\\Supp.img"));
        // The map set is a second file in the image's folder, next to what the description names.
        EXPECT_TRUE(phone.files.contains(L"\\\\E:\\Velmor\\Maps\\OSTRELPK.OPK"));
        // The image that is there counts as room for the next one.
        EXPECT_EQ(device.GetMapCapacity(), (1u << 26) + phone.files.at(L"\\\\E:\\Velmor\\Maps\\Supp.img").size());

        // A new store, so the two maps counted at the end can only have come from the phone.
        zgb::Database_t received = testing::MakeStore();
        args.store = &received;
        args.direction = FromUnit;
        ReceiveFromUnit(args, messageBox_, cancel_, progress_);
        EXPECT_EQ(received.GetMaps().size(), 2u);
    });
}

// Runs the full list of default finders with no simulation installed.
TEST(HandheldSearch, AUsersMachineWithoutTheVendorsSoftwareOffersNoCardProgrammerHandheldOrPhone)
{
    // The key is present, so a missing key cannot be what keeps the handheld finder from listing
    // anything.
    const MachineSettings_t settings{true};
    testing::RecordingMessageBox_t messageBox;
    DeviceFinder_t finder;
    // The first-search flag is set, so finders that can be slow are asked for as well.
    finder.Find(*GetDefaultFinders(true), messageBox, true);
    EXPECT_TRUE(finder.GetDevices().empty());
    // Missing vendor software counts as nothing found and must not bother the user with a box.
    EXPECT_TRUE(messageBox.texts.empty());
}

} // namespace
} // namespace zdx
