#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// The USB data-card programmers, one device each. With two or more, each description carries its number.
class DataCardDeviceFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& description, const std::wstring& devicePath);
};

/// Numbers a finder's descriptions from 1 when it found more than one device.
std::wstring NumberDescription(const std::wstring& text, std::size_t ordinal, std::size_t found);

} // namespace zdx
