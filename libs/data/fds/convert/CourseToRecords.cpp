/*
 * Builds the record that is stored for a course, with its totals, laps and course points. The laps
 * of the model give a duration but no clock times, so these are worked out from the start of the
 * track, each lap's start following from the end of the one before. Without a track start, the
 * times of the course and of all laps stay unset, while the other values are still filled. The
 * derived times are also written to the debug log.
 */
#include "fds/convert/ConvertFdbToFdi.h"

#include "fdb/course/CourseEntry.h"
#include "fds/impl/Codes.h"
#include "fds/impl/RecordValues.h"
#include "glo/win/DebugServer.h"
#include "glo/win/LocalizedTime.h"

#include <utility>

namespace fds {
namespace {

std::wstring LogTime(glo::Time_t time)
{
    return win::LocalizedTime_t{time}.GetDateTimeWithZone();
}

} // namespace

fdi::Course_t ConvertFdbToFdi_t::ConvertCourse(const fdb::CourseEntry_t& entry)
{
    const fdb::Course_t& course = entry.GetCourse();
    auto& log = win::DebugServer_t::Instance();

    fdi::CourseData_t row;
    row.name = course.GetName();
    row.notes = NotesOrNone(course.GetNotes());
    fdi::Course_t record{std::move(row), ConvertTrack(course.GetTrack())};
    record.dataSource = MakeDataSource(course.GetCreator());

    const auto& track = course.GetTrack();
    glo::Optional_t<glo::Time_t> start;
    glo::Optional_t<glo::Time_t> end;
    // A track alone isn't enough: its start time may be absent too, and then no times are derived.
    if (track)
        start = track->GetStartTime();
    if (start) {
        log << "Course Start Time: " << LogTime(*start) << "\n";
        // Pauses are added because the total time doesn't include them: a start at 10:00:00, 3600
        // seconds of total time and 120 seconds of pause end at 11:02:00. The track can be
        // dereferenced because start is set only from it.
        end = *start + course.GetTotalTime() + track->GetPauseTime();
        log << "Course End Time: " << win::LocalizedTime_t{*end}.FormatDateTime() << "\n";
    }

    fdi::Totals_t totals;
    totals.modified = true;
    totals.totalDistance = course.GetDistance();
    totals.totalTime = course.GetTotalTime().GetSeconds();
    totals.totalAscent = course.GetTotalAscent();
    totals.totalDescent = course.GetTotalDescent();
    if (const auto fat = course.GetFatCalories())
        totals.totalFatCalories = *fat;
    totals.averageSpeed = course.GetAverageSpeed();
    totals.averageHeartRate = course.GetAverageHeartRate();
    totals.averagePower = course.GetAveragePower();
    totals.maxHeartRate = course.GetMaximumHeartRate();
    totals.totalCalories = course.GetCalories();
    totals.averageCadence = course.GetCadence().ToOptional();
    totals.startTime = start;
    totals.endTime = end;
    record.deviceTotals = totals;

    glo::Optional_t<glo::Time_t> lapStart = start;
    // Serves the log only; the stored number is the lap's own.
    int logNumber = 1;
    for (const fdb::CourseLap_t& lap : course.GetLaps()) {
        const fdb::CourseLapValues_t& values = lap.GetValues();
        glo::Optional_t<glo::Time_t> lapEnd;
        if (lapStart) {
            log << "Course Lap " << logNumber << ": Start Time: " << LogTime(*lapStart) << "\n";
            // A lap from 10:00:00 with 600 seconds and a pause of 30 ends at 10:10:30, and the
            // next starts at 10:10:31. A set lapStart implies that there is a track.
            lapEnd = *lapStart + values.totalTime + track->GetPauseTimeWithin(*lapStart, values.totalTime);
            log << "Course Lap " << logNumber << ": End Time: " << win::LocalizedTime_t{*lapEnd}.FormatDateTime()
                << "\n";
            ++logNumber;
        }
        fdi::CourseLapData_t lapRow;
        lapRow.lapName = lap.GetText();
        lapRow.lapNumber = lap.GetLapNumber();
        lapRow.startTime = lapStart;
        lapRow.endTime = lapEnd;
        lapRow.intensityType = ToIntensityType(values.intensity);
        fdi::Totals_t lapTotals;
        lapTotals.modified = true;
        lapTotals.totalDistance = static_cast<double>(values.distance);
        lapTotals.totalTime = values.totalTime.GetSeconds();
        lapTotals.averageHeartRate = values.averageHeartRate;
        lapTotals.maxHeartRate = values.maximumHeartRate;
        lapTotals.averageCadence = values.cadence.ToOptional();
        lapTotals.averagePower = lap.GetAveragePower();
        lapTotals.startTime = lapStart;
        lapTotals.endTime = lapEnd;
        fdi::CourseLap_t& lapRecord = record.laps.emplace_back(std::move(lapRow));
        lapRecord.deviceTotals = lapTotals;
        // The extra second keeps neighbouring laps from sharing one. These seconds add up: the
        // third lap starts two seconds later than durations and pauses alone would put it. Without
        // a lapEnd, lapStart was unset already and stays so for the remaining laps.
        if (lapEnd)
            lapStart = *lapEnd + glo::TimeSpan_t{1};
    }

    for (const fdb::CoursePoint_t& point : entry.GetPoints())
        record.coursePoints.emplace_back(ConvertCoursePoint(point));
    return record;
}

fdi::CoursePointData_t ConvertFdbToFdi_t::ConvertCoursePoint(const fdb::CoursePoint_t& point)
{
    fdi::CoursePointData_t row;
    // Stored as the number of the enumerator, which GetFdbCoursePoint turns back, so renumbering
    // PointType_t would change the meaning of stored points.
    row.coursePointType = static_cast<std::uint16_t>(point.GetPointType());
    row.name = point.GetName();
    row.latitude = point.GetPosition().GetLatitude();
    row.longitude = point.GetPosition().GetLongitude();
    row.altitude = point.GetAltitude();
    row.pointTime = point.GetTime();
    row.notes = NotesOrNone(point.GetNotes());
    return row;
}

} // namespace fds
