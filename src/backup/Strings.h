/*
 * Holds the texts of the backup, restore, merge and conversion commands and dialogs, each paired
 * with a number that no other text here uses. A text with %1$@, %2$@ or %3$@ is a template: the
 * digit names the argument that goes there, so wording may change its order but callers must pass
 * as many arguments as it names. Being inline constexpr, the constants can be included from many
 * sources without clashing. The dialog tests compare several of these texts word for word, so a
 * change of wording has to be made there as well.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace ko::backup::strings {

// Backup and restore.

inline constexpr win::String_t BackupCommand{30401, L"&Backup..."};
inline constexpr win::String_t BackupPrompt{30402, L"Save a copy of the open user account in a file."};
// The ampersand is not shown as such: it marks the letter after it, here R, as the key that picks
// the command in its menu.
inline constexpr win::String_t RestoreCommand{30403, L"&Restore..."};
inline constexpr win::String_t RestorePrompt{30404, L"Bring back a user account from a backup file."};
inline constexpr win::String_t BackupTitle{479, L"Backup Velmor Korrimo(r) User Account"};
inline constexpr win::String_t RestoreTitle{490, L"Restore Velmor Korrimo(r) User Account"};
inline constexpr win::String_t BackingUp{477, L"Backing up user account data..."};
inline constexpr win::String_t BackupCompleted{478, L"Backup Completed"};
inline constexpr win::String_t BackupNotCompleted{480, L"Backup Not Completed"};
inline constexpr win::String_t Restoring{487, L"Restoring user account data..."};
inline constexpr win::String_t RestoreCompleted{488, L"Restore Completed"};
inline constexpr win::String_t RestoreNotCompleted{489, L"Restore Not Completed"};
// A refused restore shows this as its detail line, under the heading RestoreNotCompleted.
inline constexpr win::String_t NotABackup{30405,
                                          L"The file is not a backup of a Korrimo user account, or it is damaged."};
inline constexpr win::String_t NoSuchAccount{30406, L"The user account is no longer there."};
// The argument is the account's name. This is asked before the restore starts, and on No the
// account keeps its data.
inline constexpr win::String_t ConfirmReplaceOpen{
    30419, L"The open user account \"%1$@\" will be replaced by the backup, and whatever it gained since the "
           L"backup was made will be lost.\n\nDo you want to replace it?"};

inline constexpr win::String_t BackupUnnamed{473, L"Backup my Velmor Korrimo user  account to this folder:"};
// With the account name Ann this reads: Backup "Ann" to this folder:
inline constexpr win::String_t BackupNamed{474, L"Backup \"%1$@\" to this folder:"};
inline constexpr win::String_t SelectBackupFolder{476,
                                                  L"Select the folder where you want to store the backup file, then "
                                                  L"click OK."};
inline constexpr win::String_t PrependDate{30407, L"Prepend the backup file name with today's date"};
inline constexpr win::String_t Browse{30408, L"Browse"};
inline constexpr win::String_t CannotCreateFolder{30409,
                                                  L"The folder \"%1$@\" cannot be created. Please choose another."};
// Unlike CannotCreateFolder this takes no argument, so the overlong path itself is not put into
// the message.
inline constexpr win::String_t FolderPathTooLong{
    30421, L"The folder cannot be created: its path is longer than this system allows. Please choose another."};

inline constexpr win::String_t RestoreIntro{30410, L"Restore a Korrimo user account from the selected backup file."};
// The argument is the folder being searched; the restore dialog sets this title anew at each
// refresh.
inline constexpr win::String_t BackupsFoundIn{481, L"Backups found in %1$@"};
inline constexpr win::String_t BrowseForBackups{30411, L"Browse to find additional backup files."};
inline constexpr win::String_t MayTakeMinutes{30412, L"Note: this process may take several minutes."};
inline constexpr win::String_t Continue{30413, L"Continue"};
// This and the next two are the titles of the restore list, in the order of its columns.
inline constexpr win::String_t ColumnUserAccountName{491, L"User Account Name"};
inline constexpr win::String_t ColumnFileName{492, L"File Name"};
inline constexpr win::String_t ColumnCurrentAccount{493, L"Backup of Current User Account?"};
// Only rows of the open account's backups show this; the others leave the column blank.
inline constexpr win::String_t Yes{494, L"Yes"};
// The argument is the reason, and the result stands in the name column, in place of an account
// name.
inline constexpr win::String_t CannotBeRestored{30420, L"Cannot be restored: %1$@"};
// This general wording serves while no backup is selected, and also when the selected one has no
// account left to name.
inline constexpr win::String_t ReplaceWithBackup{482, L"Replace existing user account with backup file"};
inline constexpr win::String_t CreateFromBackup{483, L"Create new user account from backup file"};
// The argument is the name of the existing account, which may differ from the name stored in the
// backup.
inline constexpr win::String_t ReplaceNamedWithSelected{484,
                                                        L"Replace existing user account \"%1$@\" with selected backup "
                                                        L"file"};
inline constexpr win::String_t CreateFromSelected{485, L"Create new user account from selected backup file"};
inline constexpr win::String_t SelectAccountsFolder{449,
                                                    L"Select the folder that contains the user accounts, then click "
                                                    L"OK."};

// The accounts of the older program.

inline constexpr win::String_t MergeLegacyCommand{30414, L"&Legacy User Data..."};
inline constexpr win::String_t MergeLegacyPrompt{30415, L"Merge the data of older user accounts into the open one."};
// The mark stands inside the word here, which makes G the key.
inline constexpr win::String_t MigrateLegacyCommand{30416, L"Add New User Accounts from Le&gacy Users..."};
inline constexpr win::String_t MigrateLegacyPrompt{30417, L"Make a user account of each older user account chosen."};
// The argument is the name of the open account, and the full stop after it belongs to the text.
inline constexpr win::String_t MergeInstructions{447, L"Select the legacy user accounts containing the data you want "
                                                      L"to merge into %1$@."};
inline constexpr win::String_t MergeLegacyTitle{450, L"Merge Legacy User Data"};
inline constexpr win::String_t MigrateLegacyTitle{451, L"Add New User Accounts from Legacy User Accounts"};
inline constexpr win::String_t MigrateInstructions{466,
                                                   L"Select the legacy user accounts for which you would like Velmor "
                                                   L"Korrimo(r) to create new user accounts."};
inline constexpr win::String_t AccountsFoundIn{448, L"Users Accounts found in %1$@"};
inline constexpr win::String_t BrowseForAccounts{30418, L"Browse to find additional user accounts."};

inline constexpr win::String_t MergeTitle{462, L"Merge User Accounts"};
inline constexpr win::String_t ReadyToMerge{398, L"Ready to Merge..."};
// The progress dialogs of merging and conversion put this on their button at the end, and the
// tests wait for exactly this text to know that the work is over.
inline constexpr win::String_t Close{463, L"Close"};
// Given Ben, 2 and 3 this reads: Merging "Ben" (2 of 3)...
inline constexpr win::String_t Merging{396, L"Merging \"%1$@\" (%2$@ of %3$@)..."};
inline constexpr win::String_t Merged{401, L"The data from the selected user accounts has been merged."};
// This is the status line of a failed merge, with MergeFailed as the heading above it; Merged and
// MergeCompleted pair up in the same way.
inline constexpr win::String_t MergeProblem{497, L"The file merge encountered a problem and was terminated."};
// The arguments come in the same order as for Merging: name, position, total.
inline constexpr win::String_t Converting{461, L"Converting \"%1$@\" to new format(%2$@ of %3$@)..."};
inline constexpr win::String_t Converted{464,
                                         L"All selected user accounts have been converted to the new Korrimo format."};
inline constexpr win::String_t ConversionProblem{498, L"The user account conversion encountered a problem and was "
                                                      L"terminated."};

inline constexpr win::String_t MergeStatus{467, L"Merge Status"};
inline constexpr win::String_t ConversionStatus{468, L"User Account Conversion Status"};
inline constexpr win::String_t ReadingActivities{453, L"Reading Activities..."};
inline constexpr win::String_t ReadingCourses{454, L"Reading Courses..."};
inline constexpr win::String_t ReadingWorkouts{459, L"Reading Workouts..."};
inline constexpr win::String_t WritingActivities{455, L"Writing Activities..."};
inline constexpr win::String_t WritingCourses{456, L"Writing Courses..."};
inline constexpr win::String_t WritingWorkouts{460, L"Writing Workouts..."};
inline constexpr win::String_t ReadingOldFile{399, L"Importing existing Velmor Korrimo user account file"};
inline constexpr win::String_t WritingDatabase{400, L"Adding data to Velmor Korrimo database file"};
inline constexpr win::String_t MergeFailed{496, L"Merge Failed"};
inline constexpr win::String_t MergeCompleted{397, L"Merge Completed"};
inline constexpr win::String_t ConversionFailed{495, L"User Account Conversion Failed"};
// The conversion uses this as its heading at the end, while its status line has a text of its own.
inline constexpr win::String_t ConversionCompleted{465, L"User Account Conversion Completed"};

} // namespace ko::backup::strings
