/*
 * Builds the table of commands for layouts, units and week start, which the main window later
 * turns into menu entries and tool bar buttons. Each entry holds small closures that act on the
 * main window, the units or the account database, and that ask the same place whether the entry is
 * the chosen one. No state is kept here, so a check mark follows a change made elsewhere as soon
 * as the commands are updated.
 */
#include "accounts/Database.h"
#include "mat/Units.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"

// The commands of what the main window shows: the layout, the units and the first day of the week.
namespace ko {
namespace {

using ViewType_t = MainFrame_t::ViewType_t;

// The position is the day number that the database stores: Monday is 0 and Sunday is 6. The order
// here must match that of the ids in commands::WeekStart.
const win::String_t WeekDays[]{strings::Monday, strings::Tuesday,  strings::Wednesday, strings::Thursday,
                               strings::Friday, strings::Saturday, strings::Sunday};
// The loop below reads both arrays with the same index.
static_assert(std::size(WeekDays) == std::size(commands::WeekStart));

/// The two commands choose the units of distance, elevation and weight that a training log shows; depth, area,
/// temperature, volume and the stored measurement system stay as the user set them. The check follows the distance.
struct UnitsChoice_t {
    mat::DistUnitsTypes_t distance;
    mat::ElevationUnits_t elevation;
    mat::WeightUnitsTypes_t weight;
};

constexpr UnitsChoice_t MetricChoice{mat::DistUnitsTypes_t::Metric, mat::ElevationUnits_t::Meters,
                                     mat::WeightUnitsTypes_t::Kilograms};
constexpr UnitsChoice_t StatuteChoice{mat::DistUnitsTypes_t::Statute, mat::ElevationUnits_t::Feet,
                                      mat::WeightUnitsTypes_t::Pounds};

// With metric distance but elevation in feet, the metric choice still counts as chosen; running it
// again sets all three units.
bool IsUnits(const UnitsChoice_t& choice)
{
    return mat::Units_t::Get().GetDistanceUnits() == choice.distance;
}

// All three units are set before the views update, so that one redraw shows them together.
void SetUnits(const UnitsChoice_t& choice)
{
    mat::Units_t& units = mat::Units_t::Get();
    units.SetDistanceUnits(choice.distance);
    units.SetElevationUnits(choice.elevation);
    units.SetWeightUnits(choice.weight);
    Document_t::Instance().UpdateAllViews();
}

/// The layouts are one choice among several, and so are the units.
constexpr const char* LayoutChoice = "layouts";
constexpr const char* UnitsChoice = "units";

// The same order serves the View menu and the tool bar, so both list the layouts alike. The
// closures copy the view, because they run long after this call has returned.
MainCommand_t Layout(afx::CommandId_t id, ViewType_t view, const win::String_t& text, const char* icon, Qt::Key key,
                     const win::String_t& prompt, int order)
{
    return {{.id = id,
             .text = text,
             .run = [view] { MainFrame_t::Instance().ShowView(view); },
             .chosen = [view] { return MainFrame_t::Instance().GetViewType() == view; },
             .group = LayoutChoice,
             .icon = CommandIcon(icon),
             .keys = Qt::CTRL | key,
             .prompt = prompt},
            {{Bar_t::ViewMenu, 0, order}, {Bar_t::ToolBar, 0, order}}};
}

// Section 1 sets the units apart from the layouts of section 0 by a separator. They have no place
// in the tool bar, hence no icon.
MainCommand_t Units(afx::CommandId_t id, const UnitsChoice_t& choice, const win::String_t& text, int order)
{
    return {{.id = id,
             .text = text,
             .run = [choice] { SetUnits(choice); },
             .chosen = [choice] { return IsUnits(choice); },
             .group = UnitsChoice,
             .prompt = strings::UnitsPrompt},
            {{Bar_t::ViewMenu, 1, order}}};
}

} // namespace

CommandTable_t ViewCommandTable()
{
    CommandTable_t table{
        Layout(commands::ViewHistory, ViewType_t::History, strings::HistoryLayout, "HistoryView", Qt::Key_1,
               strings::HistoryLayoutPrompt, 0),
        Layout(commands::ViewWorkouts, ViewType_t::Workouts, strings::WorkoutsLayout, "WorkoutsView", Qt::Key_2,
               strings::WorkoutsLayoutPrompt, 1),
        Layout(commands::ViewCourses, ViewType_t::Courses, strings::CoursesLayout, "CoursesView", Qt::Key_3,
               strings::CoursesLayoutPrompt, 2),
        Units(commands::MetricUnits, MetricChoice, strings::MetricUnits, 0),
        Units(commands::StatuteUnits, StatuteChoice, strings::StatuteUnits, 1),
    };
    // The week start is read from the open user's data, so the check asks for an open user before
    // it asks for the day. Each closure copies its own day; a reference to the loop variable would
    // dangle.
    for (int day = 0; day < static_cast<int>(std::size(WeekDays)); ++day)
        table.push_back({{.id = commands::WeekStart[day],
                          .text = WeekDays[day],
                          .run = [day] { Database_t::Instance().SetWeekStartDay(day); },
                          .enabled = HasOpenUser,
                          .chosen = [day] { return HasOpenUser() && Database_t::Instance().GetWeekStartDay() == day; }},
                         {{Bar_t::WeekStartMenu, 0, day}}});
    return table;
}

} // namespace ko
