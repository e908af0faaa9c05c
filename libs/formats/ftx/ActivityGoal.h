#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace ftx {

/// An amount of training to reach within a period, as a unit keeps count of it.
struct ActivityGoal_t {
    enum class Sport_t { Running, Biking, Other, All = 255 };
    enum class Measure_t { DistanceMeters, TimeSeconds, NumberOfSessions, Calories };
    enum class RecurrenceCode_t { Once, Daily, Weekly, Monthly, Yearly, Custom };

    static constexpr std::uint16_t MaxRecurrenceDays = 365;

    ActivityGoal_t() = default;
    /// A custom recurrence whose days are absent, 0 or above MaxRecurrenceDays gets those of a week.
    ActivityGoal_t(Sport_t sport, Measure_t measure, RecurrenceCode_t recurrence,
                   glo::Optional_t<std::uint16_t> recurrenceDays, glo::Time_t startDate,
                   glo::Optional_t<glo::Time_t> endDate, std::wstring name, std::uint32_t target,
                   std::uint32_t current);

    Sport_t sport = Sport_t::Running;
    Measure_t measure = Measure_t::DistanceMeters;
    RecurrenceCode_t recurrence = RecurrenceCode_t::Once;
    glo::Optional_t<std::uint16_t> recurrenceDays;
    glo::Time_t startDate;
    glo::Optional_t<glo::Time_t> endDate;
    std::wstring name;
    std::uint32_t target = 0;  ///< In the unit of the measure.
    std::uint32_t current = 0; ///< How much of the target is done.

    bool operator==(const ActivityGoal_t&) const = default;
};

} // namespace ftx
