/*
 * Builds four fixed systems on the first call to `GetMeasurementSystems` and hands out pointers to
 * them, keyed by type. Two list their units outright, the nautical one derives its set from
 * statute, and the custom one reads `Units_t` on each call. Control also runs the other way:
 * `MakeCurrent` passes the system itself to `Units_t`.
 */
#include "mat/MeasurementSystem.h"

#include "mat/Strings.h"
#include "mat/Units.h"

#include <QLocale>

namespace mat {
namespace {

class StatuteUnits_t final : public MeasurementSystemIntf_t {
public:
    StatuteUnits_t()
        : MeasurementSystemIntf_t(MeasurementSystemType_t::Statute, win::ResourceString_t{strings::Statute}.GetText())
    {
    }

    UnitChoices_t GetUnits() const override
    {
        // The values go by position, so their order must stay that of `UnitChoices_t`.
        return {DistUnitsTypes_t::Statute,     ElevationUnits_t::Feet,         DepthUnits_t::Feet,
                AreaUnits_t::Statute,          TemperatureUnits_t::Fahrenheit, WeightUnitsTypes_t::Pounds,
                LiquidVolumeUnits_t::UsGallons};
    }
};

class MetricUnits_t final : public MeasurementSystemIntf_t {
public:
    MetricUnits_t()
        : MeasurementSystemIntf_t(MeasurementSystemType_t::Metric, win::ResourceString_t{strings::Metric}.GetText())
    {
    }

    UnitChoices_t GetUnits() const override
    {
        return {DistUnitsTypes_t::Metric,   ElevationUnits_t::Meters,    DepthUnits_t::Meters,
                AreaUnits_t::Metric,        TemperatureUnits_t::Celsius, WeightUnitsTypes_t::Kilograms,
                LiquidVolumeUnits_t::Liters};
    }
};

class NauticalUnits_t final : public MeasurementSystemIntf_t {
public:
    NauticalUnits_t()
        : MeasurementSystemIntf_t(MeasurementSystemType_t::Nautical, win::ResourceString_t{strings::Nautical}.GetText())
    {
    }

    UnitChoices_t GetUnits() const override
    {
        // A change to the statute set carries over to every unit here but distance. The lookup
        // must stay out of the constructor: that runs while the statics of `GetMeasurementSystems`
        // are being initialized, and calling it again then is undefined.
        UnitChoices_t units = GetMeasurementSystems().at(MeasurementSystemType_t::Statute)->GetUnits();
        units.distance = DistUnitsTypes_t::NauticalFeet;
        return units;
    }
};

class CustomUnits_t final : public MeasurementSystemIntf_t {
public:
    CustomUnits_t()
        : MeasurementSystemIntf_t(MeasurementSystemType_t::Custom, win::ResourceString_t{strings::Custom}.GetText())
    {
    }

    UnitChoices_t GetUnits() const override { return Units_t::Get().GetUnits(); }
};

} // namespace

MeasurementSystemIntf_t::MeasurementSystemIntf_t(MeasurementSystemType_t type, std::wstring name)
    : type_(type), name_(std::move(name))
{
}

void MeasurementSystemIntf_t::MakeCurrent() const
{
    Units_t::Get().ApplyMeasurementSystem(*this);
}

const std::map<MeasurementSystemType_t, const MeasurementSystemIntf_t*>& GetMeasurementSystems()
{
    static const StatuteUnits_t statute;
    static const MetricUnits_t metric;
    static const NauticalUnits_t nautical;
    static const CustomUnits_t custom;
    // Declared after the four objects, since it takes their types and addresses. `at` throws for a
    // type without an entry.
    static const std::map<MeasurementSystemType_t, const MeasurementSystemIntf_t*> systems{
        {statute.GetType(), &statute},
        {metric.GetType(), &metric},
        {nautical.GetType(), &nautical},
        {custom.GetType(), &custom}};
    return systems;
}

const MeasurementSystemIntf_t& GetDefaultMeasurementSystem()
{
    // Only the U.S. system counts as statute, so a locale with `ImperialUKSystem` gets metric. A
    // default locale set after the first call changes nothing.
    static const bool statute = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return *GetMeasurementSystems().at(statute ? MeasurementSystemType_t::Statute : MeasurementSystemType_t::Metric);
}

} // namespace mat
