#pragma once

#include <filesystem>
#include <string>

// Units for the tests of transfers, as folders in the sandbox.
namespace fdx::testing {

/// Writes the description of a FIT unit below the folder, which is made, and a capabilities file that gives
/// settings, sports, activities, workouts, courses and schedules, and makes its empty activity folder
/// "Velmor/Activities". Returns the root, with a final "/".
std::wstring WriteFitUnit(const std::filesystem::path& folder);

} // namespace fdx::testing
