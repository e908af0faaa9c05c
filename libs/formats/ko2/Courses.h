/*
 * Models the courses of a v2 file as one flat list, to which folders refer by name. Unlike a v1
 * course, one here can name its creator, and its laps use v2's heart rate type. Track_t comes from
 * the activities header, so courses and recordings share their track points.
 */
#pragma once

#include "ko2/Activities.h"
#include "ko2/Sources.h"
#include "ko2/Values.h"
#include "kwx_common/Courses.h"
#include "xml/Element.h"

namespace ko2 {

using kwx::common::CoursePoint_t;
using kwx::common::CoursePointName_t;
using kwx::common::CoursePointType_t;

using CourseLap_t = kwx::common::CourseLap_t<HeartRateInBeatsPerMinute_t, CadenceValue_t>;

struct Course_t {
    RestrictedToken_t name; ///< What folders refer to it by, unique in the file.
    xml::Vector_t<CourseLap_t> laps;
    xml::Vector_t<Track_t> tracks;
    glo::Optional_t<std::wstring> notes;
    // An empty vector stands for no points; there is no separate state for a missing list.
    xml::Vector_t<CoursePoint_t> coursePoints;
    glo::Optional_t<AbstractSourcePtr_t> creator;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Lap", laps);
        bind.Child("Track", tracks);
        bind.Child("Notes", notes);
        bind.Child("CoursePoint", coursePoints);
        bind.Child("Creator", creator);
        bind.Child("Extensions", extensions);
    }
};

// Wraps the vector because the courses sit one level down: a Courses element holding one Course
// element for each entry.
struct CourseList_t {
    xml::Vector_t<Course_t> courses;

    void Members(auto& bind) { bind.Child("Course", courses); }
};

} // namespace ko2
