#pragma once

#include <string>
#include <string_view>

// Descriptions of fitness units, with the limits that a test gives them.
namespace fdx::testing {

/// One data type with one file of a folder and direction; the extensions go after the file.
std::string DataType(std::string_view name, std::string_view folder, std::string_view direction,
                     std::string_view extensions = {},
                     std::string_view identifier = "http://velmor.example/xmlschemas/KorrimoDatabase/v2");

/// A description of version 2 with these data types.
std::string Description(const std::string& dataTypes);

/// The extensions of a data type that state the limits.
std::string WorkoutLimits(unsigned workouts, unsigned unscheduled, unsigned occurrences);
std::string CourseLimits(unsigned courses);

/// A unit of KWX workouts in "Velmor/Workouts" and courses in "Velmor/Courses", whose data types carry the
/// extensions given.
std::string KwxUnit(std::string_view workoutExtensions = {}, std::string_view courseExtensions = {});

} // namespace fdx::testing
