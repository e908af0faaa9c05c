#pragma once

#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace fdi {

/// The summary of an activity, a course or a part of one, in metres, seconds, beats a minute and watts.
struct Totals_t : Row_t {
    glo::Optional_t<double> totalDistance;
    glo::Optional_t<double> totalTime;
    glo::Optional_t<double> totalPauseTime;
    glo::Optional_t<double> totalMovingTime;
    glo::Optional_t<double> totalAscent;
    glo::Optional_t<double> totalDescent;
    glo::Optional_t<std::int32_t> totalCalories;
    glo::Optional_t<std::int32_t> totalFatCalories;
    glo::Optional_t<std::int32_t> totalSteps;
    glo::Optional_t<double> averageSpeed;
    glo::Optional_t<std::uint8_t> averageHeartRate;
    glo::Optional_t<std::uint8_t> averageCadence;
    glo::Optional_t<std::uint16_t> averagePower;
    glo::Optional_t<std::uint16_t> averagePowerZeroInc; ///< Counting the samples of 0 W.
    glo::Optional_t<std::uint16_t> averagePowerZeroExc; ///< Leaving the samples of 0 W out.
    glo::Optional_t<std::uint8_t> maxHeartRate;
    glo::Optional_t<double> maxSpeed;
    glo::Optional_t<std::uint8_t> maxCadence;
    glo::Optional_t<std::uint16_t> maxPower;
    glo::Optional_t<glo::Time_t> startTime;
    glo::Optional_t<glo::Time_t> endTime;

    static const Table_t& Table();
    bool operator==(const Totals_t&) const = default;
};

using TotalsManager_t = TableManager_t<Totals_t, offers::Standard>;

/// Added to a weighted average before its fraction is cut, so that rounding noise does not turn 124 into 123.
inline constexpr double AverageEpsilon = 1e-6;

/// A select list that sums the rows of a TotalsTable aliased `t` into one that TotalsManager_t::ReadRow reads
/// (with id 0 and no times). Averages are weighted by TotalTime over the rows whose value is neither NULL nor 0.
const std::string& GetTotalsAggregateList();

} // namespace fdi
