#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// Handhelds that the remote interface reaches (ppd::GetRemoteApi): one with a description file is a Windows
/// Mobile device, one without a Pocket PC running the navigation application. Finds nothing where that interface is
/// absent, which is every computer but a test's, and nothing when the handheld does not answer.
class WindowsMobileDeviceFinder_t : public Finder_t {
public:
    /// An incompatible navigation application is told through the box; other failures of the handheld are passed
    /// over.
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    /// Reads the description at that path of the handheld.
    virtual DevicePtr_t CreateDevice(const std::wstring& descriptionPath);
    virtual DevicePtr_t CreatePocketPcDevice();
};

} // namespace zdx
