#pragma once

#include "fdi/tables/CourseTables.h"
#include "fdi/tables/UserTables.h"
#include "fdi/totals/TotalsOwner.h"
#include "fdi/track/Track.h"
#include "glo/Optional.h"

#include <utility>
#include <vector>

namespace fdi {

using CourseLap_t = RowWithTotals_t<CourseLapData_t>;

/// A course point. Its totals are its distance and time from the start of the course.
struct CoursePoint_t : TotalsOwner_t {
    explicit CoursePoint_t(CoursePointData_t pointRow) : row(std::move(pointRow)) {}

    CoursePointData_t row;
};

/// A course with everything that is stored for it. Its parts are held by value, so a course always has its row and
/// track, and its points are replaced by assigning the vector: there is no empty list to refuse.
struct Course_t : DeviceTotalsOwner_t {
    Course_t(CourseData_t courseRow, Track_t courseTrack) : row(std::move(courseRow)), track(std::move(courseTrack)) {}

    /// Marks the course, its track, totals, laps and points as unchanged; the data source keeps its flag. The totals
    /// must be there, as a loaded course has them.
    void ClearModified();

    CourseData_t row;
    Track_t track;
    std::vector<CourseLap_t> laps;
    std::vector<CoursePoint_t> coursePoints;
    glo::Optional_t<DataSourceData_t> dataSource;
};

} // namespace fdi
