/*
 * Defines the root of a v1 file, which joins the history, workouts and courses trees, together
 * with the namespace and the schema resource that belong to it.
 */
#pragma once

#include "glo/win/Resource.h"
#include "ko1/Courses.h"
#include "ko1/History.h"
#include "ko1/Workouts.h"
#include "xml/Element.h"

namespace ko1 {

// Joined at compile time, so GLO_SCHEMA_ROOT has to expand to a string literal.
inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"KorrimoDatabase/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25651, "kwx_common/KorrimoDatabasev1.xsd"};

/// A KWX v1 file. Its folders hold the activities, workouts and courses themselves.
struct KorrimoDatabase_t : xml::Root_t<KorrimoDatabase_t, Namespace> {
    // The v2 root has the same name; the namespace tells the versions apart.
    static constexpr std::wstring_view RootName = L"KorrimoDatabase";

    // Each section may be missing: a file with nothing but workouts leaves the other members
    // empty.
    glo::Optional_t<History_t> history;
    glo::Optional_t<Workouts_t> workouts;
    glo::Optional_t<Courses_t> courses;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("History", history);
        bind.Child("Workouts", workouts);
        bind.Child("Courses", courses);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ko1
