#pragma once

// The settings panel of a Palm handheld: the storage location that its maps and custom points go to, "Internal
// Storage" or one of the user's card slots. The panel lives with the windows (libs/devices/zdx_pc), which set its maker
// at start-up.

#include "glo/Optional.h"
#include "zdx/SettingsPanel.h"

#include <string>
#include <vector>

namespace zdx {

class PalmLocationPanel_t : public SettingsPanel_t {
public:
    /// The location on the selected row; nothing while no row is selected or once the panel is gone.
    virtual glo::Optional_t<std::wstring> GetSelectedLocation() const = 0;
};

/// Made with the names of the locations and the one chosen last, whose row it selects; else the first row.
using PalmLocationPanels_t =
    SettingsPanels_t<PalmLocationPanel_t, const std::vector<std::wstring>&, const std::wstring&>;
PalmLocationPanels_t& PalmLocationPanels();

} // namespace zdx
