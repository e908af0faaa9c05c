#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// A Palm handheld for each HotSync user, when the machine's settings name the product line under the maker's key
/// ("Tarvo") and the vendor's desktop software loads; otherwise nothing.
class PalmDeviceFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& userName);
};

} // namespace zdx
