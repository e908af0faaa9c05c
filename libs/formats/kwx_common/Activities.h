/*
 * Defines the parts of recorded history that both file versions share: positions, track points,
 * tracks, laps, training details and the top of the history tree. Heart rate and cadence types are
 * template parameters that a lap passes down to its tracks, so one lap cannot mix two kinds.
 * Folder types are parameters too, as v1 folders hold activities and v2 folders refer to them. The
 * Members methods pair fields with XML names, and an optional field marks an element that may be
 * missing.
 */
#pragma once

#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace kwx::common {

// Recorded history as both versions of KWX have it. They differ in how a heart rate and a cadence are held.

using TriggerMethod_t = xml::TokenOf_t<L"Manual", L"Distance", L"Location", L"Time", L"HeartRate">;
using SensorState_t = xml::TokenOf_t<L"Present", L"Absent">;
using TrainingType_t = xml::TokenOf_t<L"Workout", L"Course">;

/// A point on the earth (WGS 84).
struct Position_t {
    // Both coordinates are required, so a position is either complete or, in a track point,
    // missing as a whole.
    DegreesLatitude_t latitudeDegrees;
    DegreesLongitude_t longitudeDegrees;

    void Members(auto& bind)
    {
        bind.Child("LatitudeDegrees", latitudeDegrees);
        bind.Child("LongitudeDegrees", longitudeDegrees);
    }
};

// A sample in which just the time is required. A sensor that gave nothing leaves its field empty,
// which is not the same as a reading of 0.
template <class HeartRate, class Cadence>
struct Trackpoint_t {
    glo::Time_t time;
    glo::Optional_t<Position_t> position;
    glo::Optional_t<double> altitudeMeters;
    // Optional, unlike the distance of a lap.
    glo::Optional_t<double> distanceMeters;
    // With the v1 byte type a stored 0 is present and differs from an empty field; v2's type is
    // made from non-zero values.
    glo::Optional_t<HeartRate> heartRateBpm;
    glo::Optional_t<Cadence> cadence;
    glo::Optional_t<SensorState_t> sensorState;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Time", time);
        bind.Child("Position", position);
        bind.Child("AltitudeMeters", altitudeMeters);
        bind.Child("DistanceMeters", distanceMeters);
        bind.Child("HeartRateBpm", heartRateBpm);
        bind.Child("Cadence", cadence);
        bind.Child("SensorState", sensorState);
        bind.Child("Extensions", extensions);
    }
};

/// An unbroken run of samples; a valid one has at least one.
template <class Trackpoint>
struct Track_t {
    // Samples in recorded order. As a track is unbroken, a lap that was paused once takes two
    // tracks.
    xml::Vector_t<Trackpoint> trackpoints;

    void Members(auto& bind) { bind.Child("Trackpoint", trackpoints); }
};

/// A lap of an activity, or the transition before a sport.
template <class HeartRate, class Cadence>
struct ActivityLap_t {
    // The plain numbers start at 0, as they have no empty state: a lap that was never filled in
    // looks like one of no length.
    double totalTimeSeconds = 0;
    double distanceMeters = 0;
    glo::Optional_t<double> maximumSpeed;
    // 16 bits wide, so 65535 is the largest value; a larger sum has to be limited before it is
    // stored.
    std::uint16_t calories = 0;
    // Shares its type with the heart rates of the track points below, but is stored on its own and
    // not worked out from them.
    glo::Optional_t<HeartRate> averageHeartRateBpm;
    glo::Optional_t<HeartRate> maximumHeartRateBpm;
    Intensity_t intensity;
    glo::Optional_t<Cadence> cadence;
    TriggerMethod_t triggerMethod;
    // Passes both parameters on, so the samples match the lap's own heart rate and cadence types.
    xml::Vector_t<Track_t<Trackpoint_t<HeartRate, Cadence>>> tracks;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    // An attribute in the file, while the other fields of a lap are child elements.
    glo::Time_t startTime;

    void Members(auto& bind)
    {
        bind.Child("TotalTimeSeconds", totalTimeSeconds);
        bind.Child("DistanceMeters", distanceMeters);
        bind.Child("MaximumSpeed", maximumSpeed);
        bind.Child("Calories", calories);
        bind.Child("AverageHeartRateBpm", averageHeartRateBpm);
        bind.Child("MaximumHeartRateBpm", maximumHeartRateBpm);
        bind.Child("Intensity", intensity);
        bind.Child("Cadence", cadence);
        bind.Child("TriggerMethod", triggerMethod);
        bind.Child("Track", tracks);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("StartTime", startTime);
    }
};

// Totals alone, without laps or samples. Both are required, so a missing result is shown by the
// empty optional in Training_t.
struct QuickWorkout_t {
    double totalTimeSeconds = 0;
    double distanceMeters = 0;

    void Members(auto& bind)
    {
        bind.Child("TotalTimeSeconds", totalTimeSeconds);
        bind.Child("DistanceMeters", distanceMeters);
    }
};

/// The workout or course that an activity followed.
struct Plan_t {
    // Optional, so a plan can be recorded without saying which workout or course it was.
    glo::Optional_t<RestrictedToken_t> name;
    glo::Optional_t<xml::Extensions_t> extensions;
    // Tells whether the name means a workout or a course.
    TrainingType_t type;
    bool intervalWorkout = false;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Extensions", extensions);
        bind.Attribute("Type", type);
        bind.Attribute("IntervalWorkout", intervalWorkout);
    }
};

// Says how the activity was trained. The quick workout and the plan are independent optionals, so
// the type itself allows both, one or neither.
struct Training_t {
    glo::Optional_t<QuickWorkout_t> quickWorkoutResults;
    glo::Optional_t<Plan_t> plan;
    bool pacePartner = false;

    void Members(auto& bind)
    {
        bind.Child("QuickWorkoutResults", quickWorkoutResults);
        bind.Child("Plan", plan);
        bind.Attribute("PacePartner", pacePartner);
    }
};

/// The four top folders of the history.
template <class Folder, class MultiSportFolder>
struct History_t {
    // Not optional: a history has its four top folders even when they are empty. The first three
    // share one type, so only the member and its element name tell the sport.
    Folder running;
    Folder biking;
    Folder other;
    MultiSportFolder multiSport;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Running", running);
        bind.Child("Biking", biking);
        bind.Child("Other", other);
        bind.Child("MultiSport", multiSport);
        bind.Child("Extensions", extensions);
    }
};

} // namespace kwx::common
