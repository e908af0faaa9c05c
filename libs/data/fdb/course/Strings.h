#pragma once

#include "glo/win/ResourceString.h"

#include <array>

namespace fdb::strings {

inline constexpr win::String_t CourseLap{10972, L"Course Lap"};
inline constexpr win::String_t CoursePoint{10975, L"Course Point"};
inline constexpr win::String_t Course{10979, L"Course"};

/// In the order of ftx::CoursePoint_t::PointType_t.
inline constexpr std::array CoursePointTypes{
    win::String_t{10993, L"Generic"},       win::String_t{10994, L"Summit"},
    win::String_t{10995, L"Valley"},        win::String_t{10996, L"Water"},
    win::String_t{10997, L"Food"},          win::String_t{10998, L"Danger"},
    win::String_t{10999, L"Left"},          win::String_t{11000, L"Right"},
    win::String_t{11001, L"Straight"},      win::String_t{11002, L"First Aid"},
    win::String_t{11003, L"4th Category"},  win::String_t{11004, L"3rd Category"},
    win::String_t{11005, L"2nd Category"},  win::String_t{11006, L"1st Category"},
    win::String_t{11007, L"Hors Category"}, win::String_t{11009, L"Sprint"},
};

} // namespace fdb::strings
