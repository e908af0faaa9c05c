#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace glo {

inline constexpr int SecondsPerMinute = 60;
inline constexpr int SecondsPerHour = 60 * SecondsPerMinute;
inline constexpr int SecondsPerDay = 24 * SecondsPerHour;

/// A signed length of time in seconds, with a fraction. Also an offset from UTC, positive to the east.
class TimeSpan_t {
public:
    struct Parts_t {
        std::int32_t days = 0;
        std::int16_t hours = 0;
        std::int16_t minutes = 0;
        double seconds = 0;

        friend bool operator==(const Parts_t&, const Parts_t&) = default;
    };

    enum class Precision_t { Seconds, Minutes, Hundredths };

    enum class Days_t {
        Separate,  ///< "1 day 1:01:01"
        IntoHours, ///< "25:01:01"
        Dropped,   ///< "1:01:01"
    };

    enum class ZeroHours_t { Show, Omit };
    enum class Wording_t { Long, Short };

    constexpr TimeSpan_t() = default;
    constexpr explicit TimeSpan_t(double seconds) : seconds_(seconds) {}
    explicit TimeSpan_t(const Parts_t& parts);

    constexpr double GetSeconds() const { return seconds_; }

    /// Every part has the sign of the span. The days saturate, and NaN splits as 0.
    Parts_t Split() const;

    /// Rounds to whole seconds or minutes (`Hundredths` does not round), then carries what reached 60.
    static Parts_t RoundParts(Parts_t parts, Precision_t precision, bool carryIntoDays);

    /// As a clock reads: "1:02:05", or "2:05.25". Hundredths of 0 are left out. A negative span starts with "-" and
    /// is formatted as its size, so that no part carries a sign of its own.
    std::wstring Format(Days_t days = Days_t::Separate, Precision_t precision = Precision_t::Seconds,
                        ZeroHours_t zeroHours = ZeroHours_t::Show) const;

    /// A remaining time in words: "2 h, 5 min". From one minute on, a begun minute counts as whole.
    std::wstring Describe(Wording_t wording = Wording_t::Long) const;

    constexpr TimeSpan_t operator-() const { return TimeSpan_t{-seconds_}; }
    constexpr TimeSpan_t& operator+=(TimeSpan_t other) { return *this = *this + other; }
    constexpr TimeSpan_t& operator-=(TimeSpan_t other) { return *this = *this - other; }
    friend constexpr TimeSpan_t operator+(TimeSpan_t a, TimeSpan_t b) { return TimeSpan_t{a.seconds_ + b.seconds_}; }
    friend constexpr TimeSpan_t operator-(TimeSpan_t a, TimeSpan_t b) { return TimeSpan_t{a.seconds_ - b.seconds_}; }
    friend constexpr auto operator<=>(const TimeSpan_t&, const TimeSpan_t&) = default;

private:
    double seconds_ = 0;
};

} // namespace glo
