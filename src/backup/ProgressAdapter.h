#pragma once

#include "backup/Strings.h"
#include "glo/Optional.h"
#include "glo/win/ResourceString.h"
#include "glo/win/StopWatch.h"
#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"
#include "tui/Strings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace ko {

/// What a progress dialog shows for one phase of a run.
struct PhaseTexts_t {
    enum class Kind_t { Running, Completed, Failed };

    Kind_t kind = Kind_t::Running;
    /// The first line: what is going on, or how the run ended.
    win::String_t heading;
    /// The second line, while running; none hides it.
    glo::Optional_t<win::String_t> status;
};

/// Shows the phased progress of an account worker in a progress dialog, on the user-interface thread. A new phase's
/// heading and the end are drawn at once; the bar and the percentage below 100 at most once an interval since the
/// last time they were drawn or the adapter began, however often the worker counts, also across a change of phase.
template <class Phase, int PhaseCount>
class ProgressAdapter_t : public thr::PhasedProgress_t<Phase> {
public:
    using Table_t = std::array<PhaseTexts_t, PhaseCount>;

    static constexpr std::uint32_t RefreshMilliseconds = 500;
    /// The remaining time is guessed only after this much of a phase.
    static constexpr std::chrono::milliseconds EstimateAfter{5000};

    /// `finishesDialog`: an end also turns the dialog's Abort into OK.
    ProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, const Table_t& table, bool finishesDialog, Phase first = Phase{},
                      std::uint32_t interval = RefreshMilliseconds)
        : thr::PhasedProgress_t<Phase>{0, first},
          dialog_{dialog},
          table_{table},
          finishesDialog_{finishesDialog},
          interval_{interval}
    {
        dialog_.ShowProgressBar();
        dialog_.EnableCancel();
        for (const char* line : {tui::controls::Heading, tui::controls::Status, tui::controls::Detail})
            dialog_.SetControlText(line, {});
        const auto lock = this->Lock();
        ShowPhase(first);
        stopWatch_.Start();
    }

    bool HasEnded() const { return table_[Index(this->GetPhase())].kind != PhaseTexts_t::Kind_t::Running; }

protected:
    void OnChanged() override
    {
        const Phase phase = this->GetPhase();
        if (this->GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
            this->GetChangeEvent().Reset();
            ShowPhase(phase);
        }
        if (table_[Index(phase)].kind == PhaseTexts_t::Kind_t::Running)
            ShowProgress();
        else
            ShowEnd(phase);
    }

private:
    static std::size_t Index(Phase phase)
    {
        const auto index = static_cast<std::size_t>(phase);
        glo::Assert(index < PhaseCount);
        return index;
    }

    void ShowPhase(Phase phase)
    {
        const PhaseTexts_t& texts = table_[Index(phase)];
        if (texts.kind != PhaseTexts_t::Kind_t::Running)
            return;
        // The running display is drawn whole, bar and lines shown, not only its two texts: a running phase then looks
        // the same whatever was on show before it. Where the phases only go forward, as in a merge, this shows what
        // is shown already.
        dialog_.StopIndefinite();
        dialog_.ShowProgressBar();
        dialog_.ShowControl(tui::controls::Heading, true);
        dialog_.ShowControl(tui::controls::Status, texts.status.IsPresent());
        dialog_.ShowControl(tui::controls::Detail, true);
        dialog_.SetControlText(tui::controls::Heading, win::ResourceString_t{texts.heading}.GetText());
        if (texts.status)
            dialog_.SetControlText(tui::controls::Status, win::ResourceString_t{*texts.status}.GetText());
    }

    void ShowProgress()
    {
        const int percent = this->GetPercentRounded();
        if (percent < 100 && stopWatch_.GetElapsed() < interval_)
            return;
        dialog_.SetPosition(percent);
        const std::wstring number = std::to_wstring(percent);
        const std::wstring text = percent > 0 && this->GetPhaseElapsed() > EstimateAfter
                                      ? win::ResourceString_t{tui::strings::PercentCompleteRemaining}.Format(
                                            {number, this->GetRemainingTimeText()})
                                      : win::ResourceString_t{tui::strings::PercentComplete}.Format(number);
        dialog_.SetControlText(tui::controls::Detail, text);
        stopWatch_.Start();
    }

    void ShowEnd(Phase phase)
    {
        const PhaseTexts_t& texts = table_[Index(phase)];
        dialog_.ShowControl(tui::controls::Status, false);
        // After a failure the third line stays, to carry the reason when one is known (below); with none, as for a
        // merge, it is shown empty.
        dialog_.ShowControl(tui::controls::Detail, texts.kind == PhaseTexts_t::Kind_t::Failed);
        dialog_.ShowControl(tui::controls::Heading, true);
        dialog_.SetControlText(tui::controls::Heading, win::ResourceString_t{texts.heading}.GetText());
        if (texts.kind == PhaseTexts_t::Kind_t::Failed) {
            dialog_.StopIndefinite();
            dialog_.SetControlText(tui::controls::Detail, detailOnFailure_);
        }
        dialog_.HideProgressBar();
        if (finishesDialog_)
            dialog_.ShowFinished();
    }

public:
    /// The line under a failure's heading, which says why when that is known: a file that is no backup, an account that
    /// has gone and a full disk would otherwise all read only "Not Completed", and the user could not tell what to
    /// change. Empty, as for every merge, leaves the line empty.
    void SetFailureDetail(std::wstring detail) { detailOnFailure_ = std::move(detail); }

private:
    tui::ProgressDlgIntf_t& dialog_;
    const Table_t& table_;
    bool finishesDialog_;
    std::uint32_t interval_;
    win::StopWatch_t stopWatch_;
    std::wstring detailOnFailure_;
};

} // namespace ko
