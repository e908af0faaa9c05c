#include "fdi/tables/CourseTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

const Table_t& CourseData_t::Table()
{
    static const Table_t table{"Courses",
                               "CourseId",
                               {
                                   Column<&CourseData_t::trackId>("TrackId"),
                                   Column<&CourseData_t::name>("Name"),
                                   Column<&CourseData_t::dataSourceId>("DataSourceId"),
                                   Column<&CourseData_t::totalsTableId>("TotalsTableId"),
                                   Column<&CourseData_t::deviceTotalsId>("DeviceTotalsId"),
                                   Column<&CourseData_t::notes>("Notes"),
                               }};
    return table;
}

const Table_t& CourseLapData_t::Table()
{
    static const Table_t table{"CourseLaps",
                               "CourseLapId",
                               {
                                   Column<&CourseLapData_t::courseId>("CourseId"),
                                   Column<&CourseLapData_t::lapName>("LapName"),
                                   Column<&CourseLapData_t::lapNumber>("LapNumber"),
                                   Column<&CourseLapData_t::triggerType>("TriggerType"),
                                   Column<&CourseLapData_t::totalsTableId>("TotalsTableId"),
                                   Column<&CourseLapData_t::deviceTotalsId>("DeviceTotalsId"),
                                   Column<&CourseLapData_t::startTime>("StartTime"),
                                   Column<&CourseLapData_t::endTime>("EndTime"),
                                   Column<&CourseLapData_t::intensityType>("IntensityType"),
                                   Column<&CourseLapData_t::notes>("Notes"),
                               }};
    return table;
}

const Table_t& CoursePointData_t::Table()
{
    static const Table_t table{"CoursePoints",
                               "CoursePointId",
                               {
                                   Column<&CoursePointData_t::courseId>("CourseId"),
                                   Column<&CoursePointData_t::coursePointType>("CoursePointType"),
                                   Column<&CoursePointData_t::name>("Name"),
                                   Column<&CoursePointData_t::latitude>("Latitude"),
                                   Column<&CoursePointData_t::longitude>("Longitude"),
                                   Column<&CoursePointData_t::altitude>("Altitude"),
                                   Column<&CoursePointData_t::pointTime>("PointTime"),
                                   Column<&CoursePointData_t::totalsTableId>("TotalsTableId"),
                                   Column<&CoursePointData_t::notes>("Notes"),
                               }};
    return table;
}

} // namespace fdi
