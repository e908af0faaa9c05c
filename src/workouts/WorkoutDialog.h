#pragma once

#include "afx/commands/Command.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/dialog/Dialog.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/Workout.h"
#include "ftx/Sport.h"
#include "workouts/editors/StepDialog.h"

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include <functional>

namespace ko {

/// The editor of one workout: its name, notes, sport and the tree of its steps, with an editor below the tree for
/// the selected step. The tree shows each step as a numbered sentence that follows its editor as the user types.
///
/// The workout is the caller's copy. The dialog writes into it on OK, and also when the sport changes, since the
/// steps' editors are then built anew from it; so a caller that is cancelled must drop its copy. Storing it after
/// OK, with GetSport, is the caller's part too.
class WorkoutDialog_t final : public afx::NoRegDialog_t {
public:
    static constexpr int MaxItems = 20;
    static constexpr int NameLimit = 15;

    /// Whether no other workout of the user has that name; left empty (where no store stands behind the dialog)
    /// every name is free.
    using NameFree_t = std::function<bool(const std::wstring&)>;

    WorkoutDialog_t(fdb::Workout_t& workout, ftx::Sport_t sport, fdb::UserProfileData_t profile, NameFree_t isNameFree,
                    QWidget* owner = nullptr);
    ~WorkoutDialog_t() override;

    /// The sport chosen, after OK.
    ftx::Sport_t GetSport() const { return sport_; }

    /// What the user sees once each thing done has been handled: the caption follows the name, empty repeats go, an
    /// empty workout gets a step, and the sentences and commands are brought up to date.
    void Refresh();

protected:
    void OnInitDialog() override;
    void OnOK() override;
    /// Asks first when the workout was changed.
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// After whatever the user does inside the dialog, once the handlers of it have run.
    void RefreshSoon();

    void LoadWorkout();
    void StoreWorkout();
    void AddStepItem(const fdb::Step_t& step, QTreeWidgetItem* parent);
    QTreeWidgetItem* InsertItem(StepDialog_t* editor, QTreeWidgetItem* parent, int index);
    glo::AutoPtr_t<fdb::Step_t> BuildStep(QTreeWidgetItem& item);
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteAllItems();
    void RemoveEmptyRepeats(QTreeWidgetItem& parent);
    void UpdateItemTexts(QTreeWidgetItem& parent, const std::wstring& prefix);
    void MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index);
    void SelectFirst();
    bool ValidateName();
    /// What the user would lose: the name, notes, sport and the sentence of every step.
    std::wstring DescribeEdits() const;
    /// The steps as the editors would store them now, every field of each.
    fdb::StepList_t BuildSteps();
    bool HasEdits();

    void OnNewStep();
    void OnNewRepeat();
    void OnDeleteStep();
    void OnMoveStepUp();
    void OnMoveStepDown();
    void OnSelChanged();
    void OnSportChanged();

    /// Where a new step goes: beside the selected one, or last at the top.
    std::pair<QTreeWidgetItem*, int> GetInsertPlace() const;
    int CountItems() const;
    QTreeWidgetItem* Selected() const { return tree_.currentItem(); }

    fdb::Workout_t& workout_;
    ftx::Sport_t sport_;
    fdb::UserProfileData_t profile_;
    NameFree_t isNameFree_;
    std::wstring originalName_; ///< A name kept as it was is never checked against the others.

    afx::EditCtrlMB_t name_;
    afx::Ctrl_t<QPlainTextEdit> notes_;
    afx::ComboBox_t<int> sports_;
    afx::DialogToolBar_t stepBar_;
    afx::DialogToolBar_t moveBar_;
    afx::Ctrl_t<QTreeWidget> tree_;
    afx::Ctrl_t<QStackedWidget> editors_; ///< Each item's editor; the selected one on show.
    std::vector<afx::Command_t*> commands_;
    bool refreshPending_ = false;
    std::wstring loaded_;         ///< `DescribeEdits` as the dialog opened.
    fdb::StepList_t loadedSteps_; ///< `BuildSteps` as the dialog opened.
};

} // namespace ko
