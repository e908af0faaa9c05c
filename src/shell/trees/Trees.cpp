/*
 * Supplies what sets the three navigation trees apart from their base: the root nodes each reads
 * from the account front, the workout commands with their drag format, and the selection of a
 * course point by time. The workout commands run through hooks held in function-local statics,
 * which other code fills and the Has methods query. A command asks its hook first and touches the
 * tree only when the hook reports a result, then ends in UpdateNodeSelect so that the views
 * follow.
 */
#include "accounts/Database.h"
#include "fds/nodes/Nodes.h"
#include "shell/Strings.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/WorkoutPayload.h"

#include "afx/core/Guard.h"
#include "afx/core/Text.h"

#include <QMimeData>

namespace ko {

ActivitiesTree_t::ActivitiesTree_t() : AbstractTree_t("activitiesTree", TreeKind_t::History)
{
    setAccessibleName(afx::Text_t{strings::ActivitiesTreeName});
}

fds::NodeSet_t ActivitiesTree_t::GetRootNodes()
{
    return Database_t::Instance().GetActivityRootNodes();
}

namespace {

bool IsWorkout(const TreeNodePtr_t& node)
{
    return node && node->GetNode()->GetType() == fds::NodeType_t::Workout;
}

} // namespace

WorkoutsTree_t::WorkoutDialog_t& WorkoutsTree_t::WorkoutEditor()
{
    // The hook is made on first use and returned by reference, so whoever sets it and
    // HasWorkoutEditor work on the same object.
    static WorkoutDialog_t hook;
    return hook;
}

WorkoutsTree_t::WorkoutDialog_t& WorkoutsTree_t::WorkoutScheduler()
{
    static WorkoutDialog_t hook;
    return hook;
}

glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t&)>& WorkoutsTree_t::WorkoutDuplicator()
{
    static glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t&)> hook;
    return hook;
}

glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t&)>& WorkoutsTree_t::WorkoutCreator()
{
    static glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t&)> hook;
    return hook;
}

bool WorkoutsTree_t::HasWorkoutEditor()
{
    return static_cast<bool>(WorkoutEditor().Get());
}

bool WorkoutsTree_t::HasWorkoutScheduler()
{
    return static_cast<bool>(WorkoutScheduler().Get());
}

bool WorkoutsTree_t::HasWorkoutDuplicator()
{
    return static_cast<bool>(WorkoutDuplicator().Get());
}

bool WorkoutsTree_t::HasWorkoutCreator()
{
    return static_cast<bool>(WorkoutCreator().Get());
}

void WorkoutsTree_t::NewWorkout()
{
    const auto create = WorkoutCreator().Get();
    if (!create)
        return;
    // The new workout goes beside the selected item: FindContainerNode gives the nearest folder at
    // or above it, or an empty node where there is none, which the hook takes as the section's
    // root.
    if (const TreeNodePtr_t workout = create(FindContainerNode(currentItem()))) {
        ShowImportedNode(workout);
        UpdateNodeSelect();
    }
}

void WorkoutsTree_t::DuplicateWorkout(const TreeNodePtr_t& workout)
{
    const auto duplicate = WorkoutDuplicator().Get();
    if (!IsWorkout(workout) || !duplicate)
        return;
    if (const TreeNodePtr_t copy = duplicate(workout)) {
        ShowImportedNode(copy);
        UpdateNodeSelect();
    }
}

WorkoutsTree_t::WorkoutsTree_t() : AbstractTree_t("workoutsTree", TreeKind_t::Workouts)
{
    setAccessibleName(afx::Text_t{strings::WorkoutsTreeName});
    afx::Connect(*this, &QTreeWidget::itemDoubleClicked, *this, [this](QTreeWidgetItem* item) {
        const TreeItem_t* treeItem = AsTreeItem(item);
        if (IsWorkout(treeItem->GetTreeNode()) && HasWorkoutEditor())
            EditWorkout(treeItem->GetTreeNode());
    });
}

void WorkoutsTree_t::EditWorkout(const TreeNodePtr_t& workout)
{
    const auto edit = WorkoutEditor().Get();
    // The dialog is the last operand, so it runs only for a workout and with an editor set; a
    // cancelled dialog leaves the tree unread.
    if (!IsWorkout(workout) || !edit || !edit(workout))
        return;
    // Only the folder's children need reading when the item is loaded below one; a workout at the
    // top or not loaded takes a read from the root. The expanded nodes are passed along because
    // Refresh folds loaded items that are not named.
    TreeItem_t* item = FindItem(*workout->GetNode());
    if (item && item->parent())
        Refresh(item->parent(), GetExpandedNodes());
    else
        Refresh(nullptr, GetExpandedNodes());
    SelectNode(workout);
    UpdateNodeSelect();
}

void WorkoutsTree_t::ScheduleWorkout(const TreeNodePtr_t& workout)
{
    const auto schedule = WorkoutScheduler().Get();
    if (IsWorkout(workout) && schedule && schedule(workout))
        UpdateNodeSelect();
}

fds::NodeSet_t WorkoutsTree_t::GetRootNodes()
{
    return Database_t::Instance().GetWorkoutRootNodes();
}

QStringList WorkoutsTree_t::mimeTypes() const
{
    return AbstractTree_t::mimeTypes() << WorkoutFormat;
}

QMimeData* WorkoutsTree_t::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QMimeData* data = AbstractTree_t::mimeData(items);
    // The extra format describes a single workout, so a drag of several items or of a folder
    // carries just what the base class wrote.
    if (data && items.size() == 1) {
        const TreeItem_t* item = AsTreeItem(items.front());
        if (item->GetTreeNode()->GetNode()->GetType() == fds::NodeType_t::Workout)
            data->setData(WorkoutFormat, MakeWorkoutPayload(*item->GetTreeNode()->GetNode()).ToBytes());
    }
    return data;
}

void WorkoutsTree_t::startDrag(Qt::DropActions actions)
{
    AbstractTree_t::startDrag(actions | Qt::LinkAction);
}

CoursesTree_t::CoursesTree_t() : AbstractTree_t("coursesTree", TreeKind_t::Courses)
{
    setAccessibleName(afx::Text_t{strings::CoursesTreeName});
}

fds::NodeSet_t CoursesTree_t::GetRootNodes()
{
    return Database_t::Instance().GetCourseRootNodes();
}

void CoursesTree_t::SelectCoursePoint(const fds::Node_t& course, glo::Time_t pointTime)
{
    TreeItem_t* courseItem = FindItem(course);
    if (!courseItem || courseItem->GetTreeNode()->GetNode()->GetType() != fds::NodeType_t::Course)
        return;
    // The points are read before the item is expanded, so the loop below finds them as children.
    if (!courseItem->isExpanded()) {
        Refresh(courseItem, {});
        courseItem->setExpanded(true);
    }
    // Times are compared for equality and the first match wins; without a match the course stays
    // expanded and no point is made current.
    for (int index = 0; index < courseItem->childCount(); ++index) {
        TreeItem_t* point = AsTreeItem(courseItem->child(index));
        if (point->GetTreeNode()->GetNode()->GetType() == fds::NodeType_t::CoursePoint &&
            point->GetTreeNode()->GetNode()->As<fds::CoursePoint_t>().GetTime() == pointTime) {
            setCurrentItem(point);
            scrollToItem(point);
            return;
        }
    }
}

glo::Optional_t<glo::Time_t> CoursesTree_t::GetSelectedCoursePointTime() const
{
    const TreeNodePtr_t selected = GetSelectedNode();
    if (!selected || selected->GetNode()->GetType() != fds::NodeType_t::CoursePoint)
        return {};
    return selected->GetNode()->As<fds::CoursePoint_t>().GetTime();
}

} // namespace ko
