#pragma once

// The finders of a fitness transfer: the same places as the device search, but each unit is made with its
// fitness side (fdx::VelmorMassStorage_t).

#include "zdx/search/MassStorageFinders.h"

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

/// The units on drives and in folders named in a setting, then those of the device folders.
zdx::FindersPtr_t MakeFitnessFinders();

/// The capabilities that make a device of use to the fitness side, of which the account dialogs want one: history,
/// workouts, the profile, courses, sending workouts, the profile or courses, and FIT files. Made once.
const std::set<int>& GetFitnessCapabilities();

} // namespace fdx
