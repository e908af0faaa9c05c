#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace fdi {

/// A route to follow on a device: one row of the course table. fdb::CourseData_t, of the same name, is the model's
/// collection of courses with their points.
struct CourseData_t : Row_t {
    Id_t trackId = 0;
    std::wstring name;
    glo::Optional_t<Id_t> dataSourceId;
    glo::Optional_t<Id_t> totalsTableId;  ///< The totals that we computed.
    glo::Optional_t<Id_t> deviceTotalsId; ///< The totals that the device reported.
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const CourseData_t&) const = default;
};

using CourseDataManager_t = TableManager_t<CourseData_t, offers::Standard>;

/// A lap of a course. Unlike a recorded lap it may lack its times.
struct CourseLapData_t : Row_t {
    Id_t courseId = 0;
    glo::Optional_t<std::wstring> lapName;
    std::int32_t lapNumber = 0;
    glo::Optional_t<TriggerType_t> triggerType;
    glo::Optional_t<Id_t> totalsTableId;  ///< The totals that we computed.
    glo::Optional_t<Id_t> deviceTotalsId; ///< The totals that the device reported.
    glo::Optional_t<glo::Time_t> startTime;
    glo::Optional_t<glo::Time_t> endTime;
    IntensityType_t intensityType = IntensityType_t::Active;
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const CourseLapData_t&) const = default;
};

using CourseLapDataManager_t = TableManager_t<CourseLapData_t, offers::Save | offers::Listing>;

/// A named place along a course, such as a summit or a turn.
struct CoursePointData_t : Row_t {
    Id_t courseId = 0;
    std::uint16_t coursePointType = 0; ///< A code of the table CoursePointTypes.
    std::wstring name;
    std::int32_t latitude = 0;        ///< Semicircles.
    std::int32_t longitude = 0;       ///< Semicircles.
    glo::Optional_t<double> altitude; ///< Metres.
    glo::Time_t pointTime;            ///< Where the point lies on the timeline of the course's track.
    glo::Optional_t<Id_t> totalsTableId;
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const CoursePointData_t&) const = default;
};

using CoursePointDataManager_t = TableManager_t<CoursePointData_t, offers::Standard | offers::DeleteById>;

} // namespace fdi
