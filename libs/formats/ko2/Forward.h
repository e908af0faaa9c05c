/*
 * Declares the v2 element types without defining them, for headers that pass them by pointer or
 * reference or name them in function declarations. Code that creates one or touches a field needs
 * the full header. The aliases repeat those of the full headers and must name the same types,
 * since a file that includes both would otherwise not compile.
 */
#pragma once

#include "kwx_common/Values.h"
#include "xml/Holder.h"

// For headers that only name the elements of recorded activities, courses and their creators.

namespace kwx::common {
struct Position_t;
// The number and kind of template parameters have to match the definition in kwx_common.
template <class HeartRate, class Cadence>
struct Trackpoint_t;
template <class Trackpoint>
struct Track_t;
template <class HeartRate, class Cadence>
struct ActivityLap_t;
template <class HeartRate, class Cadence>
struct CourseLap_t;
struct CoursePoint_t;
} // namespace kwx::common

namespace ko2 {

struct Activity_t;
struct Application_t;
struct Course_t;
struct Device_t;
// Enough for the aliases below, as naming a template with an incomplete argument does not
// instantiate it.
struct HeartRateInBeatsPerMinute_t;
struct MultiSportSession_t;

using kwx::common::CoursePoint_t;
using kwx::common::Position_t;
using Trackpoint_t = kwx::common::Trackpoint_t<HeartRateInBeatsPerMinute_t, kwx::common::CadenceValue_t>;
using Track_t = kwx::common::Track_t<Trackpoint_t>;
using ActivityLap_t = kwx::common::ActivityLap_t<HeartRateInBeatsPerMinute_t, kwx::common::CadenceValue_t>;
using CourseLap_t = kwx::common::CourseLap_t<HeartRateInBeatsPerMinute_t, kwx::common::CadenceValue_t>;
using AbstractSourcePtr_t = xml::Holder_t<Device_t, Application_t>;

} // namespace ko2
