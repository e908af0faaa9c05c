/*
 * Runs the form for one ordinary step and turns its controls back into a new step. Two combos hold
 * one stored object per kind, and below each combo sits the editor of the kind chosen. On a
 * choice, the shown editor's values go into the entry of its own kind, then a new editor is built
 * from the entry now selected. The kind name kept beside each editor pointer makes this work,
 * because by then the combo already points at the new kind. The constructor lays out the form,
 * fills the combos and connects the handlers last, so an editor of each sort exists before
 * anything asks for a description or a step.
 */
#include "workouts/editors/LeafDialog.h"

#include "fdb/workout/StepDescription.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "mat/Units.h"
#include "workouts/Strings.h"
#include "workouts/editors/Placement.h"

#include <cmath>

namespace ko {
namespace {

namespace strings = workouts::strings;

// Starting values for the kinds that the step does not use. The entry of the step's own kind is
// overwritten with a copy from the step.
constexpr double DefaultSeconds = 300;
constexpr std::uint8_t DefaultHeartRateAbove = 50;
constexpr std::uint8_t DefaultHeartRateBelow = 70;
constexpr std::uint16_t DefaultCalories = 100;
constexpr std::uint16_t DefaultPowerAbove = 50;
constexpr std::uint16_t DefaultPowerBelow = 70;
constexpr float DefaultCadenceLow = 75;
constexpr float DefaultCadenceHigh = 95;

// One entry per kind of target, in the order of the combo. Entries are later found by type name
// and the first match wins, so a second entry with the same name could not be reached.
std::vector<glo::AutoPtr_t<fdb::Target_t>> MakeDefaultTargets()
{
    std::vector<glo::AutoPtr_t<fdb::Target_t>> targets;
    targets.push_back(glo::MakeAuto<fdb::TargetSpeed_t>(1));
    targets.push_back(glo::MakeAuto<fdb::TargetCadence_t>(DefaultCadenceLow, DefaultCadenceHigh));
    targets.push_back(glo::MakeAuto<fdb::TargetHR_t>(1));
    targets.push_back(glo::MakeAuto<fdb::TargetPower_t>(1));
    targets.push_back(glo::MakeAuto<fdb::TargetOpen_t>());
    return targets;
}

} // namespace

std::vector<glo::AutoPtr_t<fdb::Duration_t>> MakeDefaultDurations()
{
    using fdb::HRType_t;
    using fdb::PowerType_t;
    const double oneUnit = mat::Units_t::Get().GetDistanceConverter()->MajorToBase(1.0);
    std::vector<glo::AutoPtr_t<fdb::Duration_t>> durations;
    // The fraction is dropped because this duration takes a whole number. With a major unit of
    // 1609.344 base units, the entry starts at 1609.
    durations.push_back(glo::MakeAuto<fdb::DurationDistance_t>(static_cast<std::uint16_t>(std::trunc(oneUnit))));
    durations.push_back(glo::MakeAuto<fdb::DurationTime_t>(DefaultSeconds));
    durations.push_back(glo::MakeAuto<fdb::DurationHR_t>(true, HRType_t::PercentMax, DefaultHeartRateAbove));
    durations.push_back(glo::MakeAuto<fdb::DurationHR_t>(false, HRType_t::PercentMax, DefaultHeartRateBelow));
    durations.push_back(glo::MakeAuto<fdb::DurationCalories_t>(DefaultCalories));
    durations.push_back(glo::MakeAuto<fdb::DurationPower_t>(true, PowerType_t::PercentFtp, DefaultPowerAbove));
    durations.push_back(glo::MakeAuto<fdb::DurationPower_t>(false, PowerType_t::PercentFtp, DefaultPowerBelow));
    // Must stay last: the repeat editor removes the final entry by position, not by kind.
    durations.push_back(glo::MakeAuto<fdb::DurationOpen_t>());
    return durations;
}

LeafDialog_t::LeafDialog_t(const fdb::LeafStep_t& step, const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
    : StepDialog_t("leafStep"),
      profile_(profile),
      sport_(sport),
      durations_("durationKind"),
      targets_("targetKind"),
      resting_("resting"),
      customNameChoice_("hasCustomName"),
      customNameLabel_("customNameLabel", strings::CustomName),
      customName_("customName", NameLimit)
{
    customNameLabel_.setBuddy(&customName_);
    // The combos and holders go on the form before the fills below, which show an editor in a
    // holder and link its controls into the Tab order after the combo. Qt sets that order only
    // between widgets of one window.
    SetForm(afx::Column(
        {afx::Group(strings::StepDuration, afx::Column({strings::WhenWillStepEnd, durations_, durationHolder_})),
         afx::Group(strings::StepTarget, afx::Column({strings::WhatTarget, targets_, targetHolder_})),
         afx::Group(strings::StepOptions,
                    afx::Form({{strings::IsResting, afx::Row({resting_, afx::Stretch()})},
                               {strings::WantCustomName, afx::Row({customNameChoice_, afx::Stretch()})},
                               {afx::Row({customNameLabel_, afx::Grow(customName_), afx::Stretch()})}})),
         afx::Stretch()}));

    FillDurationCombo(step);
    FillTargetCombo(step);

    resting_.AddItem(strings::Yes, true);
    resting_.AddItem(strings::No, false);
    resting_.Select(step.IsResting());

    // Yes must stay the first entry, as HasCustomName tests for index 0.
    customNameChoice_.AddItem(strings::Yes, true);
    customNameChoice_.AddItem(strings::No, false);
    if (step.GetName())
        afx::SetText(customName_, *step.GetName());
    customNameChoice_.Select(step.GetName().IsPresent());
    // Called by hand because the handler is not connected yet; it brings the label and the field
    // in line with the choice just made.
    OnCustomNameChanged();

    // Connected after everything is filled, so that no selection made above can run a handler
    // early. The fills call theirs directly, once.
    afx::OnChoose(durations_, [this] { OnDurationChanged(); });
    afx::OnChoose(targets_, [this] { OnTargetChanged(); });
    afx::OnChoose(customNameChoice_, [this] { OnCustomNameChanged(); });
}

// Loads the defaults, then puts the step's own duration over the default of its kind. For a step
// of 600 seconds, the time entry at index 1 changes from 300 to 600 and is selected, while the
// others keep their defaults.
void LeafDialog_t::FillDurationCombo(const fdb::LeafStep_t& step)
{
    for (auto& duration : MakeDefaultDurations())
        durations_.AddObject(std::move(duration));
    durationKind_ = step.GetDuration().GetTypeName();
    // The combo owns its objects, so it gets a clone. SetObject asserts when no entry has this
    // kind, so a new kind of duration needs a default as well.
    durations_.SetObject(durationKind_, step.GetDuration().Clone());
    durations_.setCurrentIndex(durations_.FindKind(durationKind_));
    afx::SetComboDroppedWidth(durations_);
    // There is no editor yet, so this call stores nothing back and only creates the first one.
    OnDurationChanged();
}

// Works as FillDurationCombo does: a power target in zone 3 replaces the zone 1 default at index
// 3, and the other kinds keep theirs.
void LeafDialog_t::FillTargetCombo(const fdb::LeafStep_t& step)
{
    for (auto& target : MakeDefaultTargets())
        targets_.AddObject(std::move(target));
    targetKind_ = step.GetTarget().GetTypeName();
    targets_.SetObject(targetKind_, step.GetTarget().Clone());
    targets_.setCurrentIndex(targets_.FindKind(targetKind_));
    afx::SetComboDroppedWidth(targets_);
    OnTargetChanged();
}

void ShowChosenDuration(ObjectComboBox_t<fdb::Duration_t>& durations, std::wstring& kind, DurationDialog_t*& editor,
                        QWidget& holder)
{
    if (editor) {
        editor->hide();
        // Here `kind` still names the kind of the editor shown, while the combo's current index is
        // already the new choice. Storing into the selected entry instead would put, say, a time
        // into the distance entry.
        durations.SetObject(kind, editor->CreateDuration());
    }
    // Fetched only after the store above. If the user picks the same kind again, SetObject has
    // just replaced that very object, and an earlier reference would dangle.
    const fdb::Duration_t& chosen = durations.GetSelectedObject();
    kind = chosen.GetTypeName();
    // `editor` points at the new editor before the old one is let go, and on the first call the
    // old pointer is null, which DeleteLate accepts. The released pointer gets its owner on the
    // next line, when the holder's layout makes the editor a child.
    DeleteLate(std::exchange(editor, DurationDialogFactory::Create(chosen).release()));
    ShowDialogAtPlaceholder(holder, *editor, durations);
}

void LeafDialog_t::OnDurationChanged()
{
    ShowChosenDuration(durations_, durationKind_, duration_, durationHolder_);
}

// Takes the same steps as ShowChosenDuration, in the same order and for the same reasons. It is
// separate because a target's editor also needs the profile and the sport.
void LeafDialog_t::OnTargetChanged()
{
    if (target_) {
        target_->hide();
        targets_.SetObject(targetKind_, target_->CreateTarget());
    }
    const fdb::Target_t& chosen = targets_.GetSelectedObject();
    targetKind_ = chosen.GetTypeName();
    TargetDialog_t* editor = TargetDialogFactory::Create(chosen, profile_, sport_).release();
    DeleteLate(std::exchange(target_, editor));
    ShowDialogAtPlaceholder(targetHolder_, *target_, targets_);
}

void LeafDialog_t::OnCustomNameChanged()
{
    // Only visibility changes, so a name typed earlier is there again when the user goes from No
    // back to Yes.
    customNameLabel_.setVisible(HasCustomName());
    customName_.setVisible(HasCustomName());
}

std::wstring LeafDialog_t::GetDescription()
{
    // With Yes chosen but nothing typed, the tree shows the action sentence rather than a blank
    // line.
    if (HasCustomName() && !customName_.text().isEmpty())
        return afx::GetText(customName_);
    return GetActionDescription();
}

std::wstring LeafDialog_t::GetActionDescription()
{
    glo::Assert(duration_ && target_);
    return fdb::JoinStepDescription(duration_->GetDescription(), target_->GetDescription());
}

glo::AutoPtr_t<fdb::Step_t> LeafDialog_t::CreateStep()
{
    // Stays absent when No is chosen, even if the hidden field still has text.
    glo::Optional_t<std::wstring> name;
    if (HasCustomName())
        name = afx::GetText(customName_);
    glo::Assert(duration_ && target_);
    // Reads the editors on show, not the combo entries: an entry is refreshed only when its kind
    // is left, so the entry of the current kind may hold older values.
    return glo::MakeAuto<fdb::LeafStep_t>(duration_->CreateDuration(), target_->CreateTarget(),
                                          resting_.GetSelected() ? ftx::Intensity_t::Resting : ftx::Intensity_t::Active,
                                          std::move(name));
}

} // namespace ko
