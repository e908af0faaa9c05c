/*
 * Runs the device search against drives, device folders, a USB bus and settings that the tests set
 * up themselves. Most searches go through the fixture's Run(), which uses the default finders and
 * returns the devices, while a recording box keeps the messages. Other tests call a single finder
 * or build the settings objects on a key of their own. Drives, settings and device folders are
 * shared by the whole process, so the tests and their helper classes put them back or remove them
 * at the end.
 */
#include "zdx/DeviceSettings.h"
#include "zdx/Drives.h"
#include "zdx/Exception.h"
#include "zdx/SerialSearchSettings.h"
#include "zdx_gps/GpsFinders.h"
#include "zdx_massstorage/MassStorageFinders.h"
#include "zdx_massstorage/VMPDTransfer.h"
#include "zdx_proxy/ProxyFinders.h"
#include "zdx_removable/RemovableMedia.h"
#include "zdx_search/Finder.h"

#include "devicexml/testing/Samples.h"
#include "glo/Bytes.h"
#include "glo/Encoding.h"
#include "glo/Nonfatal.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"
#include "iou/testing/SocketBus.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tui/MessageBox.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_proxy/DeviceProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace zdx {
namespace {

/// Remembers what the search told the user.
class RecordingBox_t : public tui::MessageBoxIntf_t {
public:
    // The buttons are ignored and the answer is Ok whatever was asked; the icon is kept so that a
    // test can tell a warning from other messages.
    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t icon) override
    {
        texts.push_back(text);
        icons.push_back(icon);
        return win::Answer_t::Ok;
    }

    std::vector<std::wstring> texts;
    std::vector<win::Icon_t> icons;
};

/// A key of the test's own below the application's settings, which the process-wide settings do not read; it goes
/// with the test.
struct OwnKey_t {
    OwnKey_t() = default;
    ~OwnKey_t() { win::ApplicationSettingsKey().DeleteSubKey(L"SerialSearchTest"); }
    OwnKey_t(const OwnKey_t&) = delete;
    OwnKey_t& operator=(const OwnKey_t&) = delete;

    win::RegKey_t key{win::ApplicationSettingsKey(), L"SerialSearchTest", win::RegKey_t::Access_t::Create};
};

/// Makes a folder that counts as a removable drive, as the settings name them.
std::wstring MakeDrive(std::string_view name)
{
    const std::filesystem::path folder = support::MakeFolder() / name;
    std::filesystem::create_directories(folder);
    std::wstring root = win::FromSystemPath(folder.native()) + L"/";
    // A folder becomes a drive through an entry under this key, with the drive's name as the
    // entry's name. The fixture's destructor deletes the whole key, so the drives do not reach the
    // next test.
    win::RegKey_t drives{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create};
    drives.WriteString(glo::FromUtf8(name), root);
    return root;
}

/// Stores the serial search as on or off in the application's settings, for as long as it lives; the ports are the one
/// named, when there is one.
class SerialSearch_t {
public:
    explicit SerialSearch_t(bool on, const wchar_t* port = nullptr)
    {
        // All three values are recorded before the first one is changed; a value that does not
        // exist is remembered as absent.
        for (const wchar_t* name : {L"DoSerial", L"DoAutoSerial", L"SerialPort"})
            kept_.emplace_back(name, key_.FindValue(name));
        win::RegValue_t<bool>{key_, L"DoSerial"}.Set(on);
        // Without a port, the stored port and the automatic flag stay as they are. With one, the
        // automatic choice is turned off so that the named port is used.
        if (port) {
            win::RegValue_t<bool>{key_, L"DoAutoSerial"}.Set(false);
            win::RegValue_t<std::wstring>{key_, L"SerialPort"}.Set(port);
        }
    }
    /// Puts back what the settings held, so that the tests after it search the ports no more than before.
    ~SerialSearch_t()
    {
        // A value that existed is written back with its type and bytes. One that was absent is
        // deleted if it has appeared since: with no DoSerial at the start, the one set by the
        // constructor goes away again.
        for (const auto& [name, data] : kept_)
            if (data.IsPresent())
                key_.WriteRaw(name, data->type, data->bytes);
            else if (key_.HasValue(name))
                key_.DeleteValue(name);
    }
    SerialSearch_t(const SerialSearch_t&) = delete;
    SerialSearch_t& operator=(const SerialSearch_t&) = delete;

private:
    win::RegKey_t key_ = win::ApplicationSettingsKey();
    std::vector<std::pair<std::wstring, glo::Optional_t<win::RegData_t>>> kept_;
};

// Gives the tests a full default search and takes their drives away afterwards, from the settings
// and from the process-wide list alike.
class Search : public ::testing::Test {
protected:
    ~Search() override
    {
        // Both steps are needed: deleting the key alone would leave a list already made in memory,
        // and the next test would search this test's drives.
        win::SharedSettingsKey().DeleteSubKey(L"Drives");
        Drives_t::Instance().Clear();
    }

    /// The sandbox keeps the serial search off, so these searches are of drives and folders; the ports are asked in
    /// tests of their own.
    Devices_t Run()
    {
        // A new finder for each run, so no devices carry over. The list is returned by value, and
        // its smart pointers keep the devices alive after the finder is gone.
        DeviceFinder_t finder;
        finder.Find(*GetDefaultFinders(true), box_, true);
        return finder.GetDevices();
    }

    RecordingBox_t box_;
};

TEST_F(Search, TheDefaultListBeginsWithUsbAndEndsWithTheSerialPortsWhenTheyAreSearched)
{
    // Tells apart just the two kinds whose place matters, the first and the last; the remaining
    // finders all become "other", so their order is not checked.
    const auto kinds = [](const SerialSearchSettings_t& settings) {
        std::vector<std::string> names;
        const FindersPtr_t finders = GetDefaultFinders(true, settings);
        for (const auto& finder : finders->GetFinders())
            names.push_back(dynamic_cast<const UsbFinder_t*>(finder.get())      ? "usb"
                            : dynamic_cast<const SerialFinder_t*>(finder.get()) ? "serial"
                                                                                : "other");
        return names;
    };
    const OwnKey_t own;
    win::RegValue_t<bool>{own.key, L"DoSerial"}.Set(false);
    // GetDefaultFinders appends eleven finders without the serial one: usb in front and ten
    // others. Adding or removing a finder there changes this number.
    std::vector<std::string> expected(11, "other");
    expected.front() = "usb";
    EXPECT_EQ(kinds(SerialSearchSettings_t{own.key}), expected);
    // One port that no unit answers.
    win::RegValue_t<bool>{own.key, L"DoSerial"}.Set(true);
    win::RegValue_t<bool>{own.key, L"DoAutoSerial"}.Set(false);
    win::RegValue_t<std::wstring>{own.key, L"SerialPort"}.Set(L"COM99");
    expected.push_back("serial");
    EXPECT_EQ(kinds(SerialSearchSettings_t{own.key}), expected);
}

// Shows that building the settings object also writes to the key: missing values get their
// defaults, and odd flags are put into the normal form.
TEST(SerialSearchSettings, AnEmptyKeyGetsEveryDefaultAndAFlagStoredAsAnotherNumberIsRewrittenAsTrue)
{
    const OwnKey_t own;
    {
        const SerialSearchSettings_t settings{own.key};
        EXPECT_EQ(settings.SerialPort().Get(), L"Automatic");
        EXPECT_TRUE(settings.DoSerial().Get());
        EXPECT_TRUE(settings.DoAutoSerial().Get());
        // Looks at the key itself and not at the settings object, to see that the default was
        // stored and not merely returned.
        EXPECT_EQ(win::ConstRegValue_t<std::wstring>(own.key, L"SerialPort").Find(),
                  glo::Optional_t<std::wstring>{L"Automatic"});
        for (const wchar_t* flag : {L"DoSerial", L"DoAutoSerial"})
            EXPECT_EQ(own.key.FindValue(flag), (win::RegData_t{win::RegType_t::Binary, {1}})) << flag;
    }
    struct Case_t {
        std::uint8_t stored;
        bool read;
        std::uint8_t kept;
    };
    // Each case gives the stored byte, the value read and the byte kept: 2 reads as true and is
    // rewritten as 1, while 0 stays 0.
    for (const Case_t& c : {Case_t{0, false, 0}, Case_t{1, true, 1}, Case_t{2, true, 1}, Case_t{255, true, 1}}) {
        SCOPED_TRACE(c.stored);
        for (const wchar_t* flag : {L"DoSerial", L"DoAutoSerial"})
            own.key.WriteRaw(flag, win::RegType_t::Binary, glo::Bytes_t{c.stored});
        own.key.WriteString(L"SerialPort", L"ttyUSB3");
        const SerialSearchSettings_t settings{own.key};
        EXPECT_EQ(settings.DoSerial().Get(), c.read);
        EXPECT_EQ(settings.DoAutoSerial().Get(), c.read);
        EXPECT_EQ(settings.SerialPort().Get(), L"ttyUSB3");
        for (const wchar_t* flag : {L"DoSerial", L"DoAutoSerial"})
            EXPECT_EQ(own.key.FindValue(flag)->bytes, glo::Bytes_t{c.kept}) << flag;
    }
    // A flag of another type counts as missing: its default is written over it.
    own.key.WriteRaw(L"DoSerial", win::RegType_t::Dword, glo::Bytes_t{0, 0, 0, 0});
    // Four zero bytes would read as false if the type were ignored. True shows that the default
    // was taken instead.
    EXPECT_TRUE(SerialSearchSettings_t{own.key}.DoSerial().Get());
    EXPECT_EQ(own.key.FindValue(L"DoSerial"), (win::RegData_t{win::RegType_t::Binary, {1}}));
}

TEST(SerialSearchSettings, AreReadOnceForTheProcessSoThatALaterChangeWaitsForTheNextStart)
{
    // Needs a process of its own: an earlier search in this one could already have read the
    // settings, and the values written here would then come too late.
    support::InFreshProcess([] {
        const auto searchesPorts = [] {
            // Called without settings, so it uses the default argument, the settings of the
            // process.
            const FindersPtr_t finders = GetDefaultFinders(true);
            return std::ranges::any_of(finders->GetFinders(), [](const auto& finder) {
                return dynamic_cast<const SerialFinder_t*>(finder.get()) != nullptr;
            });
        };
        const SerialSearch_t serial{true, L"COM99"};
        // The byte 2 is a marker: reading the settings rewrites it as 1, so the check after the
        // first search proves that the reading took place there.
        win::ApplicationSettingsKey().WriteRaw(L"DoSerial", win::RegType_t::Binary, glo::Bytes_t{2});
        EXPECT_TRUE(searchesPorts());
        EXPECT_EQ(win::ApplicationSettingsKey().FindValue(L"DoSerial")->bytes, glo::Bytes_t{1});
        // The key now says false, yet the finders and the settings object must go on with what was
        // read at first.
        win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"DoSerial"}.Set(false);
        EXPECT_TRUE(searchesPorts());
        EXPECT_TRUE(GetSerialSearchSettings().DoSerial().Get());
        EXPECT_EQ(GetSerialSearchSettings().SerialPort().Get(), L"COM99");
    });
}

TEST_F(Search, AUsbDriverNewerThanTheProgramIsToldOfAndTheOtherFindersStillRun)
{
    // A plain drive gives a later finder something to find. The USB finder comes first in the
    // list, so the one device at the end shows that its failure did not stop the search.
    const std::wstring plain = MakeDrive("PLAIN");
    iou::testing::InstalledSocketBus_t bus;
    bus->Plug("/dev/bus/usb/001/002", {.version = 2});
    const Devices_t devices = Run();
    ASSERT_EQ(box_.texts.size(), 1u);
    const std::wstring product = win::VersionInfo_t::Get().GetProductName();
    EXPECT_EQ(box_.texts[0], L"Your Velmor USB GPS driver is newer than " + product +
                                 L".\nPlease get the latest version of " + product + L" from the " + product +
                                 L" Update Web Page.");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_NE(dynamic_cast<const RemovableMedia_t*>(devices[0].Get()), nullptr);
}

TEST_F(Search, OffersDescribedUnitsAndOtherDrivesAsRemovableMediaWarningOfABrokenDescription)
{
    const std::wstring good = MakeDrive("GOOD");
    devicexml::testing::WriteUnit(good, devicexml::testing::FitUnitDescription(41));
    const std::wstring plain = MakeDrive("PLAIN");
    const std::wstring broken = MakeDrive("BROKEN");
    // A device element with nothing in it, which the drive list refuses as a description.
    devicexml::testing::WriteUnit(broken, "<Device xmlns=\"http://velmor.example/xmlschemas/VelmorDevice/v2\"/>");

    // The log function is process-wide and this one refers to a local variable, so the previous
    // one is put back before that variable goes out of scope.
    int logged = 0;
    const glo::NonfatalLog_t previous = glo::SetNonfatalLog([&](const glo::NonfatalError_t&) { ++logged; });
    const Devices_t devices = Run();
    glo::SetNonfatalLog(previous);

    // The order follows the search: the described unit, then the plain drive from the later
    // removable media finder, and last the broken one, which is added after all finders have run.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]->GetDescription(), L"Trailrunner 310 (Unit ID 41)");
    EXPECT_EQ(devices[0]->GetUnitId(), 41u);
    EXPECT_TRUE(devices[0]->HasCapability(CapUnitId));
    // Comparing addresses shows that both calls return the same set, not one built anew for each
    // question.
    EXPECT_EQ(&devices[0]->GetCapabilities(), &devices[0]->GetCapabilities());
    const auto* card = dynamic_cast<const RemovableMedia_t*>(devices[1].Get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetRootPath(), plain);
    const auto* fallback = dynamic_cast<const RemovableMedia_t*>(devices[2].Get());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetRootPath(), broken);
    EXPECT_FALSE(fallback->HasCapability(CapUnitId));
    ASSERT_EQ(box_.texts.size(), 1u);
    EXPECT_NE(box_.texts[0].find(L"Velmor device Removable Media (" + broken + L")"), std::wstring::npos);
    EXPECT_EQ(box_.icons[0], win::Icon_t::Warning);
    EXPECT_EQ(logged, 1);
}

TEST_F(Search, ADriveThatFailsHidesNoUnitAfterIt)
{
    // The description of the first drive is valid when the drive list reads it and broken when the device does.
    const std::wstring first = MakeDrive("A1");
    const std::wstring second = MakeDrive("A2");
    devicexml::testing::WriteUnit(first, devicexml::testing::FitUnitDescription(1));
    devicexml::testing::WriteUnit(second, devicexml::testing::KwxUnitDescription(2));
    // Lists the drives while both descriptions are still valid, so the first drive counts as a
    // unit. The finder then works from this list and meets the broken file only when it makes the
    // device.
    Drives_t::Instance().List();
    devicexml::testing::WriteUnit(first, "broken");

    Devices_t devices;
    // Called directly and not through RunDeviceSearch, which would catch the exception and show a
    // message instead.
    VelmorMassStorageFinder_t finder;
    // The failure reaches the search, which tells the user, once the unit after it has been made.
    EXPECT_THROW(finder.Find(devices, box_), InvalidVelmorDeviceFile_t);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetUnitId(), 2u);
}

TEST_F(Search, TakesDeviceFoldersAndTheLaptopProgramsOneAsTheProgramsOwn)
{
    const std::wstring devices = win::GetMakerAppDataFolder(L"Devices");
    for (const auto& [name, id] : std::vector<std::pair<std::wstring, unsigned>>{{L"roamdesk", 7}, {L"Unit", 8}}) {
        const std::filesystem::path folder = win::ToSystemPath(devices + name);
        support::WriteFile(folder / "VelmorDevice.XML", devicexml::testing::KwxUnitDescription(id));
    }
    // A folder without a description file must give no device, so the count below stays at two.
    support::WriteFile(win::ToSystemPath(devices) + "Empty/readme.txt", "");

    const Devices_t found = Run();
    // The unit of the ordinary folder comes first and that of roamdesk second, although they were
    // written the other way round. The second one is also told apart by its transfer type.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetUnitId(), 8u);
    EXPECT_EQ(found[1]->GetUnitId(), 7u);
    EXPECT_NE(dynamic_cast<const VMPDTransfer_t*>(&dynamic_cast<VelmorMassStorage_t&>(*found[1]).GetTransfer()),
              nullptr);
    const auto& unit = dynamic_cast<VelmorMassStorage_t&>(*found[0]);
    EXPECT_EQ(unit.GetRootPath(), devices + L"Unit/");
    EXPECT_EQ(unit.GetDevicePath(L"FitnessWorkouts", L"http://velmor.example/xmlschemas/KorrimoDatabase/v2", L"Velmor",
                                 L"Temp", ToUnit),
              devices + L"Unit/Velmor/Workouts/Workouts.kwx");
    EXPECT_TRUE(found[0]->HasCapability(CapReceiveHistory));
    // The folder lies in the application data and not among the fixture's drives, so the
    // destructor does not remove it and later searches would find these units.
    std::filesystem::remove_all(win::ToSystemPath(devices));
}

TEST_F(Search, OffersTheRoutingProgramsHandheldWhileItsStatusFileIsThere)
{
    // Makes sure that the search finds nothing by itself, so that the one device below can come
    // only from the status file.
    EXPECT_TRUE(Run().empty());

    const std::wstring path = TalvasProxyDeviceFinder_t::GetStatusPath();
    constexpr std::string_view Status = R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1">
<ProtocolCapabilities><Application Id="10"/></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Route Planner Software Version 2.50</ProductDescription></ProductData>
<UnitId>3000000001</UnitId>
</PdaStatus>)";
    support::WriteFile(win::ToSystemPath(path), Status);
    const Devices_t found = Run();
    ASSERT_EQ(found.size(), 1u);
    // The description in the file is "Route Planner Software Version 2.50"; the name shown ends
    // before the part about the software version.
    EXPECT_EQ(found[0]->GetDescription(), L"Route Planner");
    // Larger than 2,147,483,647, the highest signed 32-bit number, so the ID has to be kept
    // unsigned all the way.
    EXPECT_EQ(found[0]->GetUnitId(), 3000000001u);
    // The unit ID capability is joined by 10, the ID of the one application element in the file.
    EXPECT_EQ(found[0]->GetCapabilities(), (std::set<int>{CapUnitId, 10}));

    // The file is read for every question: a new name shows at once, and a broken file is a communication error.
    support::WriteFile(win::ToSystemPath(path),
                       std::string{Status}.insert(Status.rfind("</PdaStatus>"), "<DisplayName>Car</DisplayName>"));
    // The same device object is asked again without a new search; the display name goes before the
    // product's description.
    EXPECT_EQ(found[0]->GetDescription(), L"Car");
    support::WriteFile(win::ToSystemPath(path), "<PdaStatus/>");
    EXPECT_THROW(found[0]->GetUnitId(), glo::CommunicationsError_t);
    // Without the file the next search must no longer offer the handheld, and later tests do not
    // find it either.
    std::filesystem::remove(win::ToSystemPath(path));
    EXPECT_TRUE(Run().empty());
}

TEST(DeviceSettings, AFirstRunWritesEveryDefault)
{
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"DeviceTest", win::RegKey_t::Access_t::Create};
    // Building the object is enough to write the defaults: nothing is set here, and yet the values
    // are in the key afterwards.
    const DeviceSettings_t settings{key};
    EXPECT_EQ(settings.lastDevice.Get(), L"");
    EXPECT_TRUE(settings.turnOff.Get());
    EXPECT_TRUE(settings.routeCalcData.Get());
    EXPECT_TRUE(key.HasValue(L"WindowsMobileLocation"));
    EXPECT_TRUE(key.HasValue(L"RouteCalcData"));
}

/// The machine's settings with the product line's key, as a user's machine has them.
class ProductLineSettings_t {
public:
    // The comma expression writes the settings file first and then yields the folder's path as the
    // variable's value, so the file is in place when the variable begins to point to it.
    ProductLineSettings_t()
        : folder_(support::MakeFolder()),
          variable_("XDG_CONFIG_DIRS", (support::WriteFile(folder_ / "Velmor/settings.conf",
                                                           "[Software\\Velmor\\Tarvo]\nInstalled=dword:1\n"),
                                        folder_.string()))
    {
    }

private:
    // Has to be declared ahead of variable_: members are initialised in the order of declaration,
    // and the value of variable_ is made from this path.
    std::filesystem::path folder_;
    support::ScopedVariable_t variable_;
};

TEST(HandheldSearch, AUsersMachineWithoutTheVendorsSoftwareOffersNoCardProgrammerHandheldOrPhone)
{
    // Must stand before the search, which runs with the changed variable in effect.
    const ProductLineSettings_t settings;
    RecordingBox_t messageBox;
    DeviceFinder_t finder;
    finder.Find(*GetDefaultFinders(true), messageBox, true);
    EXPECT_TRUE(finder.GetDevices().empty());
    // Finding nothing is an ordinary outcome here, so no finder may complain about software that
    // is not installed.
    EXPECT_TRUE(messageBox.texts.empty());
}

} // namespace
} // namespace zdx
