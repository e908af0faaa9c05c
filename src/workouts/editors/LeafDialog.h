#pragma once

#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "fdb/profile/UserProfileData.h"
#include "ftx/Sport.h"
#include "workouts/editors/DurationDialog.h"
#include "workouts/editors/ObjectComboBox.h"
#include "workouts/editors/StepDialog.h"
#include "workouts/editors/TargetDialog.h"

#include <QLabel>

namespace ko {

/// The editor of an ordinary step: what ends it, what to keep within, whether it is a rest, and an optional name.
/// Every kind of duration and target keeps its own values while the user tries another.
class LeafDialog_t final : public StepDialog_t {
public:
    static constexpr int NameLimit = 15;

    /// The profile is copied, for the zones of a speed target.
    LeafDialog_t(const fdb::LeafStep_t& step, const fdb::UserProfileData_t& profile, ftx::Sport_t sport);

    std::wstring GetDescription() override;
    /// What the step does, its custom name aside.
    std::wstring GetActionDescription();
    glo::AutoPtr_t<fdb::Step_t> CreateStep() override;
    bool IsRepeat() const override { return false; }

private:
    void FillDurationCombo(const fdb::LeafStep_t& step);
    void FillTargetCombo(const fdb::LeafStep_t& step);
    void OnDurationChanged();
    void OnTargetChanged();
    void OnCustomNameChanged();
    bool HasCustomName() const { return customNameChoice_.currentIndex() == 0; }

    std::wstring durationKind_;
    DurationDialog_t* duration_ = nullptr; ///< A child; replaced, never deleted in its own handler.
    std::wstring targetKind_;
    TargetDialog_t* target_ = nullptr;
    fdb::UserProfileData_t profile_;
    ftx::Sport_t sport_;

    ObjectComboBox_t<fdb::Duration_t> durations_;
    QWidget durationHolder_;
    ObjectComboBox_t<fdb::Target_t> targets_;
    QWidget targetHolder_;
    afx::ComboBox_t<bool> resting_;
    afx::ComboBox_t<bool> customNameChoice_;
    afx::Ctrl_t<QLabel> customNameLabel_;
    afx::EditCtrlMB_t customName_;
};

/// The durations that a step may end with, in the order the editors offer them; the last is the lap button.
std::vector<glo::AutoPtr_t<fdb::Duration_t>> MakeDefaultDurations();

/// After a choice in the combo: the values of the editor shown so far go back into the entry of its kind, and the
/// editor of the kind chosen takes its place in `holder`. `kind` and `editor` are those of the editor shown.
void ShowChosenDuration(ObjectComboBox_t<fdb::Duration_t>& durations, std::wstring& kind, DurationDialog_t*& editor,
                        QWidget& holder);

} // namespace ko
