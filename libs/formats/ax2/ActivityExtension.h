#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace ax2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ActivityExtension/v2";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"ActivityExtensionv2.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25662, "kwx_common/ActivityExtensionv2.xsd"};

using kwx::common::CadenceSensorType_t;
using kwx::common::CadenceValue_t;
using kwx::common::Token_t;
using xml::Extensions_t;

struct ActivityTrackpointExtension_t : xml::Root_t<ActivityTrackpointExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"TPX";

    glo::Optional_t<double> speed; ///< Metres per second.
    glo::Optional_t<CadenceValue_t> runCadence;
    glo::Optional_t<std::uint16_t> watts;
    glo::Optional_t<Extensions_t> extensions;
    glo::Optional_t<CadenceSensorType_t> cadenceSensor;

    void Members(auto& bind)
    {
        bind.Child("Speed", speed);
        bind.Child("RunCadence", runCadence);
        bind.Child("Watts", watts);
        bind.Child("Extensions", extensions);
        bind.Attribute("CadenceSensor", cadenceSensor);
    }
};

struct ActivityLapExtension_t : xml::Root_t<ActivityLapExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"LX";

    glo::Optional_t<double> avgSpeed; ///< Metres per second.
    glo::Optional_t<CadenceValue_t> maxBikeCadence;
    glo::Optional_t<CadenceValue_t> avgRunCadence;
    glo::Optional_t<CadenceValue_t> maxRunCadence;
    glo::Optional_t<std::uint16_t> steps;
    glo::Optional_t<std::uint16_t> avgWatts;
    glo::Optional_t<std::uint16_t> maxWatts;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("AvgSpeed", avgSpeed);
        bind.Child("MaxBikeCadence", maxBikeCadence);
        bind.Child("AvgRunCadence", avgRunCadence);
        bind.Child("MaxRunCadence", maxRunCadence);
        bind.Child("Steps", steps);
        bind.Child("AvgWatts", avgWatts);
        bind.Child("MaxWatts", maxWatts);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ax2
