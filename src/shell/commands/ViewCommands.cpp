#include "accounts/Database.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"

// The commands of what the main window shows: the layout, the units and the first day of the week.
namespace ko {
namespace {

using mat::MeasurementSystemType_t;
using ViewType_t = MainFrame_t::ViewType_t;

const win::String_t WeekDays[]{strings::Monday, strings::Tuesday,  strings::Wednesday, strings::Thursday,
                               strings::Friday, strings::Saturday, strings::Sunday};
static_assert(std::size(WeekDays) == std::size(commands::WeekStart));

bool IsUnits(MeasurementSystemType_t type)
{
    return mat::Units_t::Get().GetMeasurementSystem().GetType() == type;
}

void SetUnits(MeasurementSystemType_t type)
{
    mat::Units_t::Get().ApplyMeasurementSystem(*mat::GetMeasurementSystems().at(type));
    Document_t::Instance().UpdateAllViews();
}

/// The layouts are one choice among several, and so are the units.
constexpr const char* LayoutChoice = "layouts";
constexpr const char* UnitsChoice = "units";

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

MainCommand_t Units(afx::CommandId_t id, MeasurementSystemType_t type, const win::String_t& text, int order)
{
    return {{.id = id,
             .text = text,
             .run = [type] { SetUnits(type); },
             .chosen = [type] { return IsUnits(type); },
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
        Units(commands::MetricUnits, MeasurementSystemType_t::Metric, strings::MetricUnits, 0),
        Units(commands::StatuteUnits, MeasurementSystemType_t::Statute, strings::StatuteUnits, 1),
    };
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
