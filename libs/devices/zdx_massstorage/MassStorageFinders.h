#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

class VelmorMassStorage_t;

/// The units on removable drives and on folders named in a setting. A drive whose unit cannot be made is
/// logged and passed over; the drives after it are still searched.
class VelmorMassStorageFinder_t : public FinderIntf_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;
    /// Clears the drive list, so that the search lists the drives anew.
    void Reset() override;

    virtual DevicePtr_t CreateDevice(const std::wstring& root, const std::wstring& name,
                                     const std::wstring& descriptionPath);
};

/// The units kept as folders "Devices/<name>/" with a "VelmorDevice.XML" below the maker's application data,
/// each its own root. The folder "Roamdesk", in any case, belongs to the laptop navigation program.
class ProxyVelmorMassStorageFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& root, const std::wstring& name,
                                     const std::wstring& descriptionPath);

    /// The folder of the device folders, with a final "/".
    static std::wstring GetDevicesFolder();
};

} // namespace zdx
