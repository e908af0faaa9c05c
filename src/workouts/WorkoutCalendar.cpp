#include "workouts/WorkoutCalendar.h"

#include "accounts/Database.h"
#include "fdi/Connection.h"
#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/Optional.h"
#include "glo/QtText.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "sql/Savepoint.h"
#include "workouts/Strings.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>

namespace ko {
namespace {

namespace strings = workouts::strings;

constexpr int WorkoutRole = Qt::UserRole;

fds::Id_t ItemWorkout(const QListWidgetItem& item)
{
    return item.data(WorkoutRole).toLongLong();
}

} // namespace

WorkoutCalendar_t::WorkoutCalendar_t(QWidget* parent) : CalendarView_t(parent)
{
    setObjectName("workoutCalendar");
    setAcceptDrops(true);
    const auto hasSelection = [this] { return selection_.IsPresent(); };
    const afx::CommandDeclaration_t table[]{
        {.id = commands::calendar::EditWorkout,
         .text = strings::EditWorkout,
         .run = [this] { OnEditWorkout(); },
         .enabled = hasSelection},
        {.id = commands::calendar::ScheduleWorkout,
         .text = strings::ScheduleWorkout,
         .run = [this] { OnScheduleWorkout(); },
         .enabled = hasSelection},
        {.id = commands::calendar::RemoveWorkout,
         .text = strings::RemoveFromCalendar,
         .run = [this] { OnRemoveFromCalendar(); },
         .enabled = hasSelection},
    };
    commands_.AddAll(table);
    Document_t::Instance().AddView(*this);
}

WorkoutCalendar_t::~WorkoutCalendar_t()
{
    Document_t::Instance().RemoveView(*this);
}

int WorkoutCalendar_t::GetFirstDayOfWeek() const
{
    // The setting is the user's: before a user is open, and after one is closed, there is none to read.
    if (!Database_t::Instance().IsUserOpen())
        return CalendarView_t::GetFirstDayOfWeek();
    return Database_t::Instance().GetWeekStartDay();
}

bool WorkoutCalendar_t::IsShown(glo::Time_t day) const
{
    const auto [first, last] = GetRange();
    return first <= day && day <= last;
}

fds::NodePtr_t WorkoutCalendar_t::FindWorkout(fds::Id_t id) const
{
    const auto found = schedule_.find(id);
    return found != schedule_.end() ? found->second.node : fds::NodePtr_t{};
}

void WorkoutCalendar_t::LayoutDays(glo::Time_t firstDay)
{
    // Both calendars keep to the years 1971 to 2036; a page beyond them leaves the weeks on show.
    static const glo::Time_t earliest{1971, 1, 1, 0, 0, 0};
    static const glo::Time_t latest{2036, 12, 31, 0, 0, 0};
    if (!(earliest < firstDay && firstDay < latest))
        return;
    CalendarView_t::LayoutDays(firstDay);
    Fill();
    RestoreSelection();
}

void WorkoutCalendar_t::OnUpdate()
{
    CalendarView_t::OnUpdate();
    // The pane is visible only while the workouts layout is shown. It has no days until its window is first laid
    // out, and no schedule to read while no user is open.
    if (!isVisible() || GetDays().empty() || !Database_t::Instance().IsUserOpen())
        return;
    Fill();
    if (selection_ && !Database_t::Instance().IsWorkoutScheduled(*selection_->node, selection_->day))
        selection_.Reset();
    RestoreSelection();
    // The actions' enabled states are not asked for while the program idles; they follow the selection here.
    commands_.Update();
}

void WorkoutCalendar_t::Fill()
{
    // A layout before the window's first one, or with no user open, has nothing to fill or nothing to read.
    if (GetDays().empty() || !Database_t::Instance().IsUserOpen())
        return;
    for (const auto& day : GetDays()) {
        const QSignalBlocker quiet{day->GetList()};
        day->GetList().clear();
    }
    const auto [first, last] = GetRange();
    fds::WorkoutSchedule_t schedule =
        Database_t::Instance().GetScheduledWorkouts(glo::Date_t{first.ToLocalTm()}, glo::Date_t{last.ToLocalTm()});
    if (schedule.empty())
        return;
    // The lists name the workouts of this schedule, and a drag in progress holds its own node.
    schedule_ = std::move(schedule);
    for (const auto& [id, scheduled] : schedule_) {
        for (const glo::Time_t time : scheduled.times) {
            const glo::Time_t day = afx::AdjustTime(time);
            if (!IsShown(day))
                continue;
            QListWidget& list = GetDay(day).GetList();
            const QSignalBlocker quiet{list};
            auto* item = new QListWidgetItem(glo::ToQString(scheduled.node->GetName()));
            item->setData(WorkoutRole, static_cast<qlonglong>(id));
            list.addItem(item);
        }
    }
}

void WorkoutCalendar_t::OnDaySelectionChanged(afx::CalendarDay_t& day)
{
    const QList<QListWidgetItem*> selected = day.GetList().selectedItems();
    if (selected.isEmpty()) {
        ClearSelection();
    } else {
        const fds::Id_t id = ItemWorkout(*selected.front());
        const Selection_t chosen{day.GetDate(), id, FindWorkout(id)};
        if (selection_ && *selection_ != chosen)
            ClearSelection();
        selection_ = chosen;
    }
    commands_.Update();
}

void WorkoutCalendar_t::ClearSelection()
{
    const glo::Optional_t<Selection_t> forgotten = std::exchange(selection_, std::nullopt);
    if (!forgotten || !IsShown(forgotten->day))
        return;
    QListWidget& list = GetDay(forgotten->day).GetList();
    const QSignalBlocker quiet{list};
    for (int i = 0; i < list.count(); ++i)
        if (ItemWorkout(*list.item(i)) == forgotten->workout)
            list.item(i)->setSelected(false);
    list.viewport()->update();
}

void WorkoutCalendar_t::RestoreSelection()
{
    if (!selection_ || !IsShown(selection_->day))
        return;
    QListWidget& list = GetDay(selection_->day).GetList();
    const QSignalBlocker quiet{list};
    for (int i = 0; i < list.count(); ++i) {
        if (ItemWorkout(*list.item(i)) == selection_->workout) {
            list.setCurrentItem(list.item(i));
            list.item(i)->setSelected(true);
            break;
        }
    }
}

TreeNodePtr_t WorkoutCalendar_t::SelectedWorkout() const
{
    glo::Assert(selection_.IsPresent());
    return glo::MakeSmart<TreeNode_t>(selection_->node);
}

void WorkoutCalendar_t::UpdateAllViews()
{
    Document_t::Instance().UpdateAllViews();
}

void WorkoutCalendar_t::EditWorkout(const TreeNodePtr_t& workout)
{
    // Through the tree, which also shows the edited workout's item anew.
    MainFrame_t::Instance().GetWorkoutsTree().EditWorkout(workout);
    UpdateAllViews();
}

void WorkoutCalendar_t::OnEditWorkout()
{
    EditWorkout(SelectedWorkout());
}

void WorkoutCalendar_t::OnScheduleWorkout()
{
    MainFrame_t::Instance().GetWorkoutsTree().ScheduleWorkout(SelectedWorkout());
    UpdateAllViews();
}

void WorkoutCalendar_t::OnRemoveFromCalendar()
{
    if (!selection_)
        return;
    // RemoveOccurrence updates the views, and a second update would find nothing changed.
    RemoveOccurrence(selection_->node, selection_->day);
}

void WorkoutCalendar_t::RemoveOccurrence(const fds::NodePtr_t& workout, glo::Time_t day)
{
    Database_t::Instance().UnscheduleWorkout(*workout, day);
    UpdateAllViews();
}

void WorkoutCalendar_t::OnDayDoubleClicked(afx::CalendarDay_t& day)
{
    const QList<QListWidgetItem*> selected = day.GetList().selectedItems();
    if (selected.isEmpty())
        return;
    EditWorkout(glo::MakeSmart<TreeNode_t>(FindWorkout(ItemWorkout(*selected.front()))));
}

void WorkoutCalendar_t::OnDayDeleteKey(afx::CalendarDay_t&)
{
    OnRemoveFromCalendar();
}

void WorkoutCalendar_t::OnDayBeginDrag(afx::CalendarDay_t& day, int itemIndex)
{
    QListWidgetItem* item = day.GetList().item(itemIndex);
    // The list starts a drag with its current row, which is -1 while no item is current.
    if (!item)
        return;
    // Our own node for the whole drag: the drop refills the days and may replace the schedule read before.
    const fds::NodePtr_t workout = FindWorkout(ItemWorkout(*item));
    glo::Assert(workout != nullptr);
    const WorkoutPayload_t payload = MakeWorkoutPayload(*workout);
    const glo::Time_t startDay = day.GetDate();

    auto* data = new QMimeData;
    data->setData(WorkoutOccurrenceFormat, payload.ToBytes());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragged_ = Selection_t{startDay, payload.id, workout};
    droppedMove_.Reset();
    // A move adds the new day and then takes the old one away: one change, and one step of undo.
    sql::Savepoint_t savepoint{*fdi::GetConnection()};
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const glo::Optional_t<glo::Time_t> movedTo = std::exchange(droppedMove_, std::nullopt);
    dragged_.Reset();
    // Only our own move onto another day takes the occurrence away: no other program plans workouts from this data,
    // so a move that one of them reports would only lose the occurrence; a drop back onto the same day changes
    // nothing.
    if (movedTo && *movedTo != startDay)
        RemoveOccurrence(workout, startDay);
    savepoint.Release();
}

Qt::DropAction WorkoutCalendar_t::GetDropAction(const QDropEvent& event) const
{
    if (!IsInGrid(event.position().toPoint()) || !event.mimeData())
        return Qt::IgnoreAction;
    if (event.mimeData()->hasFormat(WorkoutsTree_t::WorkoutFormat))
        return Qt::LinkAction;
    if (event.mimeData()->hasFormat(WorkoutOccurrenceFormat))
        return event.modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    return Qt::IgnoreAction;
}

void WorkoutCalendar_t::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
    if (!event->isAccepted() && event->mimeData() &&
        (event->mimeData()->hasFormat(WorkoutsTree_t::WorkoutFormat) ||
         event->mimeData()->hasFormat(WorkoutOccurrenceFormat)))
        event->acceptProposedAction(); // The header band may be crossed on the way to a day.
}

void WorkoutCalendar_t::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = GetDropAction(*event);
    // An effect that the source does not allow is no effect, as the system would make of it.
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void WorkoutCalendar_t::dropEvent(QDropEvent* event)
{
    const Qt::DropAction action = GetDropAction(*event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    afx::RunGuarded([&] {
        const char* format = event->mimeData()->hasFormat(WorkoutsTree_t::WorkoutFormat) ? WorkoutsTree_t::WorkoutFormat
                                                                                         : WorkoutOccurrenceFormat;
        // The data may come from another program: a block that does not read back whole is refused rather than
        // taken for a broken invariant, and the workout is the one stored under the id, so that one deleted since the
        // drag began schedules nothing.
        const glo::Optional_t<WorkoutPayload_t> payload = WorkoutPayload_t::FromBytes(event->mimeData()->data(format));
        if (!payload) {
            event->ignore();
            return;
        }
        const glo::Time_t day = DayAtPoint(event->position().toPoint()).GetDate();
        if (dragged_ && dragged_->workout == payload->id && dragged_->day == day) {
            // Back onto its own day: nothing to do, and the source must not take it away.
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            return;
        }
        const TreeNodePtr_t workout = Database_t::Instance().MakeTreeNode(payload->id, fds::NodeType_t::Workout);
        if (!workout) {
            event->ignore();
            return;
        }
        Database_t::Instance().ScheduleWorkout(*workout->GetNode(), {day});
        if (dragged_ && action == Qt::MoveAction)
            droppedMove_ = day;
        event->setDropAction(action);
        event->accept();
        UpdateAllViews();
    });
}

void WorkoutCalendar_t::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint point = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard && selection_ && IsShown(selection_->day)) {
        QListWidget& list = GetDay(selection_->day).GetList();
        if (QListWidgetItem* item = list.currentItem())
            point = list.viewport()->mapTo(this, list.visualItemRect(item).center());
    }
    if (!IsInGrid(point) || !selection_ || DayAtPoint(point).GetDate() != selection_->day)
        return;
    commands_.Update();
    QMenu menu{this};
    menu.addAction(&GetCommand(commands::calendar::EditWorkout));
    menu.addAction(&GetCommand(commands::calendar::ScheduleWorkout));
    menu.addAction(&GetCommand(commands::calendar::RemoveWorkout));
    menu.exec(mapToGlobal(point));
}

} // namespace ko
