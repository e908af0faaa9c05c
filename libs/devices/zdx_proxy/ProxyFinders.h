#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// The handheld of the maker's routing program, which leaves "TalvasInfo.xml" in this user's temporary folder.
class TalvasProxyDeviceFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& statusPath);

    /// Where the routing program leaves its file; empty when there is no temporary folder for this user.
    static std::wstring GetStatusPath();
};

} // namespace zdx
