/*
 * Lays out courses as plain structs, each of which names its fields to a binder through Members.
 * The binder's type is a template parameter of the method, so one Members pairs element names with
 * fields for whatever walks the struct. A Courses_t holds a single top folder, and the heart rate,
 * cadence and folder types are left open for the schema that uses them.
 */
#pragma once

#include "kwx_common/Activities.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace kwx::common {

// Shorter than the 15 of RestrictedToken_t: a name of 10 is taken, while one of 11 or an empty one
// raises glo::OutOfRange_t.
inline constexpr std::size_t MaxCoursePointNameLength = 10;
using CoursePointName_t = xml::Text_t<xml::Length_t<1, MaxCoursePointNameLength>>;
using CoursePointType_t = xml::TokenOf_t<L"Generic", L"Summit", L"Valley", L"Water", L"Food", L"Danger", L"Left",
                                         L"Right", L"Straight", L"First Aid", L"4th Category", L"3rd Category",
                                         L"2nd Category", L"1st Category", L"Hors Category", L"Sprint">;

/// One leg of a course.
template <class HeartRate, class Cadence>
struct CourseLap_t {
    // Both totals are plain numbers and cannot be absent, so a lap that is built without them says
    // 0, whereas the optional fields below can stay empty.
    double totalTimeSeconds = 0;
    double distanceMeters = 0;
    glo::Optional_t<Position_t> beginPosition;
    glo::Optional_t<double> beginAltitudeMeters;
    glo::Optional_t<Position_t> endPosition;
    glo::Optional_t<double> endAltitudeMeters;
    glo::Optional_t<HeartRate> averageHeartRateBpm;
    glo::Optional_t<HeartRate> maximumHeartRateBpm;
    Intensity_t intensity;
    glo::Optional_t<Cadence> cadence;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("TotalTimeSeconds", totalTimeSeconds);
        bind.Child("DistanceMeters", distanceMeters);
        bind.Child("BeginPosition", beginPosition);
        bind.Child("BeginAltitudeMeters", beginAltitudeMeters);
        bind.Child("EndPosition", endPosition);
        bind.Child("EndAltitudeMeters", endAltitudeMeters);
        bind.Child("AverageHeartRateBpm", averageHeartRateBpm);
        bind.Child("MaximumHeartRateBpm", maximumHeartRateBpm);
        bind.Child("Intensity", intensity);
        bind.Child("Cadence", cadence);
        bind.Child("Extensions", extensions);
    }
};

/// A marked place along a course.
struct CoursePoint_t {
    CoursePointName_t name;
    glo::Time_t time;
    Position_t position;
    glo::Optional_t<double> altitudeMeters;
    CoursePointType_t pointType;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Time", time);
        bind.Child("Position", position);
        bind.Child("AltitudeMeters", altitudeMeters);
        bind.Child("PointType", pointType);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
    }
};

/// The top folder of the courses.
template <class Folder>
struct Courses_t {
    // Held by value, so a Courses_t has its top folder even when that holds no course.
    Folder courseFolder;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("CourseFolder", courseFolder);
        bind.Child("Extensions", extensions);
    }
};

} // namespace kwx::common
