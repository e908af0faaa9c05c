#pragma once

// The settings page of a Pocket PC or Windows Mobile handheld: the storage locations with the room of each, from
// which the user picks the one that takes the maps. The page lives with the windows (libs/devices/zdx_pc), which set
// its maker at start-up; it shows locations that its device keeps for as long as the page.

#include "glo/Optional.h"
#include "ppd/Device.h"
#include "zdx/SettingsPanel.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zdx {

class LocationPage_t : public SettingsPanel_t {
public:
    /// Lists the locations, enables the list and selects the current one, else the first row.
    virtual void Fill() = 0;
    /// Removes every row and disables the list.
    virtual void Clear() = 0;
    /// False once the page is gone.
    virtual bool IsEnabled() const = 0;
    /// The index of the selected row's location, or 0 when none is selected; nothing without rows or once the page
    /// is gone.
    virtual glo::Optional_t<std::size_t> GetSelectedIndex() const = 0;
};

/// Made disabled and empty with the locations, the free-space mode (in which a location shows its free bytes and
/// one that does not know them is left out; otherwise what its map file takes) and the location chosen last.
using LocationPages_t =
    SettingsPanels_t<LocationPage_t, const std::vector<const ppd::LocationIntf_t*>&, bool, const std::wstring&>;
LocationPages_t& LocationPages();

/// Makes the page of a device's locations through LocationPages.
template <class Location>
std::unique_ptr<LocationPage_t> MakeLocationPage(QWidget* parent, const std::vector<Location>& locations,
                                                 bool freeSpaceMode, const std::wstring& currentName)
{
    std::vector<const ppd::LocationIntf_t*> pointers;
    pointers.reserve(locations.size());
    for (const Location& location : locations)
        pointers.push_back(&location);
    return MakeSettingsPanel(LocationPages(), parent, pointers, freeSpaceMode, currentName);
}

} // namespace zdx
