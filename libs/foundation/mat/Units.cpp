#include "mat/Units.h"

#include "glo/Assert.h"
#include "glo/win/RegValue.h"
#include "mat/UnitConverterTable.h"

#include <vector>

namespace mat {
namespace {

constexpr std::wstring_view SystemValueName = L"MeasurementSystem";

const MeasurementSystemIntf_t& GetSystem(MeasurementSystemType_t type)
{
    return *GetMeasurementSystems().at(type);
}

/// A stored enumeration, which falls back to its default when it lies outside 0 to `last`. One of another type or size
/// takes its default too, written at once, rather than failing the first use of the settings: like the stored
/// system below, a hand edit of the settings file must not stop every start of the program.
template <class Enum>
class Choice_t {
public:
    Choice_t(const win::RegKey_t& key, std::wstring_view name, Enum fallback, Enum last) : value_(key, name, fallback)
    {
        if (Get() < Enum{} || Get() > last)
            value_.Reset();
    }

    Enum Get() const { return value_.Get(); }

    /// True when that was a change.
    bool Set(Enum choice)
    {
        if (choice == Get())
            return false;
        value_.Set(choice);
        return true;
    }

private:
    win::RegValue_t<Enum> value_;
};

/// A value of another type, as a hand edit of the settings file leaves it, counts as absent and is written anew:
/// refusing it would stop every start of the program until someone mended the file.
glo::Optional_t<MeasurementSystemType_t> FindStoredSystem(const win::RegKey_t& key)
{
    try {
        return win::ConstRegValue_t<MeasurementSystemType_t>{key, SystemValueName}.Find();
    } catch (const win::RegException_t&) {
        return {};
    }
}

/// For settings that were written before the system was stored with them. Liquid volume takes no part.
MeasurementSystemType_t DeriveSystem(UnitChoices_t units)
{
    for (const auto type : {MeasurementSystemType_t::Statute, MeasurementSystemType_t::Metric}) {
        const UnitChoices_t candidate = GetSystem(type).GetUnits();
        units.liquidVolume = candidate.liquidVolume;
        if (units == candidate)
            return type;
    }
    return MeasurementSystemType_t::Custom;
}

} // namespace

struct Units_t::Settings_t {
    Settings_t(const win::RegKey_t& key, const UnitChoices_t& defaults,
               glo::Optional_t<MeasurementSystemType_t> defaultSystem)
        : distance(key, L"DistanceUnitsType", defaults.distance, DistUnitsTypes_t::NauticalMeters),
          elevation(key, L"ElevationUnits", defaults.elevation, ElevationUnits_t::Meters),
          depth(key, L"DepthUnits", defaults.depth, DepthUnits_t::Fathoms),
          area(key, L"AreaUnits", defaults.area, AreaUnits_t::Hectares),
          temperature(key, L"TemperatureUnits", defaults.temperature, TemperatureUnits_t::Fahrenheit),
          weight(key, L"WeightUnitsType", defaults.weight, WeightUnitsTypes_t::Pounds),
          liquidVolume(key, L"LiquidVolumeUnitsType", defaults.liquidVolume, LiquidVolumeUnits_t::ImperialGallons),
          system(key, SystemValueName, defaultSystem.GetOr(DeriveSystem(GetUnits())), MeasurementSystemType_t::Custom)
    {
    }

    UnitChoices_t GetUnits() const
    {
        return {distance.Get(),    elevation.Get(), depth.Get(),       area.Get(),
                temperature.Get(), weight.Get(),    liquidVolume.Get()};
    }

    Choice_t<DistUnitsTypes_t> distance;
    Choice_t<ElevationUnits_t> elevation;
    Choice_t<DepthUnits_t> depth;
    Choice_t<AreaUnits_t> area;
    Choice_t<TemperatureUnits_t> temperature;
    Choice_t<WeightUnitsTypes_t> weight;
    Choice_t<LiquidVolumeUnits_t> liquidVolume;
    Choice_t<MeasurementSystemType_t> system;
};

Units_t& Units_t::Get()
{
    static Units_t units{win::ApplicationSettingsKey(), GetDefaultMeasurementSystem()};
    return units;
}

Units_t::Units_t(const win::RegKey_t& key, const MeasurementSystemIntf_t& localeSystem)
{
    auto stored = FindStoredSystem(key);
    if (stored && !GetMeasurementSystems().contains(*stored))
        stored = localeSystem.GetType();
    const bool namesUnits = stored && *stored != MeasurementSystemType_t::Custom;
    settings_ = std::make_unique<Settings_t>(key, (namesUnits ? GetSystem(*stored) : localeSystem).GetUnits(), stored);
}

Units_t::~Units_t() = default;

const MeasurementSystemIntf_t& Units_t::GetMeasurementSystem() const
{
    return GetSystem(settings_->system.Get());
}

UnitChoices_t Units_t::GetUnits() const
{
    return settings_->GetUnits();
}

const UnitConverterIntf_t* Units_t::GetDistanceConverter() const
{
    return UnitConverterTableImpl_t::Get().GetDistanceConverter(settings_->distance.Get());
}

const UnitConverterIntf_t* Units_t::GetSpeedConverter() const
{
    return UnitConverterTableImpl_t::Get().GetSpeedConverter(settings_->distance.Get());
}

const UnitConverterIntf_t* Units_t::GetPaceConverter() const
{
    return UnitConverterTableImpl_t::Get().GetPaceConverter(settings_->distance.Get());
}

const UnitConverterIntf_t* Units_t::GetElevationConverter() const
{
    return UnitConverterTableImpl_t::Get().GetElevationConverter(settings_->elevation.Get());
}

const UnitConverterIntf_t* Units_t::GetDepthConverter() const
{
    return UnitConverterTableImpl_t::Get().GetDepthConverter(settings_->depth.Get());
}

const UnitConverterIntf_t* Units_t::GetWeightConverter() const
{
    return UnitConverterTableImpl_t::Get().GetWeightConverter(settings_->weight.Get());
}

void Units_t::SetDistanceUnits(DistUnitsTypes_t units)
{
    if (settings_->distance.Set(units))
        NotifyListeners();
}

void Units_t::SetElevationUnits(ElevationUnits_t units)
{
    if (settings_->elevation.Set(units))
        NotifyListeners();
}

void Units_t::SetWeightUnits(WeightUnitsTypes_t units)
{
    if (settings_->weight.Set(units))
        NotifyListeners();
}

void Units_t::ApplyMeasurementSystem(const MeasurementSystemIntf_t& system)
{
    const UnitChoices_t units = system.GetUnits();
    bool changed = settings_->system.Set(system.GetType());
    changed |= settings_->area.Set(units.area);
    changed |= settings_->depth.Set(units.depth);
    changed |= settings_->distance.Set(units.distance);
    changed |= settings_->elevation.Set(units.elevation);
    changed |= settings_->liquidVolume.Set(units.liquidVolume);
    changed |= settings_->temperature.Set(units.temperature);
    changed |= settings_->weight.Set(units.weight);
    if (changed)
        NotifyListeners();
}

void Units_t::AddListener(UnitsListener_t* listener)
{
    glo::Assert(listener != nullptr);
    const std::lock_guard lock{listenersMutex_};
    listeners_.insert(listener);
}

void Units_t::RemoveListener(UnitsListener_t* listener)
{
    const std::lock_guard lock{listenersMutex_};
    listeners_.erase(listener);
}

void Units_t::NotifyListeners()
{
    const std::lock_guard lock{listenersMutex_};

    // Over a copy, since a listener may add or remove listeners.
    for (UnitsListener_t* listener : std::vector(listeners_.begin(), listeners_.end())) {
        if (listeners_.contains(listener))
            listener->OnUnitsChanged();
    }
}

} // namespace mat
