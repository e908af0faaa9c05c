#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The files of an account of the older program, made by hand, for merges and migrations.
namespace ko::testing {

/// 2009-03-07 10:00:00 UTC, where the runs of the history files start.
inline constexpr std::int64_t LegacyStartSeconds = 1'236'420'000;

/// Its history: in "Running", one activity of a lap for each start, in seconds after `LegacyStartSeconds`. With
/// `damaged`, "Biking" follows with an activity whose last lap claims a child that is not there.
void WriteLegacyHistory(const std::filesystem::path& path, const std::vector<int>& runStarts, bool damaged = false);

/// Its courses, in one folder "Courses", each with a point.
void WriteLegacyCourses(const std::filesystem::path& path, const std::vector<std::wstring>& names);

/// Its workouts, in "Running", "Biking" and "Other"; these are the running ones.
void WriteLegacyWorkouts(const std::filesystem::path& path, const std::vector<std::wstring>& runningNames);

/// Its own data file: the account's name and its devices by unit id.
void WriteLegacyUserData(const std::filesystem::path& path, const std::wstring& name,
                         const std::map<std::uint32_t, std::wstring>& devices);

/// A file of `id` of a data version that the readers do not know.
void WriteLegacyTooNew(const std::filesystem::path& path, std::uint32_t id);

} // namespace ko::testing
