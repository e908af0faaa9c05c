/*
 * Models the courses section of a v1 file as a tree of folders that hold their courses directly.
 * Members hands the fields, with their XML names, to whatever binder it is given, so one list
 * serves any binder. Tracks are of the same type as those of recorded activities, which is why the
 * history header is needed.
 */
#pragma once

#include "ko1/History.h"
#include "kwx_common/Courses.h"
#include "xml/Element.h"

namespace ko1 {

using kwx::common::CoursePoint_t;
using kwx::common::CoursePointName_t;
using kwx::common::CoursePointType_t;

using CourseLap_t = kwx::common::CourseLap_t<std::uint8_t, std::uint8_t>;

struct Course_t {
    kwx::common::RestrictedToken_t name;
    // Heart rate and cadence are plain bytes in these laps, where v2 uses types of its own.
    xml::Vector_t<CourseLap_t> laps;
    xml::Vector_t<Track_t> tracks;
    glo::Optional_t<std::wstring> notes;
    xml::Vector_t<CoursePoint_t> coursePoints;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Lap", laps);
        bind.Child("Track", tracks);
        bind.Child("Notes", notes);
        bind.Child("CoursePoint", coursePoints);
        bind.Child("Extensions", extensions);
    }
};

// Holds folders of its own type, so xml::Vector_t has to accept an element type that is still
// incomplete at this point.
struct CourseFolder_t {
    xml::Vector_t<CourseFolder_t> folders;
    xml::Vector_t<Course_t> courses;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("Course", courses);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

using Courses_t = kwx::common::Courses_t<CourseFolder_t>;

} // namespace ko1
