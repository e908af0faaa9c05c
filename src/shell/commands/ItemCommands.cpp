/*
 * Builds the table of commands that act on single items, pairing what a command does with a test
 * of whether it can do it now. The tests look at the layout on show and at the selection, which
 * comes from the database for activities and courses and from the workouts tree for workouts.
 * Nothing is kept between test and action: the edit and workout actions look the selection up
 * again when they run. The actions that need a selected item do not test for one themselves, so
 * they rely on their test having passed just before.
 */
#include "accounts/Database.h"
#include "dialogs/Strings.h"
#include "dialogs/items/CoursePointDialog.h"
#include "dialogs/items/HistoryDialog.h"
#include "shell/Strings.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"

// The commands of single items: activities entered by hand, a course's name and points, comparing two items, and the
// workout dialogs that the workouts library registers.
namespace ko {
namespace {

using ViewType_t = MainFrame_t::ViewType_t;

MainFrame_t& Frame()
{
    return MainFrame_t::Instance();
}

/// The type of the selection of the tree on show, if there is one.
glo::Optional_t<fds::NodeType_t> SelectedType()
{
    // The database is asked for its selection only while an account is open. No account and no
    // selection both end as an empty type.
    const NodeDataPtr_t selected = HasOpenUser() ? Database_t::Instance().GetSelectedNode() : NodeDataPtr_t{};
    return selected ? glo::Optional_t{selected->GetNode()->GetType()} : glo::Optional_t<fds::NodeType_t>{};
}

bool CanAddActivity()
{
    // With nothing selected the type is empty and matches neither kind below, so the command is
    // off. A selected week in the history layout turns it on; a selected activity does not.
    const auto type = SelectedType();
    return Frame().GetViewType() == ViewType_t::History && HasOpenUser() &&
           (type == fds::NodeType_t::Folder || type == fds::NodeType_t::Week);
}

void NewActivity()
{
    // DoModal returns once the dialog is closed. Its result is not used here, so storing the new
    // activity is left to the dialog.
    HistoryDialog_t{glo::Time_t{}, win::ResourceString_t{dialogs::strings::ActivityProperties}.GetText(), &Frame()}
        .DoModal();
}

/// The workout selected in the workouts tree while it is on show; else null.
TreeNodePtr_t SelectedWorkout()
{
    WorkoutsTree_t& tree = Frame().GetWorkoutsTree();
    // The layout and the open tree are tested before the selection is read, so a workout still
    // selected in a hidden tree does not count.
    const TreeNodePtr_t node =
        Frame().GetViewType() == ViewType_t::Workouts && tree.IsOpen() ? tree.GetSelectedNode() : TreeNodePtr_t{};
    // A selected node of another type gives null too, which lets callers test the pointer alone.
    return node && node->GetNode()->GetType() == fds::NodeType_t::Workout ? node : TreeNodePtr_t{};
}

// Uses the same lookup as the workout actions, so test and action agree on what counts as a
// selected workout.
bool HasSelectedWorkout()
{
    return static_cast<bool>(SelectedWorkout());
}

/// The places of a workout command, which stands in the menus only once its dialog has been registered.
std::vector<Place_t> WorkoutPlaces(bool registered, int order)
{
    // Without places the command is still in the table, but stands in no menu.
    if (!registered)
        return {};
    // The offsets put the workout commands behind Compare, which has order 3 in the edit menu and
    // 4 in the tree menu. Order 1, for scheduling, gives 5 and 6.
    return {{Bar_t::EditMenu, 2, 4 + order}, {Bar_t::TreeMenu, 1, 5 + order}};
}

} // namespace

// The workout dialogs must be registered before this runs: the places are worked out here, while
// the table is built, and a later registration does not change a table already made.
CommandTable_t ItemCommandTable()
{
    // New activity has two entries because its text differs between the two menus. Only the first
    // has the key, since Qt runs neither of two active actions that share a shortcut. New workout
    // needs just the open workouts tree, not a selected workout.
    return {
        {{.id = commands::NewActivity,
          .text = dialogs::strings::NewActivityCommand,
          .run = NewActivity,
          .enabled = CanAddActivity,
          .visible = ShownIn({ViewType_t::History}),
          .keys = Qt::CTRL | Qt::Key_R,
          .prompt = dialogs::strings::NewActivityPrompt},
         {{Bar_t::EditMenu, 2, 0}}},
        {{.id = commands::NewActivityInTree,
          .text = dialogs::strings::NewActivityTreeCommand,
          .run = NewActivity,
          .enabled = CanAddActivity,
          .visible = ShownIn({ViewType_t::History}),
          .prompt = dialogs::strings::NewActivityPrompt},
         {{Bar_t::TreeMenu, 1, 1}}},
        {{.id = commands::EditItem,
          .text = dialogs::strings::EditCommand,
          .run = [] { EditCourseItem(Database_t::Instance().GetSelectedNode()->GetNode(), &Frame()); },
          .enabled =
              [] {
                  // Also guards the action above, which follows the selected node without a null
                  // test: a type can match only when a node is selected.
                  const auto type = SelectedType();
                  return Frame().GetViewType() == ViewType_t::Courses &&
                         (type == fds::NodeType_t::Course || type == fds::NodeType_t::CoursePoint);
              },
          .visible = ShownIn({ViewType_t::Courses}),
          .prompt = dialogs::strings::EditPrompt},
         {{Bar_t::EditMenu, 2, 1}, {Bar_t::TreeMenu, 1, 2}}},
        {{.id = commands::Compare,
          .text = strings::CompareItems,
          .run = Compare,
          .enabled = CanCompare,
          .visible = ShownIn({ViewType_t::History, ViewType_t::Courses}),
          .prompt = strings::CompareItemsPrompt},
         {{Bar_t::EditMenu, 2, 3}, {Bar_t::TreeMenu, 1, 4}}},
        {{.id = commands::EditWorkout,
          .text = strings::EditWorkout,
          .run = [] { Frame().GetWorkoutsTree().EditWorkout(SelectedWorkout()); },
          .enabled = HasSelectedWorkout,
          .visible = ShownIn({ViewType_t::Workouts}),
          .prompt = strings::EditWorkoutPrompt},
         WorkoutPlaces(WorkoutsTree_t::HasWorkoutEditor(), 0)},
        {{.id = commands::ScheduleWorkout,
          .text = strings::ScheduleWorkout,
          .run = [] { Frame().GetWorkoutsTree().ScheduleWorkout(SelectedWorkout()); },
          .enabled = HasSelectedWorkout,
          .visible = ShownIn({ViewType_t::Workouts}),
          .prompt = strings::ScheduleWorkoutPrompt},
         WorkoutPlaces(WorkoutsTree_t::HasWorkoutScheduler(), 1)},
        {{.id = commands::DuplicateWorkout,
          .text = strings::DuplicateWorkout,
          .run = [] { Frame().GetWorkoutsTree().DuplicateWorkout(SelectedWorkout()); },
          .enabled = HasSelectedWorkout,
          .visible = ShownIn({ViewType_t::Workouts}),
          .prompt = strings::DuplicateWorkoutPrompt},
         WorkoutPlaces(WorkoutsTree_t::HasWorkoutDuplicator(), 2)},
        {{.id = commands::NewWorkout,
          .text = strings::NewWorkout,
          .run = [] { Frame().GetWorkoutsTree().NewWorkout(); },
          .enabled = [] { return Frame().GetViewType() == ViewType_t::Workouts && Frame().GetWorkoutsTree().IsOpen(); },
          .visible = ShownIn({ViewType_t::Workouts}),
          .prompt = strings::NewWorkoutPrompt},
         WorkoutPlaces(WorkoutsTree_t::HasWorkoutCreator(), 3)},
    };
}

} // namespace ko
