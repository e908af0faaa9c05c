#include "hoplin/Launcher.h"

#include "err/FatalDialog.h"
#include "glo/win/Error.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Process.h"
#include "glo/win/RegKey.h"
#include "glo/win/VersionInfo.h"
#include "hoplin/Format.h"
#include "hoplin/Strings.h"

#include <algorithm>
#include <string>

namespace app {
namespace {

void ShowDriverTooNew()
{
    win::ShowMessageBox(FormatString(strings::DriverTooNew, {win::VersionInfo_t::Get().GetProductName()}));
}

} // namespace

Launcher_t::Launcher_t(UnitSourceIntf_t& source, LauncherViewIntf_t& view) : source_(source), view_(view)
{
    EnumerateUnits();
}

void Launcher_t::EnumerateUnits()
{
    units_.clear();
    try {
        units_ = source_.EnumerateUnits();
        NoteConnected(units_);
    } catch (const DriverTooNew_t&) {
        ShowDriverTooNew();
    }
}

Launcher_t::NewUnits_t Launcher_t::AddNewUnits()
{
    Units_t all;
    try {
        all = source_.EnumerateUnits();
    } catch (const DriverTooNew_t&) {
        ShowDriverTooNew();
        return NewUnits_t::Unknown;
    }
    Units_t fresh;
    for (const auto& [id, unit] : all) {
        if (!connected_.contains(id))
            fresh.emplace(id, unit);
    }
    NoteConnected(all);
    if (fresh.empty())
        return NewUnits_t::None;
    units_ = std::move(fresh);
    return NewUnits_t::Some;
}

void Launcher_t::RemoveUnitsWithoutTask()
{
    std::erase_if(units_, [](const auto& entry) { return !AnyTaskMatches(ApplicationProtocols(entry.second)); });
}

void Launcher_t::OnArrival()
{
    // A unit may not answer yet when the system announces it. Without a new unit nothing changes, so that no program
    // starts twice for one unit.
    NewUnits_t found = AddNewUnits();
    if (found == NewUnits_t::None)
        found = AddNewUnits();
    if (found == NewUnits_t::Some)
        ScanUnits();
}

void Launcher_t::NoteConnected(const Units_t& units)
{
    for (const auto& [id, unit] : units) {
        std::erase_if(connected_, [&](const auto& entry) { return entry.second == unit.devicePath; });
        connected_[id] = unit.devicePath;
    }
}

void Launcher_t::OnRemoval(const std::string& devicePath)
{
    std::erase_if(connected_, [&](const auto& entry) { return entry.second == devicePath; });
    EnumerateUnits();
    RefreshAfterRemoval();
}

bool Launcher_t::ScanUnits()
{
    userOpened_ = false;
    selectedUnit_ = 0;
    selectedTask_ = -1;
    bool show = false;
    try {
        RemoveUnitsWithoutTask();
        show = UpdateDialog(false);
    } catch (const win::RegException_t&) {
    } catch (const glo::Exception_t& error) {
        // Any failure of the pruning is reported and the launcher goes on, as for one of the layout's, rather than
        // ending the program for a task that it could not read.
        err::FatalDialog_t{error};
    }
    // Even a scan that failed leaves no automatic start pending: a window that stays on screen is the user's.
    userOpened_ = true;
    if (show)
        view_.ShowCentred();
    return show;
}

void Launcher_t::OnOpen()
{
    userOpened_ = true;
    selectedUnit_ = 0;
    selectedTask_ = -1;
    try {
        RemoveUnitsWithoutTask();
    } catch (const win::RegException_t&) {
        // Settings that cannot be read give no unit a task: the user sees the no-unit layout, where a fatal report
        // would end the launcher for one malformed task.
        units_.clear();
    }
    if (UpdateDialog(true))
        view_.ShowCentred();
}

bool Launcher_t::UpdateDialog(bool openedByUser)
{
    try {
        if (units_.empty()) {
            if (!openedByUser) {
                view_.Hide();
                return false;
            }
            // No unit may be connected, or none looked for.
            if (const auto notLooking = source_.WhyNotLooking())
                view_.ShowLayout(Layout_t::NoUnit, notLooking->reason, {}, -1, notLooking->remedy);
            else
                view_.ShowLayout(Layout_t::NoUnit, win::ResourceString_t{strings::NoUnit}.GetText(), {}, -1, {});
            return true;
        }
        if (units_.size() == 1)
            ShowSingleUnit();
        else
            ShowSeveralUnits();
        return FillTaskList(selectedUnit_);
    } catch (const win::RegException_t&) {
        return false;
    } catch (const glo::Exception_t& error) {
        const err::FatalDialog_t told{error};
        return false;
    }
}

void Launcher_t::ShowSingleUnit()
{
    const auto& [id, unit] = *units_.begin();
    selectedUnit_ = id;
    view_.ShowLayout(Layout_t::SingleUnit, FormatString(strings::OneUnit, {unit.displayName}), {}, -1, {});
}

void Launcher_t::ShowSeveralUnits()
{
    LauncherViewIntf_t::Choices_t choices;
    for (const auto& [id, unit] : units_)
        choices.emplace_back(unit.displayName, id);
    const auto found = std::ranges::find(choices, selectedUnit_, &LauncherViewIntf_t::Choices_t::value_type::second);
    int selected = 0;
    if (found == choices.end()) {
        selectedUnit_ = 0;
        selectedTask_ = -1;
    } else {
        selected = static_cast<int>(found - choices.begin());
    }
    if (selectedUnit_ == 0)
        selectedUnit_ = choices[static_cast<std::size_t>(selected)].second;
    view_.ShowLayout(Layout_t::SeveralUnits, {}, choices, selected, {});
}

bool Launcher_t::FillTaskList(std::uint32_t unitId)
{
    // A unit that went between the choice and this call has no tasks to list.
    const auto unit = units_.find(unitId);
    const std::vector<std::wstring> tasks =
        unit == units_.end() ? std::vector<std::wstring>{} : MatchingTasks(ApplicationProtocols(unit->second));
    if (units_.size() == 1 && tasks.size() == 1 && !userOpened_) {
        LaunchApplication(tasks.front());
        view_.Hide();
        return false;
    }
    view_.ShowTasks(tasks, selectedTask_ == -1 ? 0 : selectedTask_);
    return true;
}

void Launcher_t::RefreshAfterRemoval()
{
    try {
        if (units_.empty()) {
            selectedUnit_ = 0;
            selectedTask_ = -1;
            view_.Hide();
            return;
        }
        if (view_.IsHidden())
            return;
        if (units_.size() == 1)
            ShowSingleUnit();
        else
            ShowSeveralUnits();
        userOpened_ = true;
        FillTaskList(selectedUnit_);
    } catch (const win::RegException_t&) {
    } catch (const glo::Exception_t& error) {
        err::FatalDialog_t{error};
    }
}

void Launcher_t::OnUnitChosen(std::uint32_t unitId)
{
    selectedUnit_ = unitId;
    selectedTask_ = 0;
    try {
        FillTaskList(selectedUnit_);
    } catch (const win::RegException_t&) {
        // A malformed task of the chosen unit leaves its list empty rather than ending the launcher with a report.
        view_.ShowTasks({}, -1);
    }
}

void Launcher_t::OnTaskChosen(int index)
{
    selectedTask_ = index;
}

void Launcher_t::LaunchSelectedTask()
{
    const std::wstring task = view_.GetSelectedTask();
    // An empty list has no task to start, and the window stays for the user to see so.
    if (task.empty())
        return;
    LaunchApplication(task);
    view_.Hide();
}

void Launcher_t::LaunchApplication(const std::wstring& task)
{
    // The task's name stands for the program until the settings name it.
    std::wstring application = task;
    try {
        application = TaskApplication(task);
        std::vector<std::wstring> arguments;
        if (HasArgumentValue(application, UnitIdArgument)) {
            arguments.emplace_back(L"-") += UnitIdArgument;
            arguments.push_back(std::to_wstring(selectedUnit_));
        }
        try {
            if (HasArgumentValue(application, UserSelectionArgument)) {
                if (const std::wstring argument = TaskCommandArgument(task); !argument.empty())
                    arguments.push_back(L"-" + argument);
            }
        } catch (const win::RegException_t&) {
            // The program starts without the task's argument.
        }
        // Started directly with its arguments, never through a shell: the unit id follows its switch as an argument
        // of its own, and the task's argument stays one argument whatever blanks or semicolons it holds.
        win::StartProgram(ApplicationInstallDir(application), arguments);
    } catch (const win::RegException_t&) {
        // A task whose program is not fully named cannot start either: the user is told so, as for a program that
        // does not start, where silence would hide why nothing happens and a fatal report would end the launcher.
        win::ShowMessageBox(FormatString(strings::CannotLaunch, {application}));
    } catch (const win::FileError_t&) {
        win::ShowMessageBox(FormatString(strings::CannotLaunch, {application}));
    }
}

} // namespace app
