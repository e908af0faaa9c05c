#pragma once

#include <compare>
#include <cstdint>
#include <ctime>

namespace win {

/// What a calendar and a clock show, counted as people do.
struct SystemTime_t {
    std::uint16_t year = 1970;

    /// January is 1.
    std::uint16_t month = 1;

    /// Sunday is 0.
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 1;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;

    friend constexpr bool operator==(const SystemTime_t&, const SystemTime_t&) = default;
};

SystemTime_t TmToSystemTime(const std::tm& fields);

/// The day of the year and the daylight flag are 0.
std::tm SystemTimeToTm(const SystemTime_t& time);

} // namespace win
