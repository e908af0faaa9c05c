/*
 * Checks how a mass storage device reads activities, and in one test courses, out of a unit that
 * is a folder in the sandbox. Each test writes a description, FIT or KWX files and often a
 * capabilities file, makes the device from that folder, and compares the received history, the
 * progress and the file locations. The files must be in place before MakeDevice where they
 * describe the unit, while activity files are listed and read at the receive. Damaged, oversized,
 * linked and irregular files stand beside good ones, so that the counts show which were passed
 * over.
 */
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "glo/Encoding.h"

#include "devicexml/testing/Samples.h"
#include "fdb/history/History.h"
#include "fdb/testing/SampleCourses.h"
#include "fdx/testing/FitUnit.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "fit/testing/DeviceFiles.h"
#include "fit/testing/FileBuilder.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "ioa/UnitTime.h"
#include "kwx/write/Writers.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fdx {
namespace {

using fit::testing::FileBuilder_t;
using fit::testing::MakeFitRun;
using fit::testing::SampleStart;

// Flag that the capabilities messages below give to a file type so that the device may read files
// of that type.
constexpr std::uint8_t Readable = 2;

// Start times differ from test file to test file by this offset in seconds, so that the runs stay
// distinct in a history: At(3600) is one hour after SampleStart.
glo::Time_t At(std::int64_t secondsAfterStart)
{
    return glo::Time_t{SampleStart.GetSeconds() + secondsAfterStart};
}

/// A unit as a folder of the sandbox.
struct UnitFolder_t {
    // The trailing slash matters, as the callers append relative paths such as
    // Velmor/VelmorDevice.xml directly.
    std::wstring Root() const { return win::WithTrailingSlash(win::FromSystemPath(folder.native())); }

    // Each call makes a new device over the same folder. The device is given the factory of this
    // object, so the unit should outlive it.
    VelmorMassStorage_t MakeDevice() const
    {
        return VelmorMassStorage_t{Root(), L"Unit", Root() + L"Velmor/VelmorDevice.xml", factory};
    }

    // A folder of its own for each unit, which lets one test hold several units side by side.
    std::filesystem::path folder = support::MakeFolder();
    fdx::VelmorDeviceFileFactory_t factory;
};

/// A FIT unit: its description and a capabilities file that allows activities.
struct FitUnit_t : UnitFolder_t {
    // Writes into the folder that the base has already made; bases are built before this body
    // runs.
    FitUnit_t() { testing::WriteFitUnit(folder); }

    std::filesystem::path Activity(int number) const
    {
        // Activity(1) gives A1.FIT. The extension is in capitals, so listing these files already
        // relies on matching without regard to case.
        return folder / "Velmor" / "Activities" / ("A" + std::to_string(number) + ".FIT");
    }
};

/// A unit whose description gives its history and courses as KWX files.
struct KwxUnit_t : UnitFolder_t {
    KwxUnit_t() { devicexml::testing::WriteUnit(Root(), devicexml::testing::KwxUnitDescription()); }
};

TEST(ReceiveFitnessData, ReadsTheGoodActivityFilesOfAFitUnitAndLeavesThemAsTheyWere)
{
    const FitUnit_t unit;
    fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
    // Half of a proper file: the header is right but the data ends early, so decoding fails in the
    // middle and not at the first byte.
    glo::Bytes_t truncated = MakeFitRun(At(3600), 600, 300);
    truncated.resize(truncated.size() / 2);
    fit::testing::WriteFitFile(unit.Activity(2), truncated);
    fit::testing::WriteFitFile(unit.Activity(3), MakeFitRun(At(7200), 900, 300));
    // Taken before the device exists, to be compared after both passes; reading must not write to
    // the unit.
    const auto before = support::ReadFile(unit.Activity(3));

    VelmorMassStorage_t device = unit.MakeDevice();
    ASSERT_TRUE(device.HasCapability(zdx::CapFitHistory));
    EXPECT_TRUE(device.HasCapability(zdx::CapFitWorkouts));
    EXPECT_TRUE(device.HasCapability(zdx::CapFitCourses));
    const thr::CancelRequestedFunctor_t cancel;
    // The second pass uses the same device with a fresh history and must give the same counts,
    // which shows that the first pass used nothing up.
    for (int pass = 0; pass < 2; ++pass) {
        fdb::History_t history;
        Progress_t progress;
        device.ReceiveFitnessData(history, cancel, &progress);
        EXPECT_EQ(history.CountActivities(), 2u);
        EXPECT_EQ(history.LapsByRun().size(), 2u);
        // The total counts files, not activities: the truncated one is part of the 3, and the
        // count moves on past it, so the progress still ends at its total.
        EXPECT_EQ(progress.GetTotal(), 3u);
        EXPECT_EQ(progress.GetCurrent(), 3u);
    }
    EXPECT_EQ(support::ReadFile(unit.Activity(3)), before);
}

TEST(ReceiveFitnessData, LogsNothingOfAFileThatDoesNotDecode)
{
    support::InFreshProcess([] {
        // The log reads its setting once in a process.
        const auto config = support::MakeFolder();
        support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
        // The variable must point to the new settings before the first device is made, since
        // anything logged earlier would fix the setting for this process.
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
        const FitUnit_t unit;
        fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
        glo::Bytes_t truncated = MakeFitRun(At(3600), 600, 300);
        truncated.resize(truncated.size() / 2);
        fit::testing::WriteFitFile(unit.Activity(2), truncated);
        VelmorMassStorage_t device = unit.MakeDevice();
        fdb::History_t history;
        // A null progress is allowed here; the receive then reports to nobody.
        device.ReceiveFitnessData(history, thr::CancelRequestedFunctor_t{}, nullptr);
        EXPECT_EQ(history.CountActivities(), 1u);
        const KwxUnit_t kwxUnit;
        // The same check for the KWX way of reading: a file that breaks off inside its first tag.
        support::WriteFile(kwxUnit.folder / "Velmor" / "History" / "Broken.kwx", "<not");
        kwxUnit.MakeDevice().ReceiveFitnessData(history, thr::CancelRequestedFunctor_t{}, nullptr);
        // The activity from the FIT unit is gone as well, because a receive replaces what the
        // history held, even when it finds nothing to put there.
        EXPECT_TRUE(history.IsEmpty());
        // A marker that proves the log works. Without it the searches below for absent words would
        // also pass on an empty log.
        win::DebugServer_t::Log(L"Received the decodable activities\n");
    });
    // The parent reads what the child process wrote; both work out the same path for the log file.
    const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
    ASSERT_NE(log.find("Received the decodable activities"), std::string::npos) << "the log is on";
    // The reader of the KWX file notes its own parse error; this side adds nothing of either file.
    EXPECT_EQ(log.find("A2.FIT"), std::string::npos) << log;
    EXPECT_EQ(log.find("Skipped"), std::string::npos) << log;
}

TEST(ReceiveFitnessData, SkipsAFileLargerThanAnyUnitWritesAndTakesTheOthers)
{
    const FitUnit_t unit;
    fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
    fit::testing::WriteFitFile(unit.Activity(3), MakeFitRun(At(7200), 900, 300));
    fit::testing::WriteFitFile(unit.Activity(4), MakeFitRun(At(9000), 900, 300));
    // Three gigabytes that it would have read whole, sparse here so that it costs the disk nothing.
    const std::filesystem::path huge = unit.Activity(2);
    fit::testing::WriteFitFile(huge, MakeFitRun(At(3600), 600, 300));
    // 3 << 30 is 3,221,225,472 bytes. The 64-bit type is needed, as the value does not fit into a
    // 32-bit int. The file still begins as a proper activity, so its size is the reason to pass it
    // over.
    std::filesystem::resize_file(huge, std::uint64_t{3} << 30);

    VelmorMassStorage_t device = unit.MakeDevice();
    const thr::CancelRequestedFunctor_t cancel;
    fdb::History_t history;
    Progress_t progress;
    device.ReceiveFitnessData(history, cancel, &progress);
    EXPECT_EQ(history.CountActivities(), 3u);
    // All 4 files are counted although 3 are taken: a file that is passed over moves the progress
    // on too.
    EXPECT_EQ(progress.GetCurrent(), 4u);
}

TEST(ReceiveFitnessData, FollowsNoLinkOutOfTheUnitWhetherToAFileOrAFolder)
{
    const FitUnit_t unit;
    fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
    // A second sandbox folder beside the unit. Its files are proper activities, so they would be
    // received if a link to them were followed.
    const auto outside = support::MakeFolder();
    fit::testing::WriteFitFile(outside / "theirs.fit", MakeFitRun(At(3600), 600, 300));
    fit::testing::WriteFitFile(outside / "more.fit", MakeFitRun(At(7200), 600, 300));
    const auto activities = unit.folder / "Velmor" / "Activities";
    std::filesystem::create_symlink(outside / "theirs.fit", activities / "B.fit");
    std::filesystem::create_symlink("/etc/passwd", activities / "C.fit");
    // A link inside the unit to a file of its own is the unit's business.
    std::filesystem::create_symlink(unit.Activity(1), activities / "D.fit");

    VelmorMassStorage_t device = unit.MakeDevice();
    const thr::CancelRequestedFunctor_t cancel;
    // Type 4 is the activity type. The listing alone must already leave out the links B.fit and
    // C.fit, which lead outside.
    const auto paths = device.FindFitFilesOfType(4, cancel);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].ends_with(L"/Velmor/Activities/A1.FIT"));
    EXPECT_TRUE(paths[1].ends_with(L"/Velmor/Activities/D.fit"));

    // The activities folder itself a link to one outside.
    std::filesystem::remove_all(activities);
    std::filesystem::create_directory_symlink(outside, activities);
    // Other files of the type could still be listed from elsewhere in the unit, so the check is
    // that no path runs through the linked folder, not that the list is empty.
    for (const std::wstring& path : device.FindFitFilesOfType(4, cancel))
        EXPECT_EQ(path.find(L"/Activities/"), std::wstring::npos) << glo::ToUtf8(path);
    fdb::History_t history;
    device.ReceiveFitnessData(history, cancel, nullptr);
    // The outside folder holds two good activities; a count of 0 shows that the receive goes by
    // the same rule as the listing.
    EXPECT_EQ(history.CountActivities(), 0u);
}

TEST(ReceiveFitnessData, SkipsTheCapabilitiesFileAndMatchesNamesInAnyCase)
{
    const FitUnit_t unit;
    fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
    fit::testing::WriteFitFile(unit.folder / "Velmor" / "Activities" / "b.fit", MakeFitRun(At(900), 60, 60));
    // A proper run under the name of the capabilities file: the name decides that it is skipped,
    // not the content.
    fit::testing::WriteFitFile(unit.folder / "Velmor" / "Activities" / "DeviceCapabilities.FIT",
                               MakeFitRun(At(1800), 60, 60));
    // An empty file with another extension, which the listing must leave out before anything tries
    // to decode it.
    fit::testing::WriteFitFile(unit.folder / "Velmor" / "Activities" / "notes.txt", {});
    const VelmorMassStorage_t device = unit.MakeDevice();
    const thr::CancelRequestedFunctor_t cancel;
    const auto paths = device.FindFitFilesOfType(4, cancel);
    // Of the four files in the folder two remain, in the order of their names.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].ends_with(L"/Velmor/Activities/A1.FIT"));
    EXPECT_TRUE(paths[1].ends_with(L"/Velmor/Activities/b.fit"));
    // NoFitType asks for no type at all and gets an empty list, not every file.
    EXPECT_TRUE(device.FindFitFilesOfType(NoFitType, cancel).empty());
    // A file that went away between the listing and the reading, as when the unit is pulled out.
    EXPECT_THROW(device.ReadFitFile(unit.Root() + L"Velmor/Activities/gone.fit"), glo::CommunicationsError_t);
}

TEST(ReceiveFitnessData, GivesNothingWithoutAnActivityCapabilityAndStopsOnACancel)
{
    const FitUnit_t unit;
    fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
    VelmorMassStorage_t device = unit.MakeDevice();
    thr::CancelRequestedFunctor_t cancel;
    // The request is made before the receive begins, so the receive has to look at it even with a
    // single small file to read.
    cancel.RequestCancel();
    fdb::History_t history;
    EXPECT_THROW(device.ReceiveFitnessData(history, cancel, nullptr), glo::Terminate_t);

    // A proper FIT file without messages replaces the one that FitUnit_t wrote. It grants no file
    // type, so A1.FIT is not read although it still lies in its folder. The same device object
    // takes this up at its next receive.
    fit::testing::WriteFitFile(unit.folder / "Velmor" / "DeviceCapabilities.fit", FileBuilder_t{}.Build());
    // Without the reset the second receive would end in Terminate_t again and the history would be
    // empty for the wrong reason.
    cancel.Reset();
    device.ReceiveFitnessData(history, cancel, nullptr);
    EXPECT_TRUE(history.IsEmpty());
}

TEST(ReceiveFitnessData, ReadsOnlyRegularFilesAndTakesACapabilitiesFileThatIsNoneAsDamaged)
{
    namespace fs = std::filesystem;
    // Opening a FIFO for reading normally waits until someone writes to it, which nobody does
    // here. The failed assertion leaves just this lambda.
    const auto fifo = [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); };
    // Each entry puts something that is not a regular file at the path of the capabilities file.
    // The path must be free when the function is called.
    const std::pair<const char*, std::function<void(const fs::path&)>> capabilities[] = {
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
        {"a FIFO", fifo},
        {"a link to an endless device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
    };
    for (const auto& [what, make] : capabilities) {
        SCOPED_TRACE(what);
        // The alarm belongs to a whole process and ends it, so each case gets a process of its own
        // and the other tests go on.
        support::InFreshProcess([&] {
            // A read that waits is ended, and fails the test.
            alarm(20);
            const FitUnit_t unit;
            fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(SampleStart, 600, 300));
            // The activities folder gets the same obstacles: A2 would wait forever and A3 would
            // never end if they were read like files.
            fifo(unit.Activity(2));
            fs::create_symlink("/dev/zero", unit.Activity(3));
            const fs::path path = unit.folder / "Velmor" / "DeviceCapabilities.fit";
            // Takes away the capabilities file that FitUnit_t wrote, to free the path for the
            // object under test.
            fs::remove(path);
            make(path);

            VelmorMassStorage_t device = unit.MakeDevice();
            const thr::CancelRequestedFunctor_t cancel;
            fdb::History_t history;
            Progress_t progress;
            device.ReceiveFitnessData(history, cancel, &progress);
            // A damaged capabilities file differs from one that grants nothing: here the device
            // falls back on the description and still finds A1.FIT.
            EXPECT_EQ(history.CountActivities(), 1u) << "the description still says where the activities lie";
            EXPECT_EQ(progress.GetCurrent(), progress.GetTotal());
        });
    }
}

TEST(ReceiveFitnessData, TakesTheTimeOffsetFromTheSettingsFileFromProfile49OnAndFromTheCapabilitiesFileBefore)
{
    // A unit that had not found the time counts from a base of its own, which the offset moves.
    constexpr std::uint32_t OwnStart = 1000;
    // The two offsets differ so that the start time of the run tells which file was used.
    constexpr std::uint32_t CapabilitiesOffset = 900'000'000;
    constexpr std::uint32_t SettingsOffset = 950'000'000;
    // 48 is the last profile version that goes by the capabilities file, 49 the first that goes by
    // the settings file.
    for (const std::uint16_t profile : {48, 49}) {
        SCOPED_TRACE(profile);
        const FitUnit_t unit;
        FileBuilder_t capabilities;
        capabilities.SetProfileVersion(profile);
        // Settings must be readable too, or the device would have no leave to open the settings
        // file for its offset.
        for (const fit::FileType_t type : {fit::FileType_t::Settings, fit::FileType_t::Activity})
            capabilities.Add(
                fit::testing::Message_t::FileCapabilities,
                {{fit::testing::file_capabilities::Type, type}, {fit::testing::file_capabilities::Flags, Readable}});
        capabilities.Add(fit::testing::Message_t::DeviceSettings,
                         {{fit::testing::device_settings::UtcOffset, CapabilitiesOffset}});
        // Both files carry an offset in both rounds, so it is the profile version that decides and
        // not the absence of one of them.
        fit::testing::WriteFitFile(unit.folder / "Velmor" / "DeviceCapabilities.fit", capabilities.Build());
        FileBuilder_t settings;
        settings.Add(fit::testing::Message_t::FileId, {{fit::testing::file_id::Type, fit::FileType_t::Settings}});
        settings.Add(fit::testing::Message_t::DeviceSettings,
                     {{fit::testing::device_settings::UtcOffset, SettingsOffset}});
        std::filesystem::create_directories(unit.folder / "Velmor" / "Settings");
        fit::testing::WriteFitFile(unit.folder / "Velmor" / "Settings" / "Settings.fit", settings.Build());
        // FromUnitTime turns the unit's count of 1000 seconds into a time, and the run starts
        // there as if the clock had not been set.
        fit::testing::WriteFitFile(unit.Activity(1), MakeFitRun(*ioa::FromUnitTime(OwnStart), 600, 300));

        VelmorMassStorage_t device = unit.MakeDevice();
        const thr::CancelRequestedFunctor_t cancel;
        fdb::History_t history;
        device.ReceiveFitnessData(history, cancel, nullptr);
        const auto& runs = history.RunsBySport().at(ftx::Sport_t::Running);
        ASSERT_EQ(runs.size(), 1u);
        // For profile 48 the start is 1000 + 900,000,000 = 900,001,000 in unit time, for 49 it is
        // 1000 + 950,000,000 = 950,001,000.
        EXPECT_EQ(runs.begin()->GetStartTime(),
                  ioa::FromUnitTime(OwnStart + (profile < 49 ? CapabilitiesOffset : SettingsOffset)));
    }
}

TEST(ReceiveFitnessData, KeepsTheFolderThatACapabilitiesFileNamesBelowTheRoot)
{
    const FitUnit_t unit;
    // The description names no folder for the unit's own files (type 1): the capabilities file may, but not
    // one outside the unit.
    FileBuilder_t capabilities;
    // The directory climbs two levels from Velmor and so would end outside the unit's folder.
    capabilities.Add(fit::testing::Message_t::FileCapabilities,
                     {{fit::testing::file_capabilities::Type, fit::FileType_t::Device},
                      {fit::testing::file_capabilities::Flags, Readable},
                      {fit::testing::file_capabilities::Directory, "../../outside"}});
    fit::testing::WriteFitFile(unit.folder / "Velmor" / "DeviceCapabilities.fit", capabilities.Build());
    const VelmorMassStorage_t device = unit.MakeDevice();
    // The refused directory gives way to the default folder FIT below Velmor; the type keeps a
    // location.
    EXPECT_EQ(device.GetFitFileLocation(zdx::FromUnit, 1), unit.Root() + L"Velmor/FIT/*.fit");
}

TEST(ReceiveFitnessData, TheFolderOfATypeIsFitUnlessTheCapabilitiesFileNamesAnother)
{
    // The description names no folder for the unit's own files (type 1).
    struct Case_t {
        const char* what;
        // Unset means that no capabilities file is written. A set value is written into the file
        // as its directory, whatever its length.
        glo::Optional_t<std::string> directory;
        const wchar_t* location;
    };
    for (const auto& [what, directory, location] : {Case_t{"no directory", std::string{}, L"Velmor/FIT/*.fit"},
                                                    Case_t{"a directory", std::string{"Units"}, L"Velmor/Units/*.fit"},
                                                    Case_t{"no capabilities file", {}, L"Velmor/FIT/*.fit"}}) {
        SCOPED_TRACE(what);
        const FitUnit_t unit;
        const std::filesystem::path path = unit.folder / "Velmor" / "DeviceCapabilities.fit";
        // FitUnit_t has already written a capabilities file, which would otherwise answer in the
        // case that wants none.
        std::filesystem::remove(path);
        if (directory) {
            FileBuilder_t capabilities;
            capabilities.Add(fit::testing::Message_t::FileCapabilities,
                             {{fit::testing::file_capabilities::Type, fit::FileType_t::Device},
                              {fit::testing::file_capabilities::Flags, Readable},
                              {fit::testing::file_capabilities::Directory, *directory}});
            fit::testing::WriteFitFile(path, capabilities.Build());
        }
        const VelmorMassStorage_t device = unit.MakeDevice();
        EXPECT_EQ(device.GetFitFileLocation(zdx::FromUnit, 1), unit.Root() + location);
        // The location is the same in both directions, for reading from the unit and for sending
        // to it.
        EXPECT_EQ(device.GetFitFileLocation(zdx::ToUnit, 1), unit.Root() + location);
    }
}

fdb::History_t MakeRun(glo::Time_t start)
{
    // The run goes through the FIT parser, so the KWX tests work with a history like one that a
    // unit delivers.
    return fdb::History_t{fit::MessageParser_t{MakeFitRun(start, 600, 300)}, 0, L"Unit",
                          win::DebugServer_t::Instance()};
}

TEST(ReceiveFitnessData, ReadsEveryKwxHistoryFileOfAUnitWithoutFitActivities)
{
    const KwxUnit_t unit;
    const std::filesystem::path& folder = unit.folder;
    const std::wstring root = unit.Root();
    std::filesystem::create_directories(folder / "Velmor" / "History");
    kwx::WriteActivitiesFile(root + L"Velmor/History/Spring.kwx", MakeRun(SampleStart));
    fdb::History_t two = MakeRun(At(86'400));
    // Two runs in one file, a day apart, so that the count of activities differs from the count of
    // files.
    two.Append(MakeRun(At(2 * 86'400)));
    // The extension in capitals checks that KWX files are matched in any case as well.
    kwx::WriteActivitiesFile(root + L"Velmor/History/Summer.KWX", two);
    support::WriteFile(folder / "Velmor" / "History" / "Broken.kwx", "<not");
    // A lap time that no clock can count passes the file over, and only it.
    std::string endless = support::ReadFile(folder / "Velmor" / "History" / "Spring.kwx");
    // Points just behind the first opening tag. The next line replaces the text up to the
    // following '<', so only the first lap time changes and the file stays well-formed.
    const auto time = endless.find("<TotalTimeSeconds>") + std::string_view{"<TotalTimeSeconds>"}.size();
    endless.replace(time, endless.find('<', time) - time, "NaN");
    support::WriteFile(folder / "Velmor" / "History" / "Endless.kwx", endless);

    VelmorMassStorage_t device = unit.MakeDevice();
    ASSERT_FALSE(device.HasCapability(zdx::CapFitHistory));
    thr::CancelRequestedFunctor_t cancel;
    // The history starts with one run of its own. If it were kept, the count below would be 4 and
    // not 3.
    fdb::History_t history = MakeRun(At(9 * 86'400));
    device.ReceiveFitnessData(history, cancel, nullptr);
    // Spring gives 1 and Summer 2; Broken and Endless give nothing.
    EXPECT_EQ(history.CountActivities(), 3u) << "what the collection held is dropped";

    cancel.RequestCancel();
    EXPECT_THROW(device.ReceiveFitnessData(history, cancel, nullptr), glo::Terminate_t);
    // The 3 activities of the receive before are gone: the history is emptied before the cancel
    // takes effect.
    EXPECT_TRUE(history.IsEmpty());
}

TEST(ReceiveFitnessData, AUnitThatNamesNoHistoryFilesShowsItsPhaseWithNothingToRead)
{
    UnitFolder_t unit;
    std::string description = devicexml::testing::KwxUnitDescription();
    // Renaming the first place where the data type is named leaves a description that is otherwise
    // unchanged but offers no history.
    description.replace(description.find("FitnessHistory"), std::string_view{"FitnessHistory"}.size(), "Other");
    devicexml::testing::WriteUnit(unit.Root(), description);
    VelmorMassStorage_t device = unit.MakeDevice();
    fdb::History_t history = MakeRun(SampleStart);
    Progress_t progress;
    // A phase and a total left over from an earlier step. Both must be replaced, or the dialog
    // would go on showing courses with 5 to come.
    progress.SetPhase(ftx::Phase_t::ReceivingCourses, 5);
    device.ReceiveFitnessData(history, thr::CancelRequestedFunctor_t{}, &progress);
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ(progress.GetPhase(), ftx::Phase_t::ReceivingRuns);
    // With a total of 0 the phase has nothing to count, but it is still announced.
    EXPECT_EQ(progress.GetTotal(), 0u);
}

TEST(ReceiveFitnessData, PassesOverAKwxFileLargerThanAnyUnitWritesAndTakesTheOthers)
{
    const KwxUnit_t unit;
    const std::filesystem::path& folder = unit.folder;
    const std::wstring root = unit.Root();
    for (const char* kind : {"History", "Courses"}) {
        // A start that reads as KWX, and then hundreds of megabytes, sparse here so that they cost the disk nothing.
        const std::filesystem::path huge =
            support::WriteFile(folder / "Velmor" / kind / "Huge.kwx", "<?xml version='1.0'?>\n<KorrimoDatabase>");
        // 300 << 20 is 314,572,800 bytes. The text above stays at the start and the rest reads as
        // zeros.
        std::filesystem::resize_file(huge, std::uint64_t{300} << 20);
    }
    kwx::WriteActivitiesFile(root + L"Velmor/History/Spring.kwx", MakeRun(SampleStart));
    kwx::WriteCoursesFile(root + L"Velmor/Courses/Hills.kwx", fdb::testing::MakeSampleCourses({L"Hill Loop"}));
    kwx::WriteCoursesFile(root + L"Velmor/Courses/Lake.kwx", fdb::testing::MakeSampleCourses({L"Lake Loop"}));

    VelmorMassStorage_t device = unit.MakeDevice();
    const thr::CancelRequestedFunctor_t cancel;
    fdb::History_t history;
    Progress_t progress;
    device.ReceiveFitnessData(history, cancel, &progress);
    EXPECT_EQ(history.CountActivities(), 1u);
    // Huge and Spring are both counted, although one activity came in.
    EXPECT_EQ(progress.GetCurrent(), 2u);
    fdb::CourseData_t courses;
    device.ReceiveCourses(courses, cancel, nullptr);
    // Courses go by the same size rule: Huge.kwx is passed over and both files after it in the
    // folder are still read.
    EXPECT_EQ(courses.GetNames(), (fdb::CourseData_t::Names_t{L"Hill Loop", L"Lake Loop"}));
}

} // namespace
} // namespace fdx
