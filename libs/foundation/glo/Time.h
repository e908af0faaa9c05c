#pragma once

#include "glo/Assert.h"
#include "glo/Date.h"
#include "glo/Optional.h"
#include "glo/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

namespace glo {

/// An instant: whole seconds since 1970-01-01 00:00:00 UTC, up to 2038-01-19 03:14:07.
/// What would leave that range throws `OutOfRange_t` and changes nothing.
class Time_t {
public:
    static constexpr std::int32_t MaxSeconds = std::numeric_limits<std::int32_t>::max();

    /// Now (see `FixedClock_t`).
    Time_t();

    /// Asserts that the count is in range: use `Set` for one that comes from outside.
    constexpr explicit Time_t(std::int64_t seconds, std::source_location where = std::source_location::current())
        : seconds_(static_cast<std::int32_t>(seconds))
    {
        Assert(seconds >= 0 && seconds <= MaxSeconds, where);
    }

    /// The instant at which a clock at that offset shows the fields. January is month 1.
    /// A field beyond its range carries over: 30 February is a day of March.
    Time_t(int year, int month, int day, int hour, int minute, int second, TimeSpan_t utcOffset = {});

    /// 12:00:00 of the day.
    Time_t(int year, int month, int day, TimeSpan_t utcOffset = {});
    explicit Time_t(const Date_t& date);

    /// The fields are UTC.
    explicit Time_t(const std::tm& fields);

    static Time_t FromFields(const std::tm& fields, TimeSpan_t utcOffset,
                             std::source_location where = std::source_location::current());

    /// Devices count from 1989-12-31 00:00:00 UTC. Absent for their "no time" values and beyond the range.
    static Optional_t<Time_t> FromDeviceTime(std::uint32_t deviceTime);

    /// 0 for an instant before the devices' epoch.
    std::uint32_t ToDeviceTime() const;

    constexpr std::int32_t GetSeconds() const { return seconds_; }
    void Set(std::int64_t seconds, std::source_location where = std::source_location::current());

    std::tm ToUtcTm() const;

    /// In the system's time zone, with its daylight saving.
    std::tm ToLocalTm() const;

    /// What a clock at that offset shows.
    std::tm ToTmWithOffset(TimeSpan_t utcOffset) const;

    /// The UTC day, at 12:00:00.
    std::tm ToUtcDateTm() const;

    /// "2009-03-08T17:00:00Z"
    std::wstring ToIso8601() const;

    /// The system zone's present offset without daylight saving.
    static TimeSpan_t GetLocalUtcOffset();

    /// The system zone's offset, daylight saving included, when its clocks show these fields.
    static TimeSpan_t GetLocalUtcOffsetAt(const std::tm& localFields);

    /// The span is rounded to whole seconds, halves away from zero.
    Time_t& operator+=(TimeSpan_t span);
    Time_t& operator-=(TimeSpan_t span) { return *this += -span; }
    friend Time_t operator+(Time_t time, TimeSpan_t span) { return time += span; }
    friend Time_t operator-(Time_t time, TimeSpan_t span) { return time -= span; }
    friend constexpr TimeSpan_t operator-(Time_t a, Time_t b) { return TimeSpan_t(a.seconds_ - b.seconds_); }
    friend constexpr auto operator<=>(const Time_t&, const Time_t&) = default;

private:
    std::int32_t seconds_;
};

Date_t GetUtcDateToday();

/// Tells editors of times which offset from UTC the user wants to see them in.
class UserUtcOffsetBase_t {
public:
    virtual ~UserUtcOffsetBase_t() = default;

    virtual TimeSpan_t GetUtcOffset(const Time_t& time) const = 0;
    virtual TimeSpan_t GetUtcOffset(const std::tm& shownFields) const = 0;
};

} // namespace glo
