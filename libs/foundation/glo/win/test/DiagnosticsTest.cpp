/*
 * Checks the debug log and its traces, the stop watch, version texts, dump names and the
 * description of faults. The log tests write through short-lived objects and then compare the file
 * that MakeFilePath names. Tests of state that is set up once in a process do their work in a
 * death-test child, and the parent reads the file that the child left, so both must arrive at the
 * same path.
 */
#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/MiniDump.h"
#include "glo/win/Path.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"
#include "glo/win/StructuredException.h"
#include "glo/win/VersionInfo.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <sys/mman.h>
#include <sys/resource.h>

namespace win {
namespace {

using ::testing::ContainsRegex;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;
using ::testing::StartsWith;

// The date keeps the two spaces before a one-digit day, as the dump names below show them as two
// hyphens.
VersionInfo_t MakeVersion(std::wstring buildType, std::wstring builder)
{
    return VersionInfo_t{{.productName = L"My Tool",
                          .fileVersion = {2, 4, 1, 0},
                          .buildDate = L"Mar  8 2009",
                          .builder = std::move(builder),
                          .buildType = std::move(buildType),
                          .revision = L"r:7"}};
}

TEST(DebugLog, StampsEachLineOnce)
{
    const glo::FixedClock_t clock{glo::Time_t{2009, 3, 8, 17, 4, 5}};
    // The temporary log is destroyed at the end of the statement, before the file is read. A stamp
    // belongs to a line and not to an insertion: the three pieces from "é " to the line break
    // share one.
    DebugServer_t{L"Link", true} << "first\n" << L"é " << 12 << '\n' << "last";
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(DebugServer_t::MakeFilePath(L"Link"))),
              "17:04:05: 3/8/2009***************** New Run ****************************\n"
              "first\n17:04:05: é 12\n17:04:05: last");

    DebugServer_t{L"Quiet", false} << "unseen\n";
    EXPECT_FALSE(IsFile(DebugServer_t::MakeFilePath(L"Quiet")));
}

TEST(StopWatch, HoldsWhatItMeasuredUntilStartedAgain)
{
    StopWatch_t watch;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    watch.Stop();
    const std::uint32_t measured = watch.GetElapsed();
    // The bound lies below the 40 ms slept, which leaves room for a coarse timer.
    EXPECT_GE(measured, 30u);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(watch.GetElapsed(), measured);
    watch.Start();
    EXPECT_LT(watch.GetElapsed(), measured);
    EXPECT_TRUE(watch.IsRunning());
}

TEST(DebugLog, ATraceWritesItsStartAndItsEndWithTheTimeTaken)
{
    const glo::FixedClock_t clock{glo::Time_t{2009, 3, 8, 17, 4, 5}};
    {
        DebugServer_t log{L"Trace", true};
        {
            const ScopedTrace_t trace{"Start Load\n", "End Load: Elapsed Time: ", " ms\n", log};
            log << "working\n";
        }
        ScopedTrace_t found{"Start Find\n", "End Find: Elapsed Time: ", " ms\n", log};
        // End writes the closing line at once with texts of its own, and the destructor must then
        // add nothing. The six line breaks counted below are the banner, two starts, "working" and
        // two ends.
        found.End(" ms, Points: ", 3, "\n");
    }
    const std::string text = support::ReadFile(win::ToFilesystemPath(DebugServer_t::MakeFilePath(L"Trace")));
    EXPECT_NE(text.find("Start Load\n17:04:05: working\n17:04:05: End Load: Elapsed Time: "), text.npos);
    EXPECT_NE(text.find(" ms\n17:04:05: Start Find\n17:04:05: End Find: Elapsed Time: "), text.npos);
    EXPECT_TRUE(text.ends_with(" ms, Points: 3\n")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << "each end is written once";

    DebugServer_t quiet{L"QuietTrace", false};
    {
        ScopedTrace_t trace{"Start\n", "End: ", " ms\n", quiet};
        // The function that composes the texts throws when called, so this line fails the test if
        // a trace composes them for a log that is off.
        const ScopedTrace_t composed{[]() -> TraceTexts_t { throw std::logic_error{"composed while off"}; }, " ms\n",
                                     quiet};
        trace.Step("Step: ");
        EXPECT_EQ(trace.GetElapsed(), 0u) << "a trace of a log that is off times nothing";
        trace.EndAs("Other End: ");
    }
    EXPECT_FALSE(IsFile(DebugServer_t::MakeFilePath(L"QuietTrace")));
}

TEST(DebugLog, ATraceTimesItsStepsAndEndsAsItsOutcomeSays)
{
    const glo::FixedClock_t clock{glo::Time_t{2009, 3, 8, 17, 4, 5}};
    {
        DebugServer_t log{L"Steps", true};
        {
            ScopedTrace_t trace{[] { return TraceTexts_t{"Start Load #7\n", "End Load #7: "}; }, "\n", log};
            trace.Step("Read: ");
            trace.Step("Checked: ");
        }
        {
            ScopedTrace_t missing{"Start Find\n", "Found: ", " ms\n", log};
            missing.EndAs("Not Found: ");
        }
        {
            ScopedTrace_t dismissed{"Start Copy", "Copied: ", " ms\n", log};
            // Dismiss drops the closing line. The start text has no line break, so the next
            // insertion continues it on the same line without a new stamp.
            dismissed.Dismiss();
            log << " to the card\n";
        }
        try {
            // With empty start and end texts this trace writes nothing, as no step is taken. The
            // one after it still writes its end while the exception unwinds the scope.
            const ScopedTrace_t stepsOnly{{}, {}, " ms\n", log};
            const ScopedTrace_t failing{"Start Save\n", "End Save: ", " ms\n", log};
            throw std::runtime_error{"full"};
        } catch (const std::runtime_error&) {
        }
    }
    std::string text = support::ReadFile(win::ToFilesystemPath(DebugServer_t::MakeFilePath(L"Steps")));
    // Elapsed times vary from run to run, so all digits go before the comparison: the stamp
    // "17:04:05: " becomes "::: " and "#7" becomes "#".
    for (const char digit : "0123456789")
        std::erase(text, digit);
    EXPECT_TRUE(text.ends_with("Start Load #\n::: Read: \n::: Checked: \n::: End Load #: \n"
                               "::: Start Find\n::: Not Found:  ms\n"
                               "::: Start Copy to the card\n"
                               "::: Start Save\n::: End Save:  ms\n"))
        << text;
}

/// The log reads its switch, and the fault handler is installed, only once in a process.
class FreshProcess : public ::testing::Test {
protected:
    // In this style the child runs the test program anew instead of continuing from a fork, so
    // state that is set once in a process starts unset there.
    FreshProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void RaiseWithLogOn()
    {
        const auto config = support::MakeFolder();
        support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
        // The variable must name the folder with the settings before the exception is made,
        // because making it is what first asks the log for its switch.
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
        const glo::Exception_t original{L"Ж", "7"};
        // The copy is the point: it must leave the log alone.
        const glo::Exception_t copy = original; // NOLINT(performance-unnecessary-copy-initialization)
        // Ends the child without destructors or exit handlers, so whatever the parent finds in the
        // log was written before this point.
        std::_Exit(0);
    }
};

TEST_F(FreshProcess, TheLogGetsOneLineForAnExceptionAndNoneForItsCopy)
{
    EXPECT_EXIT(RaiseWithLogOn(), ExitedWithCode(0), "");
    // The pattern ties the error line to the end of the banner on one side and to the end of the
    // file on the other, so a second line, from the copy, would not match.
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(DebugServer_t::MakeFilePath({}))),
                ContainsRegex("\\*\nError: [^\n]*DiagnosticsTest.cpp [0-9]+ SubId: 7 Ж\n$"));
}

TEST_F(FreshProcess, TheLogDoesNotHangWhenOpeningItRaises)
{
    const auto raise = [] {
        // /dev/null is no folder, so nothing can be made below it and opening a log there must
        // fail.
        const support::ScopedVariable_t temp{"TMPDIR", "/dev/null/nowhere"};
        const support::ScopedVariable_t cache{"XDG_CACHE_HOME", "/dev/null/nowhere"};
        RaiseWithLogOn();
    };
    EXPECT_EXIT(raise(), ExitedWithCode(0), "");
}

TEST(VersionInfo, OnlyAReleaseHidesItsDetails)
{
    const VersionInfo_t release = MakeVersion(L"Release", L"ann");
    EXPECT_EQ(release.GetVersionText(), L"2.4.1");
    EXPECT_FALSE(release.GetRevision() || release.GetBuilderText() || release.GetBuildDateTimeText());

    const VersionInfo_t internal = MakeVersion(L"Internal", L"ann");
    EXPECT_EQ(internal.GetVersionText(), L"2.4.1.0 Internal");
    EXPECT_EQ(internal.GetBuilderText().Get(), L"(ann)");
    EXPECT_THAT(glo::ToUtf8(VersionInfo_t::Get().GetPartNumber()),
                ::testing::MatchesRegex("[A-Z0-9]{3}-[A-Z0-9]{5}-[A-Z0-9]{2}"));
}

TEST(MiniDump, IsNamedAfterTheBuild)
{
    EXPECT_EQ(MakeMiniDumpName(MakeVersion(L"Release", L"sqa")), L"My-Tool_2.4.1.dmp");
    // Spaces and colons become hyphens. A release by "sqa" gets the short name, another builder
    // adds builder, date and build type, and a build that is no release carries its revision,
    // "r:7" as "r-7", in place of the version.
    EXPECT_EQ(MakeMiniDumpName(MakeVersion(L"Release", L"ann")), L"My-Tool_ann_Mar--8-2009_Release_2.4.1.dmp");
    EXPECT_EQ(MakeMiniDumpName(MakeVersion(L"Beta", L"sqa")), L"My-Tool_sqa_Mar--8-2009_Beta_r-7.dmp");
}

TEST(Fault, IsDescribedByItsKind)
{
    const auto describe = [](const Fault_t& fault) { return std::string{StructuredException_t{fault}.what()}; };
    // The program address is padded to eight digits and serves as the SubId too, while the data
    // address is printed without padding.
    EXPECT_EQ(describe({.signal = SIGSEGV, .programAddress = 0xABC, .dataAddress = 0x10, .isWrite = true}),
              "Write access violation at data address 0x10,\nprogram address 0x00000ABC.\nSubId: 0x00000ABC");
    EXPECT_THAT(describe({.signal = SIGFPE, .cause = FPE_INTDIV}), StartsWith("Integer divide by zero at program"));
    // SIGSYS has no text of its own here and falls back to its number, 31 or 0x1F on x86 and ARM.
    EXPECT_THAT(describe({.signal = SIGSYS}), StartsWith("Exception: 0x1F at program"));
}

TEST(Fault, CarriesTheCallStackWhenTheProgramAsksForOne)
{
    EXPECT_TRUE(StructuredException_t{Fault_t{.signal = SIGSEGV}}.GetReturnAddresses().empty());
    glo::SetReturnAddressCapture(true);
    const StructuredException_t fault{Fault_t{.signal = SIGSEGV}};
    const glo::Assert_t assertion;
    // Capture is a switch for the whole process, so it goes off again before the checks and later
    // tests find it as it was.
    glo::SetReturnAddressCapture(false);
    EXPECT_FALSE(fault.GetReturnAddresses().empty());
    EXPECT_LE(fault.GetReturnAddresses().size(), glo::MaxReturnAddresses);
    EXPECT_FALSE(assertion.GetReturnAddresses().empty()) << "as an assertion does";
}

TEST_F(FreshProcess, AFaultLeavesADumpAndEndsTheProcess)
{
    const auto writeToProtectedPage = [] {
        // Both limits are zero, so the child's death leaves no core file behind.
        const rlimit noCore{};
        setrlimit(RLIMIT_CORE, &noCore);
        InstallStructuredExceptionTranslator();
        *static_cast<volatile char*>(mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
    };
    // The process must die of the original signal after the handler has run. The description is
    // matched against what the child wrote to its standard error.
    EXPECT_EXIT(writeToProtectedPage(), KilledBySignal(SIGSEGV), "access violation at data address");
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(MakeMiniDumpPath())),
                ContainsRegex("access violation.*glo_test"));
}

} // namespace
} // namespace win
