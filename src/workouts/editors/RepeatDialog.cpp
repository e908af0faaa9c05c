/*
 * Edits how a repeat ends, by a count or by a duration, with both halves on one form. A flag taken
 * from the radio buttons decides which half is enabled and which one the description and the new
 * step follow. In the step itself, an open duration stands for repeating by count: filling the
 * combo reads it that way and CreateStep writes it back. A duration editor exists in both modes,
 * so the combo must be filled before the controls are first enabled or greyed.
 */
#include "workouts/editors/RepeatDialog.h"

#include "fdb/workout/StepDescription.h"
#include "glo/Assert.h"
#include "workouts/Strings.h"
#include "workouts/editors/LeafDialog.h"
#include "workouts/editors/Placement.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace ko {
namespace {

namespace strings = workouts::strings;

constexpr int CountDigits = 4;

} // namespace

RepeatDialog_t::RepeatDialog_t(const fdb::RepeatStep_t& step)
    : StepDialog_t("repeatStep"),
      countChoice_("byCount", strings::RepeatByCount),
      countLabel_("countLabel", strings::HowManyRepetitions),
      count_("count", {.fixed = false, .decimals = 0, .minimum = MinimumCount, .maximum = MaximumCount}),
      untilChoice_("untilDuration", strings::RepeatUntil),
      durationLabel_("durationLabel", strings::WhenWillStepEnd),
      durations_("durationKind")
{
    countLabel_.setBuddy(&count_);
    // Digits only: a point or a sign typed here would be shown but not stored, as the count is a whole number.
    count_.setValidator(new QRegularExpressionValidator{QRegularExpression{"[0-9]*"}, &count_});
    afx::SetWidthInDigits(count_, CountDigits);
    SetForm(afx::Column({afx::Group(strings::SelectedRepetition,
                                    afx::Column({countChoice_, afx::Row({countLabel_, count_, afx::Stretch()}),
                                                 untilChoice_, durationLabel_, durations_, durationHolder_})),
                         afx::Stretch()}));

    // A stored count outside the limits is pulled to the nearer one: 1 opens as 2, and 150 as 99.
    count_.SetValue(static_cast<double>(std::clamp<int>(step.GetRepetitions(), MinimumCount, MaximumCount)));
    // Sets the flag and creates the duration editor. The lines below need both, and the buttons
    // must be checked before OnRepeatKindChanged, which reads the flag back from them.
    FillDurationCombo(step);
    countChoice_.setChecked(byCount_);
    untilChoice_.setChecked(!byCount_);
    OnRepeatKindChanged();

    afx::OnChoose(durations_, [this] { OnDurationChanged(); });
    afx::OnClick(countChoice_, [this] { OnRepeatKindChanged(); });
    afx::OnClick(untilChoice_, [this] { OnRepeatKindChanged(); });
}

void RepeatDialog_t::FillDurationCombo(const fdb::RepeatStep_t& step)
{
    auto defaults = MakeDefaultDurations();
    defaults.pop_back(); // The lap button: a count takes its place.
    for (auto& duration : defaults)
        durations_.AddObject(std::move(duration));

    byCount_ = step.GetDuration().GetKind() == fdb::DurationKind_t::Open;
    if (byCount_) {
        // There is no duration to restore, so the first default is shown, greyed, ready for a
        // switch to the other mode.
        durations_.setCurrentIndex(0);
    } else {
        durationKind_ = step.GetDuration().GetTypeName();
        durations_.SetObject(durationKind_, step.GetDuration().Clone());
        const int index = durations_.FindKind(durationKind_);
        glo::Assert(index >= 0);
        durations_.setCurrentIndex(index);
    }
    afx::SetComboDroppedWidth(durations_);
    OnDurationChanged();
}

// An editor made here after a choice needs no greying, since the combo is disabled while the
// repeat goes by count. The first editor gets its state from OnRepeatKindChanged at the end of the
// constructor.
void RepeatDialog_t::OnDurationChanged()
{
    ShowChosenDuration(durations_, durationKind_, duration_, durationHolder_);
}

void RepeatDialog_t::OnRepeatKindChanged()
{
    // The result is a position in this list, so the count button must stay first.
    byCount_ = afx::GetCheckedRadioButton({&countChoice_, &untilChoice_}) == 0;
    count_.setEnabled(byCount_);
    countLabel_.setEnabled(byCount_);
    durations_.setEnabled(!byCount_);
    if (byCount_)
        duration_->DisableControls();
    else
        duration_->EnableControls();
    durationLabel_.setEnabled(!byCount_);
}

std::uint8_t RepeatDialog_t::ReadCount() const
{
    return std::clamp<std::uint8_t>(count_.GetValue<std::uint8_t>(), MinimumCount, MaximumCount);
}

std::wstring RepeatDialog_t::GetDescription()
{
    if (byCount_)
        return fdb::DescribeRepeatCount(ReadCount());
    return duration_->GetRepeatDescription();
}

glo::AutoPtr_t<fdb::Step_t> RepeatDialog_t::CreateStep()
{
    // By count, the duration on show is left out and an open one takes its place. The explicit
    // pointer type gives both branches of the conditional a common type.
    auto condition =
        byCount_ ? glo::AutoPtr_t<fdb::Duration_t>{glo::MakeAuto<fdb::DurationOpen_t>()} : duration_->CreateDuration();
    // The count goes along even when a duration ends the repeat, as the constructor fills the
    // count field in either mode.
    return glo::MakeAuto<fdb::RepeatStep_t>(ReadCount(), std::move(condition));
}

} // namespace ko
