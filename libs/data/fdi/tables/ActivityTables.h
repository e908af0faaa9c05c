#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace fdi {

/// One recorded exercise.
struct ActivityData_t : Row_t {
    glo::Time_t startTime;
    glo::Optional_t<std::wstring> name;
    Id_t trackId = 0;
    Id_t sportId = 0;
    glo::Optional_t<Id_t> dataSourceId;
    glo::Optional_t<Id_t> sourceWorkoutId; ///< The workout that was followed.
    glo::Optional_t<Id_t> sourceCourseId;  ///< The course that was followed.
    glo::Optional_t<Id_t> totalsTableId;   ///< The totals that we computed.
    glo::Optional_t<Id_t> deviceTotalsId;  ///< The totals that the device reported.
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<TrainingType_t> trainingType;
    glo::Optional_t<std::uint32_t> quickWorkoutTime; ///< Seconds.
    glo::Optional_t<float> quickWorkoutDistance;     ///< Metres.
    glo::Optional_t<bool> isPacePartner;
    glo::Optional_t<std::wstring> trainingSourceName; ///< Name of the workout or course followed.

    static const Table_t& Table();
    bool operator==(const ActivityData_t&) const = default;
};

using ActivityDataManager_t = TableManager_t<ActivityData_t, offers::Standard>;

/// A lap of an activity.
struct ActivityLapData_t : Row_t {
    glo::Optional_t<std::wstring> lapName;
    std::int32_t lapNumber = 0;
    Id_t activityId = 0;
    TriggerType_t triggerType = TriggerType_t::Manual;
    glo::Optional_t<Id_t> totalsTableId;  ///< The totals that we computed.
    glo::Optional_t<Id_t> deviceTotalsId; ///< The totals that the device reported.
    glo::Time_t startTime;
    glo::Time_t endTime;
    IntensityType_t intensityType = IntensityType_t::Active;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<LegacySensorType_t> legacySensorType;

    static const Table_t& Table();
    bool operator==(const ActivityLapData_t&) const = default;
};

using ActivityLapDataManager_t = TableManager_t<ActivityLapData_t, offers::Standard>;

/// A leg or a transition of a multisport activity.
struct ActivitySegmentData_t : Row_t {
    Id_t activityId = 0;
    glo::Optional_t<std::wstring> name;
    std::int32_t segmentNumber = 0;
    TriggerType_t triggerType = TriggerType_t::Manual;
    glo::Optional_t<Id_t> totalsTableId;  ///< The totals that we computed.
    glo::Optional_t<Id_t> deviceTotalsId; ///< The totals that the device reported.
    glo::Time_t startTime;
    glo::Time_t endTime;
    glo::Optional_t<Id_t> sportId; ///< Absent for a transition.
    glo::Optional_t<IntensityType_t> intensityType;
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const ActivitySegmentData_t&) const = default;
};

using ActivitySegmentDataManager_t = TableManager_t<ActivitySegmentData_t, offers::Standard>;

/// A sport that activities and workouts are filed under.
struct SportData_t : Row_t {
    std::wstring name;
    std::int32_t sportCategoryId = 0;

    static const Table_t& Table();
    bool operator==(const SportData_t&) const = default;
};

using SportDataManager_t = TableManager_t<SportData_t, offers::Select>;

} // namespace fdi
