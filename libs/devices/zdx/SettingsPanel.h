#pragma once

// The settings panel that a device shows in the device dialog, under the list of devices. A kind of device that has
// one says in an interface of its own, derived from `SettingsPanel_t`, what it reads back from the panel; the
// dialogs beside the kinds (libs/devices/zdx_pc) make the panels, and the program sets them at start-up, as it sets the
// transfer dialogs. The device keeps its panel for the next time it is chosen, and the panel takes its widget with
// it. User-interface thread only.

#include "glo/Assert.h"
#include "glo/Hook.h"

#include <memory>
#include <utility>

class QWidget;

namespace zdx {

class SettingsPanel_t {
public:
    SettingsPanel_t() = default;
    virtual ~SettingsPanel_t() = default;
    SettingsPanel_t(const SettingsPanel_t&) = delete;
    SettingsPanel_t& operator=(const SettingsPanel_t&) = delete;

    /// A child of the parent that the panel was made for; null once Qt deleted it with that parent.
    virtual QWidget* GetWidget() const = 0;
};

/// What makes the panels of one kind of device as children of a parent, which the dialogs' library sets.
template <class Panel, class... Args>
using SettingsPanels_t = glo::Hook_t<std::unique_ptr<Panel>(QWidget* parent, Args... args)>;

/// Makes a panel through its maker, which must have been set.
template <class Panel, class... Args, class... Given>
std::unique_ptr<Panel> MakeSettingsPanel(const SettingsPanels_t<Panel, Args...>& panels, QWidget* parent,
                                         Given&&... args)
{
    const auto make = panels.Get();
    glo::Assert(static_cast<bool>(make));
    std::unique_ptr<Panel> panel = make(parent, std::forward<Given>(args)...);
    glo::Assert(panel != nullptr && panel->GetWidget() != nullptr);
    return panel;
}

} // namespace zdx
