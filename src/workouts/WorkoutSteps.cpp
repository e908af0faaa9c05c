/*
 * Renders the steps of the selected workout as numbered, indented HTML paragraphs in a text
 * browser. The view is registered with the document for as long as it lives, and OnUpdate rebuilds
 * title and list from the database's current selection. While hidden it does no work, and
 * showEvent then brings it up to date. The wording of each step comes from the step editors
 * themselves, built for a moment and never shown.
 */
#include "workouts/WorkoutSteps.h"

#include "accounts/Database.h"
#include "afx/core/Text.h"
#include "afx/dialog/Layout.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/step/Step.h"
#include "fds/nodes/Nodes.h"
#include "workouts/Strings.h"
#include "workouts/editors/LeafDialog.h"
#include "workouts/editors/RepeatDialog.h"

#include <QShowEvent>

#include <string>

namespace ko {
namespace {

namespace strings = workouts::strings;

/// What the workout editor would say of the step, and its custom name before it where it has one.
std::wstring DescribeStep(const fdb::Step_t& step, const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
{
    // IsRepeat must agree with the step's real class, as a dynamic_cast of a reference throws
    // std::bad_cast otherwise.
    if (step.IsRepeat())
        return RepeatDialog_t{dynamic_cast<const fdb::RepeatStep_t&>(step)}.GetDescription();
    LeafDialog_t editor{dynamic_cast<const fdb::LeafStep_t&>(step), profile, sport};
    const std::wstring name = editor.GetDescription();
    const std::wstring action = editor.GetActionDescription();
    return name == action ? action : win::ResourceString_t{strings::NamedStep}.Format({name, action});
}

/// A paragraph for each step, those that a repeat repeats indented below it; the number hangs before the text.
void AddSteps(QString& html, const fdb::StepList_t& steps, const std::wstring& prefix, int depth, int indent,
              const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
{
    int index = 0;
    for (const auto& step : steps) {
        // The prefix carries the numbers of the enclosing repeats: below step "2." the first child
        // becomes "2.1.".
        const std::wstring number = prefix + std::to_wstring(++index) + L".";
        // With an indent of 30, depth 0 gives a margin of 30 and a first line pulled back to 0;
        // depth 1 gives 60 and 30, so a child's number starts under its parent's text.
        html += QStringLiteral("<p style='margin-top:0; margin-bottom:2px; margin-left:%1px; text-indent:-%2px'>")
                    .arg(indent * (depth + 1))
                    .arg(indent) +
                afx::Text_t{number + L" " + DescribeStep(*step, profile, sport)}.toHtmlEscaped() +
                QStringLiteral("</p>");
        if (step->IsRepeat())
            AddSteps(html, step->GetSteps(), number, depth + 1, indent, profile, sport);
    }
}

} // namespace

WorkoutSteps_t::WorkoutSteps_t(QWidget* parent) : Guarded_t(parent)
{
    setObjectName("workoutSteps");
    steps_.setObjectName("workoutStepList");
    steps_.setAccessibleName(afx::Text_t{strings::WorkoutStepsTitle});
    steps_.setOpenLinks(false);
    title_.setWordWrap(true);
    afx::LayOut(*this, afx::Column({title_, afx::Grow(steps_)}));
    // Last, once the controls that OnUpdate writes to are set up.
    Document_t::Instance().AddView(*this);
}

WorkoutSteps_t::~WorkoutSteps_t()
{
    // Done before the members go, so that the document keeps no reference to a destroyed view.
    Document_t::Instance().RemoveView(*this);
}

void WorkoutSteps_t::showEvent(QShowEvent* event)
{
    Guarded_t::showEvent(event);
    afx::RunGuarded([this] { OnUpdate(); });
}

void WorkoutSteps_t::OnUpdate()
{
    if (!isVisible())
        return;
    // Cleared before the selection is looked at, so the early return below leaves an empty list
    // under its prompt.
    steps_.clear();
    Database_t& front = Database_t::Instance();
    // With no user open the selection is not asked for; the empty pointer then leads to empty data
    // and the prompt.
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    const fdb::WorkoutData_t data = selected && selected->GetNode()->GetType() == fds::NodeType_t::Workout
                                        ? front.GetWorkoutData(*selected->GetNode())
                                        : fdb::WorkoutData_t{};
    if (data.IsEmpty()) {
        title_.SetText(strings::SelectWorkoutForSteps);
        return;
    }
    const fdb::FitWorkoutData_t& entry = *data.begin();
    title_.SetText(entry.GetWorkout().GetName());
    QString html;
    // As wide as a number of two levels, "2.1.", and a blank.
    const int indent = steps_.fontMetrics().horizontalAdvance(QStringLiteral("0.0. "));
    AddSteps(html, entry.GetWorkout().GetSteps(), {}, 0, indent, front.GetUserProfile(), entry.GetSport());
    steps_.setHtml(html);
}

} // namespace ko
