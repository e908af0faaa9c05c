#pragma once

#include <compare>
#include <ctime>

namespace glo {

/// A day of the calendar, in no particular time zone. The fields are kept as they are given.
class Date_t {
public:
    /// 1 January 1970.
    constexpr Date_t() = default;

    /// January is month 1.
    constexpr Date_t(int year, int month, int day) : year_(year), month_(month), day_(day) {}
    explicit Date_t(const std::tm& fields);

    constexpr int GetYear() const { return year_; }
    constexpr int GetMonth() const { return month_; }
    constexpr int GetDay() const { return day_; }

    /// The day at 12:00:00, with weekday, day of the year and daylight flag 0.
    std::tm ToTm() const;

    friend constexpr auto operator<=>(const Date_t&, const Date_t&) = default;

private:
    int year_ = 1970;
    int month_ = 1;
    int day_ = 1;
};

} // namespace glo
