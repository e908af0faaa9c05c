#pragma once

#include "mat/MeasurementSystem.h"
#include "mat/UnitConverterIntf.h"
#include "mat/UnitTypes.h"

#include <memory>
#include <mutex>
#include <set>

namespace win {
class RegKey_t;
}

namespace mat {

class UnitsListener_t {
public:
    virtual ~UnitsListener_t() = default;

    /// Runs on the thread that made the change. Converters obtained earlier still convert in the old units.
    virtual void OnUnitsChanged() = 0;
};

/// The units in which the user wants to see things. Every change is written to the settings at once; when that
/// fails it throws win::RegError_t and no listener is told. Any thread may call.
class Units_t {
public:
    /// The program's own, kept in the application's settings key.
    static Units_t& Get();

    /// Reads the choices from `key`. Those that are missing or make no sense are taken from the stored measurement
    /// system, or failing that from `localeSystem`, and written back.
    Units_t(const win::RegKey_t& key, const MeasurementSystemIntf_t& localeSystem);
    ~Units_t();

    const MeasurementSystemIntf_t& GetMeasurementSystem() const;
    UnitChoices_t GetUnits() const;
    DistUnitsTypes_t GetDistanceUnits() const { return GetUnits().distance; }
    DepthUnits_t GetDepthUnits() const { return GetUnits().depth; }

    // Never null. Speed and pace follow the choice of distance.
    const UnitConverterIntf_t* GetDistanceConverter() const;
    const UnitConverterIntf_t* GetSpeedConverter() const;
    const UnitConverterIntf_t* GetPaceConverter() const;
    const UnitConverterIntf_t* GetElevationConverter() const;
    const UnitConverterIntf_t* GetDepthConverter() const;
    const UnitConverterIntf_t* GetWeightConverter() const;

    // These leave the measurement system as it is, and tell the listeners only of a real change.
    void SetDistanceUnits(DistUnitsTypes_t units);
    void SetElevationUnits(ElevationUnits_t units);
    void SetWeightUnits(WeightUnitsTypes_t units);

    /// Takes over the system and all its units, and tells the listeners once if anything changed.
    void ApplyMeasurementSystem(const MeasurementSystemIntf_t& system);

    /// The listener is not owned, and must be removed before it is destroyed.
    void AddListener(UnitsListener_t* listener);
    void RemoveListener(UnitsListener_t* listener);

private:
    struct Settings_t;

    void NotifyListeners();

    std::unique_ptr<Settings_t> settings_;
    /// Held while listeners run, so that a removed one is never called. Recursive, so it stays a plain standard lock
    /// that the compile-time lock analysis does not follow.
    std::recursive_mutex listenersMutex_;
    std::set<UnitsListener_t*> listeners_;
};

} // namespace mat
