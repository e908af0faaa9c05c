/*
 * Names the course texts by resource number, each paired with an English text.
 */
#pragma once

#include "win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t CourseLap{10972, L"Course Lap"};
inline constexpr win::String_t CoursePoint{10975, L"Course Point"};
inline constexpr win::String_t Course{10979, L"Course"};

} // namespace fdb::strings
