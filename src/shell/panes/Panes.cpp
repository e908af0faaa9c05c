/*
 * Holds the hooks that supply the panes and the Compare command, and gives callers a usable result
 * while a hook is unset: a hidden placeholder, or a command that does nothing. Each set of hooks
 * is a local static, built on the first call.
 */
#include "shell/panes/Panes.h"

#include "glo/Assert.h"

#include <QWidget>

#include <array>
#include <cstddef>

namespace ko {
namespace {

const char* GetPaneName(Pane_t pane)
{
    switch (pane) {
    case Pane_t::HistoryCalendar:
        return "historyCalendar";
    case Pane_t::HistoryGraph:
        return "historyGraph";
    case Pane_t::CourseGraph:
        return "courseGraph";
    case Pane_t::WorkoutCalendar:
        return "workoutCalendar";
    case Pane_t::WorkoutSteps:
        return "workoutSteps";
    case Pane_t::MapPage:
        return "mapPage";
    }
    return "pane";
}

} // namespace

glo::Hook_t<QWidget*(QWidget& parent)>& PaneMaker(Pane_t pane)
{
    // Sized by the last enumerator: MapPage is 5, which gives six makers. A pane added after it
    // would fall outside the array.
    static std::array<glo::Hook_t<QWidget*(QWidget&)>, static_cast<std::size_t>(Pane_t::MapPage) + 1> makers;
    const auto index = static_cast<std::size_t>(pane);
    glo::Assert(index < makers.size());
    return makers[index];
}

glo::Hook_t<bool()>& CompareEnabler()
{
    static glo::Hook_t<bool()> hook;
    return hook;
}

glo::Hook_t<void()>& Comparer()
{
    static glo::Hook_t<void()> hook;
    return hook;
}

bool CanCompare()
{
    const auto enabled = CompareEnabler().Get();
    // The enabler is called last, once both hooks are known to be set.
    return enabled && Comparer().Get() && enabled();
}

void Compare()
{
    if (!CanCompare())
        return;
    if (const auto compare = Comparer().Get())
        compare();
}

QWidget& MakePane(Pane_t pane, QWidget& parent)
{
    const auto maker = PaneMaker(pane).Get();
    // A maker that returns null is treated like no maker at all.
    QWidget* made = maker ? maker(parent) : nullptr;
    if (!made) {
        made = new QWidget{&parent};
        made->setObjectName(QString{GetPaneName(pane)} + "Placeholder");
        made->hide();
        return *made;
    }
    // A name that the maker chose is kept.
    if (made->objectName().isEmpty())
        made->setObjectName(GetPaneName(pane));
    return *made;
}

} // namespace ko
