/*
 * Formats each kind of folder item as one line that starts with the kind and goes on with values
 * that identify the item.
 */
#include "fdi/items/FolderItem.h"

#include "fdi/account/DeviceQueries.h"

#include <fmt/xchar.h>

namespace fdi {

std::wstring FolderItemFolder_t::Describe() const
{
    // Folder 7 named Runs gives "Folder FolderId=7 Name=Runs".
    return fmt::format(L"Folder FolderId={} Name={}", folderId, name);
}

std::wstring FolderItemActivityWeek_t::Describe() const
{
    // The folder is left out, so the same week in two folders reads alike.
    return fmt::format(L"ActivityWeek FromTime={} ToTime={}", fromDate.ToIso8601(), toDate.ToIso8601());
}

std::wstring FolderItemActivityLap_t::Describe() const
{
    // The lap's name is optional, so it goes through TextOrNull, while the number is always
    // present.
    return fmt::format(L"ActivityLap ActivityLapId={} Name={} LapNumber={}", activityLapId, TextOrNull(lapName),
                       lapNumber);
}

std::wstring FolderItemActivitySegment_t::Describe() const
{
    return fmt::format(L"ActivitySegment ActivitySegmentId={} Name={} SegmentNumber={}", activitySegmentId,
                       TextOrNull(name), segmentNumber);
}

std::wstring FolderItemActivity_t::Describe() const
{
    return fmt::format(L"Activity ActivityId={} StartTime={} Name={}", activityId, startTime.ToIso8601(),
                       TextOrNull(name));
}

std::wstring FolderItemCourse_t::Describe() const
{
    // This name is a plain string: when empty, nothing follows "Name=".
    return fmt::format(L"Course CourseId={} Name={}", courseId, name);
}

std::wstring FolderItemCoursePoint_t::Describe() const
{
    return fmt::format(L"CoursePoint CoursePointId={} CourseId={} Name={}", coursePointId, courseId, name);
}

std::wstring FolderItemWorkout_t::Describe() const
{
    return fmt::format(L"Workout WorkoutId={} Name={}", workoutId, name);
}

} // namespace fdi
