#pragma once

#include "fdi/tables/Row.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>
#include <string_view>

// An item, folder or week that does not exist is no error here: nothing changes.

namespace fdi {

enum class NoteOwner_t { Folder, Activity, ActivitySegment, ActivityLap, Course, CourseLap, CoursePoint };

/// The statement that writes the notes of that kind of record, with the parameters @Notes and @Id.
std::string_view GetNotesUpdateSql(NoteOwner_t owner);

/// Absent notes are stored as NULL, an empty text as it is.
void SetNotes(NoteOwner_t owner, Id_t id, const glo::Optional_t<std::wstring>& notes);

// The notes of one week of one folder. The week is given by its exact bounds or, in the forms that end in "At", by any
// time within it.

glo::Optional_t<std::wstring> GetFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate);

/// Absent or empty notes delete what the week had.
void SetFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate,
                        const glo::Optional_t<std::wstring>& notes);
void SetFolderWeekNotesAt(Id_t folderId, glo::Time_t date, const glo::Optional_t<std::wstring>& notes);

void SaveFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate, const std::wstring& notes);
void SaveFolderWeekNotesAt(Id_t folderId, glo::Time_t date, const std::wstring& notes);
void DeleteFolderWeekNotes(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate);
void DeleteFolderWeekNotesAt(Id_t folderId, glo::Time_t date);

} // namespace fdi
