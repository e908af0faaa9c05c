#pragma once

// The finders of a fitness transfer: the same places as the device search, but each unit is made with its
// fitness side (fdx::VelmorMassStorage_t).

#include "zdx_gps/GpsFinders.h"
#include "zdx_massstorage/MassStorageFinders.h"
#include "zdx_search/Finder.h"

#include <set>

namespace fdx {

class VelmorMassStorageFinder_t : public zdx::VelmorMassStorageFinder_t {
public:
    zdx::DevicePtr_t CreateDevice(const std::wstring& root, const std::wstring& name,
                                  const std::wstring& descriptionPath) override;
};

class ProxyVelmorMassStorageFinder_t : public zdx::ProxyVelmorMassStorageFinder_t {
public:
    zdx::DevicePtr_t CreateDevice(const std::wstring& root, const std::wstring& name,
                                  const std::wstring& descriptionPath) override;
};

/// The GPS units on USB, with their fitness side (fdx::UsbGps_t).
class UsbFinder_t : public zdx::UsbFinder_t {
protected:
    zdx::DevicePtr_t CreateDevice(const std::string& devicePath, const zdx::GpsIdentity_t& identity) override;
};

/// The GPS units on serial ports, with their fitness side (fdx::SerialGps_t).
class SerialFinder_t : public zdx::SerialFinder_t {
public:
    using zdx::SerialFinder_t::SerialFinder_t;

protected:
    zdx::DevicePtr_t CreateDevice(const zdx::SerialPortProbe_t::Result_t& result) override;
};

/// The finders of the device panel: the units on USB, those on drives and in folders named in a setting, those of
/// the device folders, and, when the serial search is on, those on serial ports, asked quickly on a first search.
zdx::FindersPtr_t MakeFitnessFinders(bool firstSearch,
                                     const zdx::SerialSearchSettings_t& settings = zdx::GetSerialSearchSettings());

/// The search of a transfer: the units on drives, in folders named in a setting, in the device folders and on USB,
/// and the serial ports only when those found nothing, since asking the ports takes seconds.
void FindFitnessDevices(zdx::DeviceFinder_t& finder, tui::MessageBoxIntf_t& messageBox);

/// The capabilities that make a device of use to the fitness side, of which the account dialogs want one: history,
/// workouts, the profile, courses, sending workouts, the profile or courses, and FIT files. Made once.
const std::set<int>& GetFitnessCapabilities();

} // namespace fdx
