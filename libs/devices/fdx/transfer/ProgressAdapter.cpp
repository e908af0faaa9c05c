/*
 * Turns the phase and count changes of a transfer into calls on the progress dialog. Each change
 * arrives in OnChanged, which applies a newly set phase from a table of looks and then either
 * redraws the percentage or, at Complete, shows the end. The phases also leave a trace in the
 * adapter: the last direction, which picks the closing sentence when none was given, and a flag
 * for each kind that failed. A stopwatch spaces out the percentage, but not the phase lines.
 */
#include "fdx/transfer/ProgressAdapter.h"

#include "fdx/Strings.h"
#include "glo/Assert.h"
#include "glo/Optional.h"
#include "glo/win/ResourceString.h"
#include "tui/Strings.h"

#include <array>
#include <chrono>

namespace fdx {

namespace {

/// The remaining time is guessed only after this much of a phase.
constexpr std::chrono::milliseconds EstimateAfter{5000};

enum class Title_t { Unchanged, Receiving, Sending };

/// What a phase shows: whether the bar starts again, the title, the line, and what becomes of the line under it.
struct PhaseLook_t {
    bool restart = false;
    Title_t title = Title_t::Unchanged;
    // Null only in rows whose phase never reaches the line that dereferences it in OnPhaseChanged.
    const win::String_t* text = nullptr;
    bool clearsSecondLine = false;
    /// The direction that the phase stands for, which names the data when there is no final sentence.
    glo::Optional_t<bool> receiving;
};

// Holds only while Complete is the last enumerator, as the table has one row for each value up to
// it.
constexpr std::size_t PhaseCount = static_cast<std::size_t>(ftx::Phase_t::Complete) + 1;

// The row number is the numeric value of the phase, so the rows must keep the order of the
// enumerators. A phase added without its row would shift the later looks, and a row left out at
// the end would be filled with defaults, whose text is null.
const std::array<PhaseLook_t, PhaseCount>& GetLooks()
{
    using T = Title_t;
    namespace s = strings;
    static const std::array<PhaseLook_t, PhaseCount> looks{{
        {true, T::Unchanged, &s::Initializing},
        {},
        {true, T::Unchanged, &s::ReceivingActivities, true, true},
        {false, T::Unchanged, &s::ReceivingLaps},
        {false, T::Unchanged, &s::ReceivingTracks},
        {true, T::Sending, &s::SendingWorkouts, false, false},
        {true, T::Receiving, &s::ReceivingWorkouts, false, true},
        {false, T::Sending, &s::SendingOccurrences},
        {false, T::Receiving, &s::ReceivingOccurrences},
        {true, T::Sending, &s::SendingCourses, false, false},
        {true, T::Receiving, &s::ReceivingCourses, true, true},
        {false, T::Sending, &s::SendingCourseLaps},
        {false, T::Receiving, &s::ReceivingCourseLaps},
        {false, T::Sending, &s::SendingCourseTracks},
        {false, T::Receiving, &s::ReceivingCourseTracks},
        {false, T::Unchanged, &s::SendingCoursePoints},
        {false, T::Receiving, &s::ReceivingCoursePoints},
        {false, T::Unchanged, &s::ActivitiesFailed},
        {false, T::Unchanged, &s::WorkoutsFailed},
        {false, T::Unchanged, &s::CoursesFailed},
        {false, T::Unchanged, &s::ReceivingWorkoutLimits},
        {false, T::Unchanged, &s::ReceivingCourseLimits},
        {false, T::Unchanged, &s::PreparingWorkouts},
        {false, T::Unchanged, &s::PreparingCourses},
        {true, T::Sending, &s::SendingProfile, false, false},
        {true, T::Receiving, &s::ReceivingProfile, false, true},
        {true, T::Sending, &s::SendingGoals, false, false},
        {true, T::Receiving, &s::ReceivingGoals, false, true},
        {},
    }};
    return looks;
}

} // namespace

// The lock is held around OnChanged because it reads the phase and the count. Called from here,
// OnChanged and OnPhaseChanged are this class's own versions, even when a derived class overrides
// them.
FTXProgressAdapter_t::FTXProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, std::uint32_t interval)
    : dialog_(dialog), interval_(interval)
{
    dialog_.ShowProgressBar();
    dialog_.EnableCancel();
    dialog_.ShowControl(tui::controls::Heading, true);
    dialog_.ShowControl(tui::controls::Detail, true);
    const auto lock = Lock();
    OnChanged();
    if (interval_ != 0)
        stopWatch_.Start();
}

void FTXProgressAdapter_t::OnChanged()
{
    // The zero wait only asks whether a phase was set and does not block. A mere change of the
    // count skips the look and goes straight to the percentage.
    if (GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
        OnPhaseChanged();
        GetChangeEvent().Reset();
    }
    if (GetPhase() == ftx::Phase_t::Complete)
        ShowFinished();
    else
        ShowPercent();
}

// Sets no position itself: ShowPercent, which OnChanged calls next, does so when the interval
// allows it.
void FTXProgressAdapter_t::Restart()
{
    dialog_.StopIndefinite();
    dialog_.ShowProgressBar();
    dialog_.ShowControl(tui::controls::Heading, true);
    dialog_.ShowControl(tui::controls::Detail, true);
}

void FTXProgressAdapter_t::OnPhaseChanged()
{
    const ftx::Phase_t phase = GetPhase();
    const auto index = static_cast<std::size_t>(phase);
    // Row 1 is empty like that of Complete, and its null text would be dereferenced below.
    glo::Assert(index < PhaseCount && index != 1);
    // ShowFinished does all the drawing for this phase, and receiving_ keeps the direction of the
    // phases before it.
    if (phase == ftx::Phase_t::Complete)
        return;
    const PhaseLook_t& look = GetLooks()[index];
    if (look.restart)
        Restart();
    if (look.title != Title_t::Unchanged)
        dialog_.SetTitle(
            win::ResourceString_t{look.title == Title_t::Receiving ? strings::ReceivingData : strings::SendingData}
                .GetText());
    dialog_.SetControlText(tui::controls::Heading, win::ResourceString_t{*look.text}.GetText());
    if (look.clearsSecondLine)
        dialog_.SetControlText(tui::controls::Status, {});
    // Phases without a direction leave the last one standing: SendingCourses sets false, the
    // course laps after it change nothing, and the end then reads DataSent.
    if (look.receiving)
        receiving_ = *look.receiving;

    const bool failed = phase == ftx::Phase_t::ActivityTransferFailed || phase == ftx::Phase_t::WorkoutTransferFailed ||
                        phase == ftx::Phase_t::CourseTransferFailed;
    // The flags only ever go from true to false, so a failure is still known after later phases
    // have succeeded.
    if (phase == ftx::Phase_t::ActivityTransferFailed)
        historyOk_ = false;
    if (phase == ftx::Phase_t::WorkoutTransferFailed)
        workoutsOk_ = false;
    if (phase == ftx::Phase_t::CourseTransferFailed)
        coursesOk_ = false;
    if (failed) {
        dialog_.SetControlText(tui::controls::Status, {});
        dialog_.SetControlText(tui::controls::Detail, {});
    }
}

void FTXProgressAdapter_t::ShowPercent()
{
    const int percent = GetPercentRounded();
    // With an interval of 500, a change 200 ms after the last draw is dropped and one after 600 ms
    // is drawn. From 100 percent on nothing is dropped, or the bar could stop short of its end.
    if (percent < 100 && stopWatch_.IsRunning() && stopWatch_.GetElapsed() < interval_)
        return;
    dialog_.SetPosition(percent);
    const std::wstring number = std::to_wstring(percent);
    static const win::ResourceString_t complete{tui::strings::PercentComplete};
    static const win::ResourceString_t remaining{tui::strings::PercentCompleteRemaining};
    // At 0 percent there is no progress to reckon the remaining time from, so 0 percent after 10
    // seconds shows the number alone, while 12 percent after 6 seconds shows both. Exactly 5000 ms
    // still counts as too early.
    const std::wstring text = percent < 1 || GetPhaseElapsed() <= EstimateAfter
                                  ? complete.Format(number)
                                  : remaining.Format({number, GetRemainingTimeText()});
    dialog_.SetControlText(tui::controls::Detail, text);
    // Reached only after a draw, so dropped changes do not prolong the wait for the next one.
    stopWatch_.Start();
}

void FTXProgressAdapter_t::ShowFinished()
{
    dialog_.SetControlText(tui::controls::Heading, {});
    dialog_.ShowControl(tui::controls::Status, false);
    dialog_.ShowControl(tui::controls::Detail, false);
    dialog_.SetTitle(win::ResourceString_t{strings::TransferComplete}.GetText());
    // The progress dialog has only its three lines and no static of its own for the final sentence, so the
    // first line, emptied above, is shown again and carries it where the user looks first.
    dialog_.ShowControl(tui::controls::Heading, true);
    // A message that was set wins even when it is empty; the direction decides only when none was
    // set.
    dialog_.SetControlText(
        tui::controls::Heading,
        finalMessage_ ? *finalMessage_
                      : win::ResourceString_t{receiving_ ? strings::DataReceived : strings::DataSent}.GetText());
    dialog_.ShowFinished();
}

} // namespace fdx
