#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace ax1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ActivityExtension/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25660, "kwx_common/ActivityExtensionv1.xsd"};

using kwx::common::CadenceValue_t, kwx::common::Token_t;
using xml::Extensions_t;
using Sensor_t = kwx::common::CadenceSensorType_t;

struct ActivityTrackpointExtension_t : xml::Root_t<ActivityTrackpointExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"ActivityTrackpointExtension";

    glo::Optional_t<double> speed; ///< Metres per second.
    glo::Optional_t<CadenceValue_t> runCadence;
    glo::Optional_t<Extensions_t> extensions;
    glo::Optional_t<Sensor_t> sourceSensor;

    void Members(auto& bind)
    {
        bind.Child("Speed", speed);
        bind.Child("RunCadence", runCadence);
        bind.Child("Extensions", extensions);
        bind.Attribute("SourceSensor", sourceSensor);
    }
};

struct ActivityLapExtension_t : xml::Root_t<ActivityLapExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"ActivityLapExtension";

    glo::Optional_t<double> avgSpeed; ///< Metres per second.
    glo::Optional_t<CadenceValue_t> maxBikeCadence;
    glo::Optional_t<CadenceValue_t> avgRunCadence;
    glo::Optional_t<CadenceValue_t> maxRunCadence;
    glo::Optional_t<std::uint16_t> steps;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("AvgSpeed", avgSpeed);
        bind.Child("MaxBikeCadence", maxBikeCadence);
        bind.Child("AvgRunCadence", avgRunCadence);
        bind.Child("MaxRunCadence", maxRunCadence);
        bind.Child("Steps", steps);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ax1
