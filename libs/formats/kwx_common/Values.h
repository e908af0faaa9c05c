#pragma once

#include "xml/Element.h"

namespace kwx::common {

// The simple types that several schemas have in common. Building one from a value outside its restriction raises
// glo::OutOfRange_t.

using Token_t = xml::Text_t<>;
inline constexpr std::size_t MaxNameLength = 15;
/// The name of a workout, step, course, zone or bike; xml::CutToLength makes a text fit.
using RestrictedToken_t = xml::Text_t<xml::Length_t<1, MaxNameLength>>;

/// A folder's name in a file may be of any length; what a tree shows is cut to this.
inline constexpr std::size_t MaxFolderNameLength = 1024;

using Sport_t = xml::TokenOf_t<L"Running", L"Biking", L"Other">;
using Intensity_t = xml::TokenOf_t<L"Active", L"Resting">;
using SpeedType_t = xml::TokenOf_t<L"Pace", L"Speed">;
using Gender_t = xml::TokenOf_t<L"Male", L"Female">;
using CadenceSensorType_t = xml::TokenOf_t<L"Footpod", L"Bike">;
using AssessmentType_t = xml::TokenOf_t<L"Bike", L"Treadmill", L"Other">;

/// A number that the schemas count from 1, as a positive integer: 0 is refused as one past the maximum is.
template <int Max>
using Ordinal_t = xml::Range_t<xml::positiveIntegerConverter_t, 1, Max>;

using StepId_t = Ordinal_t<20>;
using SpeedZoneNumbers_t = Ordinal_t<10>;
using HeartRateZoneNumbers_t = Ordinal_t<5>;
using PowerZoneNumbers_t = Ordinal_t<7>;

using positiveByte = xml::SchemaBuiltIn_t<xml::unsignedByteConverter_t, xml::MinInclusive_t<1>>;
using PercentOfMax_t = xml::Range_t<xml::unsignedByteConverter_t, 0, 100>;
using CadenceValue_t = xml::Range_t<xml::unsignedByteConverter_t, 0, 254>;

using DegreesLatitude_t = xml::Range_t<xml::decimalConverter_t, -90, 90>;
using DegreesLongitude_t =
    xml::SchemaBuiltIn_t<xml::decimalConverter_t, xml::MinInclusive_t<-180>, xml::MaxExclusive_t<180>>;
using SpeedInMetersPerSecond_t = xml::SchemaBuiltIn_t<xml::decimalConverter_t, xml::MinExclusive_t<0>>;

} // namespace kwx::common
