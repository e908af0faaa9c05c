#include "fdi/tables/ActivityTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

const Table_t& ActivityData_t::Table()
{
    static const Table_t table{"Activities",
                               "ActivityId",
                               {
                                   Column<&ActivityData_t::startTime>("StartTime"),
                                   Column<&ActivityData_t::name>("Name"),
                                   Column<&ActivityData_t::trackId>("TrackId"),
                                   Column<&ActivityData_t::sportId>("SportId"),
                                   Column<&ActivityData_t::dataSourceId>("DataSourceId"),
                                   Column<&ActivityData_t::sourceWorkoutId>("SourceWorkoutId"),
                                   Column<&ActivityData_t::sourceCourseId>("SourceCourseId"),
                                   Column<&ActivityData_t::totalsTableId>("TotalsTableId"),
                                   Column<&ActivityData_t::deviceTotalsId>("DeviceTotalsId"),
                                   Column<&ActivityData_t::notes>("Notes"),
                                   Column<&ActivityData_t::trainingType>("TrainingType"),
                                   // Unsigned, as the schema's check takes it (0 to 4294967295): a signed
                                   // member could not read back the upper half of that range.
                                   Column<&ActivityData_t::quickWorkoutTime>("QuickWorkoutTime"),
                                   Column<&ActivityData_t::quickWorkoutDistance>("QuickWorkoutDistance"),
                                   Column<&ActivityData_t::isPacePartner>("IsPacePartner"),
                                   Column<&ActivityData_t::trainingSourceName>("TrainingSourceName"),
                               }};
    return table;
}

const Table_t& ActivityLapData_t::Table()
{
    static const Table_t table{"ActivityLaps",
                               "ActivityLapId",
                               {
                                   Column<&ActivityLapData_t::lapName>("LapName"),
                                   Column<&ActivityLapData_t::lapNumber>("LapNumber"),
                                   Column<&ActivityLapData_t::activityId>("ActivityId"),
                                   // Held as its code, which fits a byte: the schema's key on TriggerTypes keeps
                                   // any other number out of this column.
                                   Column<&ActivityLapData_t::triggerType>("TriggerType"),
                                   Column<&ActivityLapData_t::totalsTableId>("TotalsTableId"),
                                   Column<&ActivityLapData_t::deviceTotalsId>("DeviceTotalsId"),
                                   Column<&ActivityLapData_t::startTime>("StartTime"),
                                   Column<&ActivityLapData_t::endTime>("EndTime"),
                                   Column<&ActivityLapData_t::intensityType>("IntensityType"),
                                   Column<&ActivityLapData_t::notes>("Notes"),
                                   Column<&ActivityLapData_t::legacySensorType>("LegacySensorType"),
                               }};
    return table;
}

const Table_t& ActivitySegmentData_t::Table()
{
    static const Table_t table{"ActivitySegments",
                               "ActivitySegmentId",
                               {
                                   Column<&ActivitySegmentData_t::activityId>("ActivityId"),
                                   Column<&ActivitySegmentData_t::name>("Name"),
                                   Column<&ActivitySegmentData_t::segmentNumber>("SegmentNumber"),
                                   Column<&ActivitySegmentData_t::triggerType>("TriggerType"),
                                   Column<&ActivitySegmentData_t::totalsTableId>("TotalsTableId"),
                                   Column<&ActivitySegmentData_t::deviceTotalsId>("DeviceTotalsId"),
                                   Column<&ActivitySegmentData_t::startTime>("StartTime"),
                                   Column<&ActivitySegmentData_t::endTime>("EndTime"),
                                   Column<&ActivitySegmentData_t::sportId>("SportId"),
                                   Column<&ActivitySegmentData_t::intensityType>("IntensityType"),
                                   Column<&ActivitySegmentData_t::notes>("Notes"),
                               }};
    return table;
}

const Table_t& SportData_t::Table()
{
    static const Table_t table{"Sports",
                               "SportId",
                               {
                                   Column<&SportData_t::name>("Name"),
                                   Column<&SportData_t::sportCategoryId>("SportCategoryId"),
                               }};
    return table;
}

} // namespace fdi
