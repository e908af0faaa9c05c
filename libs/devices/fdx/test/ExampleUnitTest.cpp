/*
 * Searches for copies of a sample unit folder on disk, receives their history, and checks which
 * kinds of finder the search list holds. The first two tests copy the sample, let FindUnits search
 * with a freshly cleared drive list, and hand the unit found to ReceiveHistory to count its
 * activities. Settings keys, device folders and the drive list outlive a single test, so each test
 * ends by taking away what would change a later search. The last test needs no unit, as it looks
 * at the finders without running them.
 */
#include "fdx/search/FitnessFinders.h"

#include "fdb/history/History.h"
#include "fdx/Device.h"
#include "glo/Encoding.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/Drives.h"
#include "zdx/SerialSearchSettings.h"
#include "zdx_search/Finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fdx {
namespace {

/// Fails the test on any message: the sample watch must be found without complaint.
class SilentBox_t : public tui::MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
    {
        // ADD_FAILURE does not end the test, so the search still needs an answer to go on with.
        ADD_FAILURE() << "told the user: " << glo::ToUtf8(text);
        return win::Answer_t::Ok;
    }
};

std::filesystem::path CopyExampleUnit(const std::filesystem::path& to)
{
    // Without an overwrite option the copy throws on a file that is already there, and it makes
    // only the last folder of the path. The target must therefore be new and its parent must
    // exist.
    std::filesystem::copy(support::SourceFolder() / "examples" / "device", to,
                          std::filesystem::copy_options::recursive);
    return to;
}

/// The units that a search finds, as the program searches, with the drives listed anew.
zdx::Devices_t FindUnits()
{
    // The list of drives is one shared object. A list kept from an earlier search would lack a
    // drive that the settings have gained since.
    zdx::Drives_t::Instance().Clear();
    zdx::DeviceFinder_t finder;
    SilentBox_t box;
    FindFitnessDevices(finder, box);
    return finder.GetDevices();
}

/// The history that a fitness unit found gives; empty, with a failure, for a unit of another kind.
fdb::History_t ReceiveHistory(zdx::Device_t& found)
{
    fdb::History_t history;
    // The cast goes across from one device interface to the other through the complete object, and
    // gives null when the unit does not implement the second.
    auto* unit = dynamic_cast<Device_t*>(&found);
    if (unit == nullptr) {
        ADD_FAILURE() << "the unit found is not a fitness unit";
        return history;
    }
    unit->ReceiveFitnessData(history, thr::CancelRequestedFunctor_t{}, nullptr);
    return history;
}

/// The watch of the examples folder, in both places where the README puts it: a folder named in the settings as a
/// drive, and a folder of its own under the device folders, with its description beside its files. Copies leave
/// the source tree alone.
TEST(ExampleUnit, IsFoundInBothPlacesAndGivesItsThreeActivities)
{
    const std::filesystem::path drive = CopyExampleUnit(support::MakeFolder() / "device");
    const std::filesystem::path devices{win::ToSystemPath(win::GetMakerAppDataFolder(L"Devices"))};
    const std::filesystem::path proxy = CopyExampleUnit(devices / "Stride-230");
    // The sample keeps its description in a subfolder, while a unit under the device folders needs
    // it at its top. This one copy decides whether that place counts, so removing it later is
    // enough to hide the unit there.
    std::filesystem::copy_file(proxy / "Velmor" / "VelmorDevice.xml", proxy / "VelmorDevice.XML");

    // Each pass leaves one place to be found. The first has no drive named in the settings; the
    // second names one and hides the other place.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named in the settings" : "in the device folders");
        if (named) {
            win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(
                L"Examples", win::FromSystemPath(drive.native()) + L"/");
            std::filesystem::remove(proxy / "VelmorDevice.XML");
        }
        const zdx::Devices_t found = FindUnits();
        // An ASSERT, since the lines below index the first unit and must not run on an empty list.
        ASSERT_EQ(found.size(), 1U);
        // The id is above 2147483647, so it comes out right only if it is kept unsigned all the
        // way.
        EXPECT_EQ(found[0]->GetUnitId(), 3912345678U);
        EXPECT_TRUE(found[0]->HasCapability(zdx::CapFitHistory));
        EXPECT_TRUE(found[0]->HasCapability(zdx::CapFitWorkouts));
        EXPECT_TRUE(found[0]->HasCapability(zdx::CapFitCourses));

        const fdb::History_t history = ReceiveHistory(*found[0]);
        EXPECT_EQ(history.CountActivities(), 3U);
        EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Running).size(), 2U);
        EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).size(), 1U);
    }
    win::SharedSettingsKey().DeleteSubKey(L"Drives");
    zdx::Drives_t::Instance().Clear();
}

TEST(ExampleUnit, WithADamagedCapabilitiesFileStillGivesItsThreeActivities)
{
    const std::filesystem::path devices{win::ToSystemPath(win::GetMakerAppDataFolder(L"Devices"))};
    // The folder has a name unlike that of the test above, because the copy fails on files that
    // exist.
    const std::filesystem::path unit = CopyExampleUnit(devices / "Damaged-230");
    std::filesystem::copy_file(unit / "Velmor" / "VelmorDevice.xml", unit / "VelmorDevice.XML");
    const std::filesystem::path capabilities = unit / "Velmor" / "DeviceCapabilities.fit";
    // Read once before any damage is written, so that each case starts from the whole file and not
    // from the damage before it.
    const std::string whole = support::ReadFile(capabilities);
    // The first case keeps the front half, rounded down: 50 bytes of 101. The last keeps the size
    // and changes the content, so a check of the size alone would not notice it.
    const struct {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"empty", {}},
        {"noise", std::string(whole.size(), '\x5a')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        support::WriteFile(capabilities, damage.bytes);
        const zdx::Devices_t found = FindUnits();
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(ReceiveHistory(*found[0]).CountActivities(), 3U);
    }
    std::filesystem::remove_all(unit);
    zdx::Drives_t::Instance().Clear();
}

TEST(FitnessFinders, ThePanelsListBeginsWithUsbAndEndsWithTheSerialPortsWhenTheyAreSearched)
{
    // Turns the finders into words in the order of the list, by the first cast that succeeds. A
    // kind not named here shows as "other" and fails the comparison instead of being passed over.
    const auto kinds = [](const zdx::SerialSearchSettings_t& settings) {
        std::vector<std::string> names;
        const zdx::FindersPtr_t finders = MakeFitnessFinders(true, settings);
        for (const auto& finder : finders->GetFinders())
            names.push_back(dynamic_cast<const UsbFinder_t*>(finder.get())                      ? "usb"
                            : dynamic_cast<const VelmorMassStorageFinder_t*>(finder.get())      ? "drives"
                            : dynamic_cast<const ProxyVelmorMassStorageFinder_t*>(finder.get()) ? "folders"
                            : dynamic_cast<const SerialFinder_t*>(finder.get())                 ? "serial"
                                                                                                : "other");
        return names;
    };
    // The sandbox keeps the search off.
    EXPECT_EQ(kinds(zdx::GetSerialSearchSettings()), (std::vector<std::string>{"usb", "drives", "folders"}));

    // Settings of the test's own, with one port that no unit answers.
    const win::RegKey_t settings{win::ApplicationSettingsKey(), L"SerialSearchTest", win::RegKey_t::Access_t::Create};
    win::RegValue_t<bool>{settings, L"DoSerial"}.Set(true);
    win::RegValue_t<bool>{settings, L"DoAutoSerial"}.Set(false);
    win::RegValue_t<std::wstring>{settings, L"SerialPort"}.Set(L"COM99");
    // The first argument is the same as above, so the serial finder at the end comes from the
    // settings alone.
    EXPECT_EQ(kinds(zdx::SerialSearchSettings_t{settings}),
              (std::vector<std::string>{"usb", "drives", "folders", "serial"}));
    win::ApplicationSettingsKey().DeleteSubKey(L"SerialSearchTest");
}

} // namespace
} // namespace fdx
