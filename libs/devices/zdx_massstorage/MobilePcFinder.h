#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// The laptop navigation program, which keeps its description in the device folder "Roamdesk" (in any case) below
/// the maker's application data, and takes part in every transfer (VMPDTransfer_t).
class MobilePcDeviceFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& name, const std::wstring& descriptionPath);
};

} // namespace zdx
