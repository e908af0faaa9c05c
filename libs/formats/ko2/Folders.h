/*
 * Models the folder trees of a v2 file, whose leaves are keys instead of the items themselves.
 * Activities and sessions are referred to by time and workouts and courses by name; finding the
 * item means looking the key up in the root's lists. The trees nest through vectors of their own
 * type and are joined by the shared section templates into Folders_t. Weeks, notes and extensions
 * still sit in the folders directly.
 */
#pragma once

#include "ko2/Values.h"
#include "kwx_common/Activities.h"
#include "kwx_common/Courses.h"
#include "kwx_common/Week.h"
#include "kwx_common/Workouts.h"
#include "xml/Element.h"

namespace ko2 {

// Folders only refer to what the root's lists hold. Validation checks the references; these classes do not.

using kwx::common::Week_t;

/// Refers to an activity or a multisport session.
struct ActivityReference_t {
    // Has to equal the id of the item in the activity list, so changing the id there means
    // changing it here too.
    glo::Time_t id;

    void Members(auto& bind) { bind.Child("Id", id); }
};

/// Refers to a workout or a course.
struct NameKeyReference_t {
    // The same type as the names it points to: a course named "Hill loop" is filed as a reference
    // whose Id is "Hill loop". Renaming the course leaves this key behind unless it is changed as
    // well.
    RestrictedToken_t id;

    void Members(auto& bind) { bind.Child("Id", id); }
};

// Used for three of the four history trees. Nothing here ties an activity's sport to the tree that
// it is filed in.
struct HistoryFolder_t {
    xml::Vector_t<HistoryFolder_t> folders;
    xml::Vector_t<ActivityReference_t> activityRefs;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("ActivityRef", activityRefs);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

struct MultiSportFolder_t {
    xml::Vector_t<MultiSportFolder_t> folders;
    // The same reference type as in HistoryFolder_t; only the element name differs.
    xml::Vector_t<ActivityReference_t> multisportActivityRefs;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        // Spelt with a small "s" in "sport", unlike the MultiSport element of History_t. The
        // string is part of the file format.
        bind.Child("MultisportActivityRef", multisportActivityRefs);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

// Has no notes, unlike the other folder types here.
struct WorkoutFolder_t {
    xml::Vector_t<WorkoutFolder_t> folders;
    xml::Vector_t<NameKeyReference_t> workoutNameRefs;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("WorkoutNameRef", workoutNameRefs);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

struct CourseFolder_t {
    xml::Vector_t<CourseFolder_t> folders;
    // Carries just the name; the laps, tracks and points have to be fetched from the course list.
    xml::Vector_t<NameKeyReference_t> courseNameRefs;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("CourseNameRef", courseNameRefs);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

using History_t = kwx::common::History_t<HistoryFolder_t, MultiSportFolder_t>;
using Workouts_t = kwx::common::Workouts_t<WorkoutFolder_t>;
using Courses_t = kwx::common::Courses_t<CourseFolder_t>;

// A missing section differs from an empty one: a History_t that is present brings its four top
// folders with it, while an empty optional has none.
struct Folders_t {
    glo::Optional_t<History_t> history;
    glo::Optional_t<Workouts_t> workouts;
    glo::Optional_t<Courses_t> courses;

    void Members(auto& bind)
    {
        bind.Child("History", history);
        bind.Child("Workouts", workouts);
        bind.Child("Courses", courses);
    }
};

} // namespace ko2
