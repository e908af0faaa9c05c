/*
 * Writes the notes that records carry in a column of their own, and keeps the notes of a folder's
 * week in the separate table FolderWeekNotes. There the key is a folder and a week id, and callers
 * know only times, so each statement finds the id in FolderWeeks itself. Where no week matches,
 * the statement touches no row.
 */
#include "fdi/folders/Notes.h"

#include "fdi/Connection.h"
#include "glo/Assert.h"

#include <array>
#include <string_view>

namespace fdi {

std::string_view GetNotesUpdateSql(NoteOwner_t owner)
{
    // Indexed by the value of NoteOwner_t, so the order must be that of the enumeration:
    // ActivityLap is 3 and picks the fourth statement. The assertion below catches an owner past
    // the end, but not two entries that have changed places.
    static constexpr auto StatementOfOwner = std::to_array<std::string_view>({
        "Update Folders set Notes = @Notes where FolderId = @Id",
        "Update Activities set Notes = @Notes where ActivityId = @Id",
        "Update ActivitySegments set Notes = @Notes where ActivitySegmentId = @Id",
        "Update ActivityLaps set Notes = @Notes where ActivityLapId = @Id",
        "Update Courses set Notes = @Notes where CourseId = @Id",
        "Update CourseLaps set Notes = @Notes where CourseLapId = @Id",
        "Update CoursePoints set Notes = @Notes where CoursePointId = @Id",
    });
    const auto index = static_cast<std::size_t>(owner);
    glo::Assert(index < StatementOfOwner.size());
    return StatementOfOwner[index];
}

void SetNotes(NoteOwner_t owner, Id_t id, const glo::Optional_t<std::wstring>& notes)
{
    // Clearing the notes here keeps the row, which is the record itself; clearing a week's notes
    // deletes a row.
    ExecuteInSavepoint(GetNotesUpdateSql(owner), {{"@Notes", notes}, {"@Id", id}});
}

glo::Optional_t<std::wstring> GetFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
{
    // Both bounds must match to the second. Bounds remembered from before a rebuild of the weeks
    // for another time zone may match none.
    return GetConnection()->SelectValue<std::wstring>(
        "select n.Notes as Notes from FolderWeekNotes n, FolderWeeks w where n.FolderId = @FolderId "
        "and n.FolderWeekId = w.FolderWeekId and w.FromDate = @FromDate and w.ToDate = @ToDate",
        {{"@FolderId", folderId}, {"@FromDate", fromDate}, {"@ToDate", toDate}});
}

void SetFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate,
                        const glo::Optional_t<std::wstring>& notes)
{
    // The choice is made here because SaveFolderWeekNotes does not test its text and would store
    // an empty one.
    if (notes && !notes->empty())
        SaveFolderWeekNotes(folderId, fromDate, toDate, *notes);
    else
        DeleteFolderWeekNotes(folderId, fromDate, toDate);
}

void SetFolderWeekNotesAt(Id_t folderId, glo::Time_t date, const glo::Optional_t<std::wstring>& notes)
{
    if (notes && !notes->empty())
        SaveFolderWeekNotesAt(folderId, date, *notes);
    else
        DeleteFolderWeekNotesAt(folderId, date);
}

void SaveFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate, const std::wstring& notes)
{
    ExecuteInSavepoint("insert or replace into FolderWeekNotes (FolderId, FolderWeekId, Notes) "
                       "select @FolderId, FolderWeekId, @Notes from FolderWeeks "
                       "where FromDate = @FromDate and ToDate = @ToDate",
                       {{"@FolderId", folderId}, {"@Notes", notes}, {"@FromDate", fromDate}, {"@ToDate", toDate}});
}

void SaveFolderWeekNotesAt(Id_t folderId, glo::Time_t date, const std::wstring& notes)
{
    // Both ends count as inside. As a week ends one second before the next begins, a time finds
    // one week at most: in UTC with Monday as the start, week 1 runs from 345600 to 950399, and
    // 950400 belongs to week 2.
    ExecuteInSavepoint("insert or replace into FolderWeekNotes (FolderId, FolderWeekId, Notes) "
                       "select @FolderId, FolderWeekId, @Notes from FolderWeeks "
                       "where @Date between FromDate and ToDate",
                       {{"@FolderId", folderId}, {"@Notes", notes}, {"@Date", date}});
}

void DeleteFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
{
    ExecuteInSavepoint("delete from FolderWeekNotes where FolderId = @FolderId and FolderWeekId in "
                       "( select FolderWeekId from FolderWeeks where FromDate = @FromDate and ToDate = @ToDate )",
                       {{"@FolderId", folderId}, {"@FromDate", fromDate}, {"@ToDate", toDate}});
}

void DeleteFolderWeekNotesAt(Id_t folderId, glo::Time_t date)
{
    ExecuteInSavepoint("delete from FolderWeekNotes where FolderId = @FolderId and FolderWeekId in "
                       "(select FolderWeekId from FolderWeeks where @Date between FromDate and ToDate)",
                       {{"@FolderId", folderId}, {"@Date", date}});
}

} // namespace fdi
