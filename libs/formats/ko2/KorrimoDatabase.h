/*
 * Defines the root of a v2 file. Activities, workouts and courses lie in flat lists beside a tree
 * of folders that refers to them by id or name, so an item can exist without being filed.
 * Namespace and schema constants for the version stand next to it.
 */
#pragma once

#include "glo/win/Resource.h"
#include "ko2/Activities.h"
#include "ko2/Courses.h"
#include "ko2/Folders.h"
#include "ko2/Sources.h"
#include "ko2/Workouts.h"
#include "xml/Element.h"

namespace ko2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"KorrimoDatabase/v2";
// Names the schema document, whereas Namespace identifies the vocabulary; the two strings differ
// in more than their ending.
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"KorrimoDatabasev2.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25652, "kwx_common/KorrimoDatabasev2.xsd"};

/// A KWX v2 file. Its extensions carry the user profile, the goals and the like.
struct KorrimoDatabase_t : xml::Root_t<KorrimoDatabase_t, Namespace> {
    static constexpr std::wstring_view RootName = L"KorrimoDatabase";

    // Holds keys into the three lists that follow; removing an item from a list calls for removing
    // its references here.
    glo::Optional_t<Folders_t> folders;
    glo::Optional_t<ActivityList_t> activities;
    glo::Optional_t<WorkoutList_t> workouts;
    glo::Optional_t<CourseList_t> courses;
    // The device or program behind the file as a whole; activities, workouts and courses have
    // creators of their own.
    glo::Optional_t<AbstractSourcePtr_t> author;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Folders", folders);
        bind.Child("Activities", activities);
        bind.Child("Workouts", workouts);
        bind.Child("Courses", courses);
        bind.Child("Author", author);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ko2
