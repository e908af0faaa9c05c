#pragma once

#include "kwx/Forward.h"
#include "kwx/document/Document.h"

#include <string>

// The files that are exchanged with a mass-storage device; for workouts see WorkoutDocument_t.
// Saving raises xml::Exception_t, and then leaves an existing file as it was.
namespace kwx {

class HistoryDocument_t : public Document_t {
public:
    /// Converts KWX v1 and the history database, which older devices write: the readers take only KWX v2, so such a
    /// file kept as it is would give no activities.
    explicit HistoryDocument_t(const std::wstring& path);

    static xml::FactoryRegistry_t MakeRegistry();

    void ReadActivities(fdb::History_t& history) const;
};

class CourseDocument_t : public Document_t {
public:
    CourseDocument_t() = default;
    /// Converts KWX v1, for the same reason.
    explicit CourseDocument_t(const std::wstring& path);

    static xml::FactoryRegistry_t MakeRegistry();

    void ReadCourses(fdb::CourseData_t& courses) const;
};

/// An otherwise empty KWX v2 file with the profile among its extensions.
class UserProfileDocument_t : public Document_t {
public:
    UserProfileDocument_t() = default;
    explicit UserProfileDocument_t(const std::wstring& path);

    static xml::FactoryRegistry_t MakeRegistry();

    void ReadProfile(fdb::UserProfileData_t& profile) const;
    void Save(const fdb::UserProfileData_t& profile, const std::wstring& path) const;
};

/// The same with the goals. It is only ever written.
class ActivityGoalsDocument_t : public Document_t {
public:
    void Save(const fdb::ActivityGoals_t& goals, const std::wstring& path) const;
};

} // namespace kwx
