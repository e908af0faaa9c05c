#include "fdi/tables/TotalsTable.h"

#include "fdi/impl/Column.h"

#include <fmt/format.h>

namespace fdi {

const Table_t& Totals_t::Table()
{
    static const Table_t table{"TotalsTable",
                               "TotalsTableId",
                               {
                                   Column<&Totals_t::totalDistance>("TotalDistance"),
                                   Column<&Totals_t::totalTime>("TotalTime"),
                                   Column<&Totals_t::totalPauseTime>("TotalPauseTime"),
                                   Column<&Totals_t::totalMovingTime>("TotalMovingTime"),
                                   Column<&Totals_t::totalAscent>("TotalAscent"),
                                   Column<&Totals_t::totalDescent>("TotalDescent"),
                                   Column<&Totals_t::totalCalories>("TotalCalories"),
                                   Column<&Totals_t::totalFatCalories>("TotalFatCalories"),
                                   Column<&Totals_t::totalSteps>("TotalSteps"),
                                   Column<&Totals_t::averageSpeed>("AverageSpeed"),
                                   Column<&Totals_t::averageHeartRate>("AverageHeartRate"),
                                   Column<&Totals_t::averageCadence>("AverageCadence"),
                                   Column<&Totals_t::averagePower>("AveragePower"),
                                   Column<&Totals_t::averagePowerZeroInc>("AveragePowerZeroInc"),
                                   Column<&Totals_t::averagePowerZeroExc>("AveragePowerZeroExc"),
                                   Column<&Totals_t::maxHeartRate>("MaxHeartRate"),
                                   Column<&Totals_t::maxSpeed>("MaxSpeed"),
                                   Column<&Totals_t::maxCadence>("MaxCadence"),
                                   Column<&Totals_t::maxPower>("MaxPower"),
                                   Column<&Totals_t::startTime>("StartTime"),
                                   Column<&Totals_t::endTime>("EndTime"),
                               }};
    return table;
}

const std::string& GetTotalsAggregateList()
{
    // One expression for each kind of column rather than one written out for each column. They give what the
    // longer forms give: an average's time counts only where the average is neither NULL nor 0, which the case says
    // outright where a division of the value by itself would say it through a NULL; a speed over no time is NULL
    // through nullif as through a case; and a factor of 60 taken into the sum and out again changes nothing. Only the
    // epsilon is added, so that a whole average cut to its integer part does not lose one to rounding.
    static const std::string list = [] {
        std::string text = "0 as TotalsTableId";
        for (const char* column : {"TotalDistance", "TotalTime", "TotalPauseTime", "TotalMovingTime", "TotalAscent",
                                   "TotalDescent", "TotalCalories", "TotalFatCalories", "TotalSteps"})
            text += fmt::format(", sum(t.{0}) as {0}", column);
        text += ", sum(t.TotalDistance) / nullif(sum(t.TotalTime), 0) as AverageSpeed";
        for (const char* column :
             {"AverageHeartRate", "AverageCadence", "AveragePower", "AveragePowerZeroInc", "AveragePowerZeroExc"})
            text += fmt::format(", sum(t.{0} * t.TotalTime) / "
                                "nullif(sum(case when t.{0} <> 0 then t.TotalTime end), 0) + {1} as {0}",
                                column, AverageEpsilon);
        for (const char* column : {"MaxHeartRate", "MaxSpeed", "MaxCadence", "MaxPower"})
            text += fmt::format(", max(t.{0}) as {0}", column);
        return text + ", null as StartTime, null as EndTime";
    }();
    return list;
}

} // namespace fdi
