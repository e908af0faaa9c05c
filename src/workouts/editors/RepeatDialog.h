#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "workouts/editors/DurationDialog.h"
#include "workouts/editors/ObjectComboBox.h"
#include "workouts/editors/StepDialog.h"

#include <QLabel>
#include <QRadioButton>

namespace ko {

/// The editor of a repeat's own settings: a count of 2 to 99, or a duration to go on until. Its steps are items of
/// the tree with editors of their own. The duration stays on show, greyed, while the repeat goes by count.
class RepeatDialog_t final : public StepDialog_t {
public:
    static constexpr int MinimumCount = 2;
    static constexpr int MaximumCount = 99;

    explicit RepeatDialog_t(const fdb::RepeatStep_t& step);

    std::wstring GetDescription() override;
    glo::AutoPtr_t<fdb::Step_t> CreateStep() override;
    bool IsRepeat() const override { return true; }

private:
    void FillDurationCombo(const fdb::RepeatStep_t& step);
    void OnDurationChanged();
    void OnRepeatKindChanged();
    std::uint8_t ReadCount() const;

    bool byCount_ = true;
    std::wstring durationKind_;
    DurationDialog_t* duration_ = nullptr; ///< A child; replaced, never deleted in its own handler.

    afx::Ctrl_t<QRadioButton> countChoice_;
    afx::Ctrl_t<QLabel> countLabel_;
    afx::EditCtrl_t count_;
    afx::Ctrl_t<QRadioButton> untilChoice_;
    afx::Ctrl_t<QLabel> durationLabel_;
    ObjectComboBox_t<fdb::Duration_t> durations_;
    QWidget durationHolder_;
};

} // namespace ko
