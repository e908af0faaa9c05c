#pragma once

#include "hoplin/Units.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the launcher does with units, without its window: it matches each new unit against the tasks of the settings,
// starts the program of the only task of the only new unit by itself, and otherwise lets the user choose.

namespace app {

/// What the window shows.
enum class Layout_t {
    NoUnit,       ///< Only a message.
    SingleUnit,   ///< The unit's name and its tasks.
    SeveralUnits, ///< The units to choose from, and the tasks of the chosen one.
};

/// The window, as the launcher drives it.
class LauncherViewIntf_t {
public:
    using Choices_t = std::vector<std::pair<std::wstring, std::uint32_t>>;

    virtual ~LauncherViewIntf_t() = default;

    /// `message` is for NoUnit and SingleUnit; `units` and `selectedUnit`, an index into them, for SeveralUnits.
    /// `hint` goes under the message of NoUnit, in place of the hint to connect a unit, when it is not empty.
    virtual void ShowLayout(Layout_t layout, const std::wstring& message, const Choices_t& units, int selectedUnit,
                            const std::wstring& hint) = 0;
    virtual void ShowTasks(const std::vector<std::wstring>& tasks, int selected) = 0;

    /// The text of the chosen task; empty when none is chosen.
    virtual std::wstring GetSelectedTask() const = 0;

    /// Puts the window on screen in the middle of the desktop, or takes it off.
    virtual void ShowCentred() = 0;
    virtual void Hide() = 0;
    virtual bool IsHidden() const = 0;
};

class Launcher_t {
public:
    /// Learns of the units that are connected already.
    Launcher_t(UnitSourceIntf_t& source, LauncherViewIntf_t& view);

    /// Offers the units that are connected now, and starts the only task of the only one. True when the window shows.
    bool ScanConnectedUnits() { return ScanUnits(); }

    /// A unit arrived: the new units are offered, and the only task of the only one is started. An arrival that
    /// brings no new unit changes nothing.
    void OnArrival();

    /// The unit at that path went: all connected units are offered again, and the window goes when none is left.
    void OnRemoval(const std::string& devicePath);

    /// The user asks for the window, after the units have been identified again (`EnumerateUnits`).
    void OnOpen();

    /// Identifies all connected units again and offers them all.
    void EnumerateUnits();

    /// The user chose a unit in the window, or a task.
    void OnUnitChosen(std::uint32_t unitId);
    void OnTaskChosen(int index);

    /// The user pressed Start or chose a task twice. Nothing happens when no task is chosen.
    void LaunchSelectedTask();

    /// The units on offer.
    const Units_t& GetUnits() const { return units_; }
    std::uint32_t GetSelectedUnit() const { return selectedUnit_; }

private:
    enum class NewUnits_t { None, Some, Unknown };

    /// Offers only the units that are new since the last enumeration. Unknown when the driver is too new.
    NewUnits_t AddNewUnits();
    void RemoveUnitsWithoutTask();
    bool ScanUnits();
    bool UpdateDialog(bool openedByUser);
    bool FillTaskList(std::uint32_t unitId);
    void ShowSingleUnit();
    void ShowSeveralUnits();
    void RefreshAfterRemoval();
    void LaunchApplication(const std::wstring& task);

    UnitSourceIntf_t& source_;
    LauncherViewIntf_t& view_;
    Units_t units_;

    void NoteConnected(const Units_t& units);

    /// The paths of the units that were connected when last identified, including those that `units_` no longer
    /// offers, so that only a unit that was not connected before counts as new. A unit is forgotten only when the
    /// system says that it went, not when it cannot be identified for a while, as while another program uses it.
    std::map<std::uint32_t, std::string> connected_;
    bool userOpened_ = false;
    std::uint32_t selectedUnit_ = 0;
    int selectedTask_ = -1;
};

} // namespace app
