/*
 * Checks how progress is counted, described and passed between threads. The first tests drive a
 * progress object directly and look at its limits, its change event and the wording of the time
 * left. The last one sends a worker's reports through a proxy and an adapter and reads the result
 * on the thread that runs the adapter.
 */
#include "thr/Progress.h"

#include "glo/Exception.h"
#include "glo/TimeSpan.h"
#include "thr/ProgressReporter.h"
#include "thr/Thread.h"

#include <gtest/gtest.h>

namespace thr {
namespace {

using namespace std::chrono_literals;

enum class Phase_t { Idle, Copying };

TEST(Progress, NeverPassesItsTotal)
{
    Progress_t progress{10, 15};
    // A current of 15 against a total of 10 reads as 10, and asking for a total of 5 cannot push
    // the total below that.
    progress.SetTotal(5);
    EXPECT_EQ(progress.GetCurrent(), 10u);
    EXPECT_EQ(progress.GetTotal(), 10u);

    progress.SetCurrent(8);
    // In 32 bits 8 + 0xFFFFFFFF wraps to 7, so a plain sum would move the count backwards instead
    // of stopping it at 10.
    progress.Advance(0xFFFFFFFF);
    EXPECT_EQ(progress.GetCurrent(), 10u);

    EXPECT_EQ(Progress_t{}.GetPercent(), 0);
    EXPECT_EQ(Progress_t(8, 1).GetPercentRounded(), 13);
}

TEST(Progress, NewPhaseStartsFromZeroAndSignalsOnce)
{
    PhasedProgress_t<Phase_t> progress{100, Phase_t::Idle, 80};
    progress.SetPhase(Phase_t::Copying, 5);
    EXPECT_EQ(progress.GetCurrent(), 0u);
    EXPECT_EQ(progress.GetTotal(), 5u);
    EXPECT_TRUE(progress.GetChangeEvent().Wait(0ms));
    // The wait above took the phase change's signal, so the next look would succeed only if
    // Advance signalled too.
    progress.Advance(1);
    EXPECT_FALSE(progress.GetChangeEvent().Wait(0ms));
}

TEST(Progress, RemainingTimeFollowsThePaceSoFar)
{
    // 60 s for 25 percent leave 60 * 75 / 25 = 180 s; at 0 percent there is no pace to reckon
    // from.
    EXPECT_EQ(DescribeRemainingTime(60s, 25), L"3 minute(s)") << "180 s";
    EXPECT_EQ(DescribeRemainingTime(60s, 0), L"0 second(s)");
    const struct {
        std::chrono::milliseconds remaining;
        const wchar_t* text;
    } cases[] = {
        {59s, L"59 second(s)"},
        {60s, L"1 minute(s)"},
        {61s, L"2 minute(s)"},
        {150s, L"3 minute(s)"},
        {3540s, L"59 minute(s)"},
        {3541s, L"1 hour(s), 0 minute(s)"},
        {3600s, L"1 hour(s), 0 minute(s)"},
        {3660s, L"1 hour(s), 1 minute(s)"},
        {3661s, L"1 hour(s), 2 minute(s)"},
        // Past 2^32 ms the estimate stays at its longest rather than wrapping round to some 247 hours.
        {std::chrono::hours{24 * 60}, L"1193 hour(s), 3 minute(s)"},
    };
    // At 50 percent the time left equals the time spent, so the first column is both. Minutes
    // round up: 3541 s is just over 59 minutes, becomes 60 and so reads as 1 hour, 0 minutes.
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(DescribeRemainingTime(remaining, 50), text) << remaining.count();
}

TEST(Progress, ReportsOfAWorkerReachTheShowingThread)
{
    PhasedProgress_t<Phase_t> shown;
    ProgressReporterAdapterRef_t<Phase_t> reporter{shown};
    // Declared last, the worker is destroyed first, before the reporter and the progress that its
    // reports go to. The lambda is mutable so that it can move the address out of its capture.
    const win::WorkerThread_t worker{[address =
                                          AddressOf<ProgressReporterIntf_t>(reporter)](const win::Event_t&) mutable {
        ProgressReporterAdapterProxy_t<Phase_t> progress{glo::MakeSmart<ProgressReporterProxy_t>(std::move(address))};
        progress.SetPhase(Phase_t::Copying, 10);
        progress.SetTotal(1000);
        progress.SetCurrent(progress.GetTotal() / 2);
        progress.Advance(7);
        EXPECT_THROW(progress.GetPercentRounded(), glo::Assert_t);
    }};
    // The checks below follow without a join, so Run must not return before the last report has
    // arrived: 1000 / 2 + 7 = 507.
    reporter.Run();
    EXPECT_EQ(shown.GetPhase(), Phase_t::Copying);
    EXPECT_EQ(shown.GetCurrent(), 507u);
}

} // namespace
} // namespace thr
