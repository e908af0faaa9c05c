/*
 * Gathers the shared value types under the v2 namespace and adds v2's own heart rate, an element
 * with a Value child where v1 has a bare byte. Make is the way in from plain bytes.
 */
#pragma once

#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace ko2 {

using kwx::common::CadenceValue_t;
using kwx::common::DegreesLatitude_t;
using kwx::common::DegreesLongitude_t;
using kwx::common::HeartRateZoneNumbers_t;
using kwx::common::Intensity_t;
using kwx::common::PercentOfMax_t;
using kwx::common::positiveByte;
using kwx::common::RestrictedToken_t;
using kwx::common::SpeedInMetersPerSecond_t;
using kwx::common::SpeedType_t;
using kwx::common::SpeedZoneNumbers_t;
using kwx::common::Sport_t;
using kwx::common::StepId_t;
using kwx::common::Token_t;
using xml::Extensions_t;

struct HeartRateInBeatsPerMinute_t {
    static constexpr std::wstring_view TypeName = L"HeartRateInBeatsPerMinute_t";

    // Make sets this field by name, which works only while the struct stays an aggregate; a
    // constructor of its own would break that.
    positiveByte value;
    bool namesType = true; ///< Laps and track points may leave "xsi:type" out.

    /// Empty for a heart rate that is absent or 0.
    static glo::Optional_t<HeartRateInBeatsPerMinute_t> Make(const glo::Optional_t<std::uint8_t>& beatsPerMinute);

    void Members(auto& bind)
    {
        // The flag goes along with the type name, so the binder learns whether the type is spelt
        // out.
        bind.Type(TypeName, namesType);
        bind.Child("Value", value);
    }
};

} // namespace ko2
