#pragma once

#include <ctime>

namespace glo::impl {

/// The year that `std::tm` counts from.
inline constexpr int TmBaseYear = 1900;

/// January is month 1. The fields that are not given are 0.
constexpr std::tm MakeTm(int year, int month, int day, int hour, int minute, int second)
{
    return {.tm_sec = second,
            .tm_min = minute,
            .tm_hour = hour,
            .tm_mday = day,
            .tm_mon = month - 1,
            .tm_year = year - TmBaseYear};
}

} // namespace glo::impl
