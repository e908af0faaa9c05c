#include "fds/impl/ActivityRecords.h"

#include "fdi/activity/ActivityQueries.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/folders/Notes.h"
#include "fds/impl/RecordValues.h"
#include "thr/CancelRequested.h"

namespace fds {

void NumberLapsAndSegments(fdi::Activity_t& activity)
{
    if (activity.segments.empty()) {
        std::int32_t number = 0;
        for (fdi::ActivityLap_t& lap : activity.laps) {
            if (!lap.row.deleted)
                lap.row.Set(&fdi::ActivityLapData_t::lapNumber, ++number);
        }
        return;
    }
    std::int32_t transitionNumber = 0;
    for (fdi::ActivitySegment_t& segment : activity.segments) {
        fdi::ActivitySegmentData_t& row = segment.row;
        if (!row.sportId) {
            if (!row.deleted)
                row.Set(&fdi::ActivitySegmentData_t::segmentNumber, ++transitionNumber);
            continue;
        }
        row.Set(&fdi::ActivitySegmentData_t::segmentNumber, 0);
        std::int32_t lapNumber = 0;
        for (fdi::ActivityLap_t& lap : activity.laps) {
            if (lap.row.deleted || lap.row.startTime < row.startTime || lap.row.endTime > row.endTime)
                continue;
            lap.row.Set(&fdi::ActivityLapData_t::lapNumber, ++lapNumber);
            if (lapNumber == 1)
                row.Set(&fdi::ActivitySegmentData_t::startTime, lap.row.startTime);
        }
    }
}

void SaveActivityRecord(fdi::Activity_t& activity)
{
    NumberLapsAndSegments(activity);
    fdi::SaveActivity(activity);
}

void SaveActivityRecordInFolder(fdi::Activity_t& activity, const glo::Optional_t<fdi::Id_t>& folderId)
{
    NumberLapsAndSegments(activity);
    if (folderId)
        fdi::SaveActivityInFolder(activity, *folderId);
    else
        fdi::SaveActivityInDefaultFolder(activity);
}

void FlagActivitySpanDeleted(fdi::Activity_t& activity, glo::Time_t from, glo::Time_t to)
{
    for (fdi::TrackSegment_t& segment : activity.track.segments) {
        if (!segment.points.empty() && segment.points.front().pointTime >= to)
            break;
        std::size_t flagged = 0;
        for (fdi::TrackPointData_t& point : segment.points) {
            if (point.pointTime >= from && point.pointTime < to) {
                point.deleted = true;
                ++flagged;
            }
        }
        // A segment without points has none outside the span either, and goes with it.
        if (flagged == segment.points.size())
            segment.row.deleted = true;
    }
    const auto flagInside = [&](auto& parts) {
        for (auto& part : parts) {
            if (part.row.startTime >= to)
                break;
            if (part.row.startTime >= from && part.row.endTime <= to)
                part.row.deleted = true;
        }
    };
    flagInside(activity.segments);
    flagInside(activity.laps);
}

fdi::Id_t AddFolder(const std::wstring& name, fdi::Id_t parentId, const std::wstring& notes)
{
    return fdi::CreateFolder(name, parentId, NotesOrNone(notes));
}

void SaveWeekNotes(const std::vector<fdb::Week_t>& weeks, fdi::Id_t folderId, const thr::CancelRequested_t& cancel)
{
    for (const fdb::Week_t& week : weeks) {
        if (cancel.IsCancelRequested())
            return;
        if (const auto notes = NotesOrNone(week.GetNotes()))
            fdi::SetFolderWeekNotesAt(folderId, *week.GetStartTime(), notes);
    }
}

} // namespace fds
