#include "zdx_progress/ProgressAdapter.h"

#include "glo/Exception.h"
#include "zdx/testing/ProgressDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zdx {
namespace {

using namespace std::chrono_literals;
using P = ioa::Phase_t;

using Dialog_t = testing::RecordingProgressDlg_t;

using Adapter_t = testing::AgedAdapter_t<IOAProgressAdapter_t>;

TEST(IOAProgressAdapter, StartsWithoutAPhaseLineAndEndsASendThatGoesStraightToTheEnd)
{
    Dialog_t dialog;
    Adapter_t adapter{dialog, 0, L"Trail 300"};
    EXPECT_EQ(dialog.title, L"Sending To Trail 300");
    EXPECT_TRUE(dialog.bar);
    EXPECT_EQ(dialog.Heading(), L"") << "no phase has begun";
    EXPECT_EQ(dialog.positions, std::vector<int>{0});
    EXPECT_EQ(dialog.Detail(), L"0% complete");

    adapter.SetPhase(P::Finished, 0);
    EXPECT_EQ(dialog.title, L"Transfer Complete");
    EXPECT_EQ(dialog.Heading(), L"");
    EXPECT_EQ(dialog.Status(), L"The data was successfully sent.");
    EXPECT_EQ(dialog.Detail(), L"");
    EXPECT_TRUE(dialog.finished);
}

TEST(IOAProgressAdapter, GivesTheRemainingTimeOnlyOnceAPhaseHasRunFiveSeconds)
{
    Dialog_t dialog;
    Adapter_t adapter{dialog, 1, L"Trail 300"};
    EXPECT_EQ(dialog.title, L"Receiving From Trail 300");
    adapter.SetPhase(P::Waypoints, 10);
    EXPECT_EQ(dialog.Heading(), L"Receiving waypoints...");
    adapter.elapsed = 3s;
    adapter.SetCurrent(4);
    EXPECT_EQ(dialog.positions.back(), 40);
    EXPECT_EQ(dialog.Detail(), L"40% complete");
    adapter.elapsed = 5s;
    adapter.SetCurrent(4);
    EXPECT_EQ(dialog.Detail(), L"40% complete") << "five seconds are not yet more than five";
    adapter.elapsed = 60s;
    adapter.SetCurrent(4);
    EXPECT_EQ(dialog.Detail(), L"40% complete, 2 minute(s) remaining") << "90 s, and a minute begun";

    adapter.elapsed = 60s;
    adapter.SetPhase(P::Routes, 300);
    EXPECT_EQ(dialog.Heading(), L"Receiving routes...");
    adapter.SetCurrent(1);
    EXPECT_EQ(dialog.Detail(), L"0% complete") << "below one percent there is no pace to tell";
}

TEST(IOAProgressAdapter, WaitingAndFinalizingPhasesMakeTheBarIndefinite)
{
    const struct {
        P phase;
        int indefinite;
        const wchar_t* heading;
        const wchar_t* detail;
    } cases[] = {
        {P::WaitingForUnit, 1, L"Transferring user data...", L"(this may take a few minutes)"},
        {P::Finalizing, 1, L"Finalizing transfer...", L"0% complete"},
        {P::FinalizingMapSet, 1, L"Finalizing transfer...", L"0% complete"},
        {P::Closing, 1, L"Finalizing transfer...", L""},
        {P::UserData, 0, L"Transferring user data...", L"0% complete"},
        {P::BuildingMapSet, 0, L"Building map set...", L"0% complete"},
        {P::Photos, 0, L"Transferring geotagged photos...", L"0% complete"},
        {P::Unnamed, 0, L"Sending tracks...", L"0% complete"},
        {P::Delay, 0, L"Sending tracks...", L"0% complete"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.phase));
        Dialog_t dialog;
        Adapter_t adapter{dialog, 0, L"Trail 300"};
        adapter.SetPhase(P::Tracks, 4);
        EXPECT_EQ(dialog.Heading(), L"Sending tracks...");
        adapter.SetCurrent(2);
        adapter.SetPhase(each.phase, 4);
        EXPECT_EQ(dialog.indefinite, each.indefinite);
        EXPECT_EQ(dialog.Heading(), each.heading) << "a phase without a text keeps the line it had";
        EXPECT_EQ(dialog.Detail(), each.detail);
    }
}

TEST(IOAProgressAdapter, AnEraseShowsTheReceivingTextsAndEndsAsAnErase)
{
    Dialog_t dialog;
    dialog.title = L"Erase";
    Adapter_t adapter{dialog, 2, L"Trail 300"};
    EXPECT_EQ(dialog.title, L"Erase") << "an erase keeps its title";
    adapter.SetPhase(P::Waypoints, 1);
    EXPECT_EQ(dialog.Heading(), L"Receiving waypoints...");
    adapter.SetPhase(P::Finished, 0);
    EXPECT_EQ(dialog.title, L"Erase Complete");
    EXPECT_EQ(dialog.Status(), L"The data was successfully erased.");
    EXPECT_TRUE(dialog.finished);
}

TEST(IOAProgressAdapter, AnUnknownModeCannotFinish)
{
    Dialog_t dialog;
    Adapter_t adapter{dialog, 3, L"Trail 300"};
    EXPECT_THROW(adapter.SetPhase(P::Finished, 0), glo::Assert_t);
    EXPECT_FALSE(dialog.finished);
}

} // namespace
} // namespace zdx
