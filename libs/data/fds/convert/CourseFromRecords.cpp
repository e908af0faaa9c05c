/*
 * Rebuilds a model course, with its laps and course points, from a stored record. The track is
 * converted first because laps with times take values from their stretch of it, and only then is
 * it moved into the course. Stored numbers pass through helpers that get bounds and a column name;
 * where these return nothing, a default steps in or the value stays unset.
 */
#include "fds/convert/ConvertFdiToFdb.h"

#include "fds/impl/Codes.h"
#include "fds/impl/RecordValues.h"
#include "fds/impl/StoredValues.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"

#include <utility>

namespace fds {
namespace {

/// As for activities: far beyond any course, and within what a time and a float hold.
constexpr double MostSeconds = 100.0 * 365 * 24 * 60 * 60;
// A million kilometres, the upper bound for the distance of one lap.
constexpr double MostMetres = 1e9;
// A hundred kilometres, used with both signs because places below sea level have negative
// altitudes.
constexpr double MostAltitudeMetres = 1e5;

} // namespace

fdb::CourseData_t ConvertFdiToFdb_t::GetFdbCourseData(const fdi::Course_t& record)
{
    const win::ScopedTrace_t trace{"fds::ConvertFdiToFdb_t::Start Convert Course\n",
                                   "fds::ConvertFdiToFdb_t::End Convert Course: Elapsed Time: "};

    glo::Optional_t<fdb::FitnessTrack_t> track;
    // ConvertTrack stores a course without a track as a track of no segments, so an empty one is
    // read back as no track at all.
    if (fdb::FitnessTrack_t converted = GetFdbFitnessTrack(record.track); !converted.IsEmpty())
        track = std::move(converted);

    fdb::Course_t::Laps_t laps;
    for (const fdi::CourseLap_t& lap : record.laps) {
        // The reference in the row decides, not whether deviceTotals is filled: with an id the
        // device's values count, otherwise the computed ones. If the chosen totals are absent,
        // empty ones take their place and time and distance become 0.
        const auto& stored = lap.row.deviceTotalsId ? lap.deviceTotals : lap.totals;
        const fdi::Totals_t totals = stored.GetOr({});
        fdb::CourseLapValues_t values;
        values.totalTime =
            glo::TimeSpan_t{FiniteOrUnset(totals.totalTime.GetOr(0), 0, MostSeconds, "Totals.TotalTime").GetOr(0)};
        values.distance =
            FiniteOrUnset<float>(totals.totalDistance.GetOr(0), 0, MostMetres, "Totals.TotalDistance").GetOr(0);
        values.averageHeartRate = totals.averageHeartRate;
        values.maximumHeartRate = totals.maxHeartRate;
        values.intensity = ToIntensity(lap.row.intensityType);
        values.cadence = ftx::Cadence_t{totals.averageCadence};
        // Needs the track and both times; otherwise the values keep the ends they were constructed
        // with.
        if (track && lap.row.startTime && lap.row.endTime)
            SetEndsFromTrack(track->Extract(*lap.row.startTime, *lap.row.endTime), values);
        fdb::CourseLap_t& model = laps.emplace_back(lap.row.lapNumber, values, totals.averagePower);
        model.SetDefaultText();
    }

    // The laps have finished with the track by now, so it can be moved.
    fdb::Course_t course{record.row.name, std::move(laps), std::move(track), record.row.notes.GetOr({}),
                         GetFdbCreator(record.dataSource)};
    fdb::CoursePoints_t points;
    for (const fdi::CoursePoint_t& point : record.coursePoints)
        points.insert(GetFdbCoursePoint(point.row));
    fdb::CourseData_t data;
    data.Add(std::move(course), std::move(points));
    return data;
}

fdb::CoursePoint_t ConvertFdiToFdb_t::GetFdbCoursePoint(const fdi::CoursePointData_t& row)
{
    using PointType_t = fdb::CoursePoint_t::PointType_t;
    // Unlike a lap's time or distance, a missing or rejected altitude stays unset, since 0 would
    // be a real height.
    const glo::Optional_t<double> altitude =
        row.altitude ? FiniteOrUnset(*row.altitude, -MostAltitudeMetres, MostAltitudeMetres, "CoursePoints.Altitude")
                     : glo::Optional_t<double>{};
    // A type code for which KnownOrUnset returns nothing becomes Generic, so the point itself is
    // kept.
    fdb::CoursePoint_t point{row.pointTime, geo::Position_t{row.latitude, row.longitude}, altitude, row.name,
                             KnownOrUnset(row.coursePointType, PointType_t::Sprint, "CoursePoints.CoursePointType")
                                 .GetOr(PointType_t::Generic)};
    point.SetNotes(row.notes.GetOr({}));
    return point;
}

} // namespace fds
