#pragma once

// The settings panel of a unit on a serial port: the line rate of map uploads. The panel lives with the windows
// (libs/devices/zdx_pc), which set its maker at start-up.

#include "glo/Optional.h"
#include "zdx/SettingsPanel.h"

#include <string>
#include <vector>

namespace zdx {

class BaudRatePanel_t : public SettingsPanel_t {
public:
    /// The rate on the current entry, as it is listed; nothing without a current entry or once the panel is gone.
    virtual glo::Optional_t<std::wstring> GetChosenRate() const = 0;
};

/// Made with the rates to offer, fastest first, and the one chosen last, which it starts at; else at the first.
using BaudRatePanels_t = SettingsPanels_t<BaudRatePanel_t, const std::vector<std::wstring>&, const std::wstring&>;
BaudRatePanels_t& BaudRatePanels();

} // namespace zdx
