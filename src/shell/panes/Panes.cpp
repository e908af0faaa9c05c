#include "shell/panes/Panes.h"

#include <QWidget>

#include <map>

namespace ko {
namespace {

std::map<Pane_t, PaneMaker_t>& GetMakers()
{
    static std::map<Pane_t, PaneMaker_t> makers;
    return makers;
}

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
    case Pane_t::MapPage:
        return "mapPage";
    }
    return "pane";
}

struct CompareCommand_t {
    std::function<bool()> canCompare;
    std::function<void()> compare;
};

CompareCommand_t& GetCompareCommand()
{
    static CompareCommand_t command;
    return command;
}

} // namespace

void SetCompareCommand(std::function<bool()> canCompare, std::function<void()> compare)
{
    GetCompareCommand() = {std::move(canCompare), std::move(compare)};
}

bool CanCompare()
{
    return GetCompareCommand().canCompare && GetCompareCommand().canCompare();
}

void Compare()
{
    if (CanCompare())
        GetCompareCommand().compare();
}

void SetPaneMaker(Pane_t pane, PaneMaker_t maker)
{
    GetMakers()[pane] = std::move(maker);
}

bool HasPaneMaker(Pane_t pane)
{
    return GetMakers().contains(pane);
}

QWidget& MakePane(Pane_t pane, QWidget& parent)
{
    const auto maker = GetMakers().find(pane);
    QWidget* made = maker != GetMakers().end() ? maker->second(parent) : nullptr;
    if (!made) {
        made = new QWidget{&parent};
        made->setObjectName(QString{GetPaneName(pane)} + "Placeholder");
        made->hide();
        return *made;
    }
    if (made->objectName().isEmpty())
        made->setObjectName(GetPaneName(pane));
    return *made;
}

} // namespace ko
