/*
 * Pairs the columns of tracks, track segments and track points with the row members that hold
 * them; Table_t derives the statements from these lists and the managers run them. Each list is
 * built on the first call of its Table() and shared by later calls. A segment holds the id of its
 * track and a point that of its segment, ids that Insert assigns, so parents have to be inserted
 * first.
 */
#include "fdi/tables/TrackTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

// The four corners have the same type, so a name paired with the wrong corner would still compile
// and would swap values in the database.
const Table_t& TrackData_t::Table()
{
    static const Table_t table{"Tracks",
                               "TrackId",
                               {
                                   Column<&TrackData_t::dataSourceId>("DataSourceId"),
                                   Column<&TrackData_t::neLatitude>("NELatitude"),
                                   Column<&TrackData_t::neLongitude>("NELongitude"),
                                   Column<&TrackData_t::swLatitude>("SWLatitude"),
                                   Column<&TrackData_t::swLongitude>("SWLongitude"),
                                   Column<&TrackData_t::dateCreated>("DateCreated"),
                               }};
    return table;
}

const Table_t& TrackSegmentData_t::Table()
{
    static const Table_t table{"TrackSegments",
                               "TrackSegmentId",
                               {
                                   Column<&TrackSegmentData_t::trackId>("TrackId"),
                               }};
    return table;
}

// Thirteen columns follow the id, so a query for ReadRowByPosition has to begin with fourteen, in
// this order. GetColumnList follows a change made here; a select list written by hand does not.
const Table_t& TrackPointData_t::Table()
{
    static const Table_t table{"TrackPoints",
                               "TrackPointId",
                               {
                                   Column<&TrackPointData_t::trackSegmentId>("TrackSegmentId"),
                                   Column<&TrackPointData_t::pointTime>("PointTime"),
                                   Column<&TrackPointData_t::latitude>("Latitude"),
                                   Column<&TrackPointData_t::longitude>("Longitude"),
                                   Column<&TrackPointData_t::altitude>("Altitude"),
                                   Column<&TrackPointData_t::distanceFromStart>("DistanceFromStart"),
                                   Column<&TrackPointData_t::powerValue>("PowerValue"),
                                   Column<&TrackPointData_t::temperature>("Temperature"),
                                   Column<&TrackPointData_t::heartRate>("HeartRate"),
                                   Column<&TrackPointData_t::cadence>("Cadence"),
                                   Column<&TrackPointData_t::speed>("Speed"),
                                   Column<&TrackPointData_t::hasSensorLegacy>("HasSensorLegacy"),
                                   Column<&TrackPointData_t::legacySensorType>("LegacySensorType"),
                               }};
    return table;
}

} // namespace fdi
