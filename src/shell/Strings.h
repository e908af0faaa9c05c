/*
 * Holds the texts that the main window, its commands and its messages show, each a constant that
 * pairs a number with an English text. Callers wrap a constant in ResourceString_t and call
 * GetText, or Format when the text has places to fill; DeleteSelection, for instance, formats
 * ConfirmDelete with the item's name. The places are numbered, %1$@ and %2$@, so a sentence can
 * use its arguments in another order or more than once. The constants are inline, so all sources
 * that include the header share one object for each.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace ko::strings {

// Texts of the main window, its trees and lists, and its commands.

inline constexpr win::String_t AppName{30001, L"Korrimo"};
inline constexpr win::String_t TitleWithUser{30002, L"%1$@ - %2$@"};

// An ampersand marks the letter that picks the entry from the keyboard and is not shown itself:
// "E&xport" appears as Export and answers to x. Entries of one menu need different letters, so the
// mark is not always at the first one.
inline constexpr win::String_t FileMenu{30010, L"&File"};
inline constexpr win::String_t EditMenu{30011, L"&Edit"};
inline constexpr win::String_t ViewMenu{30012, L"&View"};
inline constexpr win::String_t UserMenu{30013, L"&User"};
inline constexpr win::String_t HelpMenu{30014, L"&Help"};
inline constexpr win::String_t ImportMenu{30015, L"&Import"};
inline constexpr win::String_t ExportMenu{30016, L"E&xport"};
inline constexpr win::String_t ChangeSportMenu{30017, L"Change &Sport"};
inline constexpr win::String_t WeekStartMenu{30018, L"First Day of the &Week"};
inline constexpr win::String_t SwitchUserMenu{30019, L"S&witch User"};
// No ampersand, as this is the name of a bar and not an entry to be picked by its letter.
inline constexpr win::String_t MainToolBar{30020, L"Main Toolbar"};
// The names by which a screen reader tells the three navigation trees apart.
inline constexpr win::String_t ActivitiesTreeName{30021, L"Activities"};
inline constexpr win::String_t WorkoutsTreeName{30022, L"Workouts"};
inline constexpr win::String_t CoursesTreeName{30023, L"Courses"};

inline constexpr win::String_t HistoryLayout{30030, L"&History"};
// A prompt has two parts with a newline between them: a sentence that tells what the command does,
// then a short title. Here they are "Shows your activities" and "History". Keep that order in a
// new prompt; one without a newline, such as UnitsPrompt, has the sentence alone.
inline constexpr win::String_t HistoryLayoutPrompt{30031, L"Shows your activities\nHistory"};
inline constexpr win::String_t WorkoutsLayout{30032, L"&Workouts"};
inline constexpr win::String_t WorkoutsLayoutPrompt{30033, L"Shows your workouts and their calendar\nWorkouts"};
inline constexpr win::String_t CoursesLayout{30034, L"&Courses"};
inline constexpr win::String_t CoursesLayoutPrompt{30035, L"Shows your courses\nCourses"};
inline constexpr win::String_t MetricUnits{30036, L"&Metric Units"};
inline constexpr win::String_t StatuteUnits{30037, L"&Statute Units"};
// Names neither system, so that the one text fits both unit commands.
inline constexpr win::String_t UnitsPrompt{30038, L"Shows distances, speeds and heights in these units"};
inline constexpr win::String_t Exit{30039, L"E&xit"};
// The program's name is written out here and in About, so a new name has to be put into both as
// well as into AppName.
inline constexpr win::String_t ExitPrompt{30040, L"Closes Korrimo\nExit"};
inline constexpr win::String_t About{30041, L"&About Korrimo..."};
inline constexpr win::String_t AboutPrompt{30042, L"Shows the program's version\nAbout"};
// The first argument fills a line of its own, and the second follows the word "Version", so it has
// to be the bare version without that word.
inline constexpr win::String_t AboutText{30043,
                                         L"%1$@\nVersion %2$@\n\nA companion for athletes who train with GPS devices."};
inline constexpr win::String_t DeviceBoxPrompt{30044, L"The device you transfer with"};
inline constexpr win::String_t NoDevice{30045, L"No device"};
inline constexpr win::String_t Ready{30046, L"Ready"};

// The seven days stand in one menu and need seven letters. Tuesday and Saturday keep their first,
// so Thursday takes h and Sunday takes u, which gives m, t, w, h, f, s and u.
inline constexpr win::String_t Monday{30050, L"&Monday"};
inline constexpr win::String_t Tuesday{30051, L"&Tuesday"};
inline constexpr win::String_t Wednesday{30052, L"&Wednesday"};
inline constexpr win::String_t Thursday{30053, L"T&hursday"};
inline constexpr win::String_t Friday{30054, L"&Friday"};
inline constexpr win::String_t Saturday{30055, L"&Saturday"};
inline constexpr win::String_t Sunday{30056, L"S&unday"};

inline constexpr win::String_t FolderNameEmpty{30060, L"A folder needs a name."};
// The argument is the name that is already in use; the quotes around it belong to the text, so it
// is passed without any.
inline constexpr win::String_t FolderNameTaken{
    30061, L"There is already a folder named \"%1$@\" here. Please choose another name."};

// The list page.
inline constexpr win::String_t ListPage{30070, L"List"};
inline constexpr win::String_t NotesPage{30071, L"Notes"};
inline constexpr win::String_t ColumnName{30072, L"Name"};
// The unit is an argument, so one text serves metric and statute units: with "km" it reads
// "Distance (km)". The headings whose unit does not change, such as bpm, rpm and W, have it
// written out and take no argument.
inline constexpr win::String_t ColumnDistance{30073, L"Distance (%1$@)"};
inline constexpr win::String_t ColumnTime{30074, L"Time"};
inline constexpr win::String_t ColumnCalories{30075, L"Calories"};
inline constexpr win::String_t ColumnAverageSpeed{30076, L"Avg. Speed (%1$@)"};
inline constexpr win::String_t ColumnAveragePace{30077, L"Avg. Pace (%1$@)"};
inline constexpr win::String_t ColumnMaximumSpeed{30078, L"Max. Speed (%1$@)"};
inline constexpr win::String_t ColumnFatCalories{30079, L"Fat Calories"};
inline constexpr win::String_t ColumnAverageHeartRate{30080, L"Avg. Heart Rate (bpm)"};
inline constexpr win::String_t ColumnMaximumHeartRate{30081, L"Max. Heart Rate (bpm)"};
inline constexpr win::String_t ColumnCadence{30082, L"Avg. Cadence (rpm)"};
inline constexpr win::String_t ColumnAveragePower{30083, L"Avg. Power (W)"};
inline constexpr win::String_t ColumnMaximumPower{30084, L"Max. Power (W)"};
inline constexpr win::String_t ColumnAscent{30085, L"Ascent (%1$@)"};
inline constexpr win::String_t ColumnDescent{30086, L"Descent (%1$@)"};
// One text for all zones; the argument 3 gives "Zone 3".
inline constexpr win::String_t ZoneColumn{30087, L"Zone %1$@"};
inline constexpr win::String_t ZoneStatistics{30088, L"Time and distance in zones"};
// The path "File > Import > History..." repeats the labels of FileMenu, ImportMenu and
// ImportHistory without their ampersands. When one of those labels changes, this text and
// EmptyActivityFolder have to change with it.
inline constexpr win::String_t EmptyHistory{
    30089, L"Your history is empty.\n\nTo add activities, choose File > Import > History... and pick a FIT, KWX or GPX "
           L"file, or receive them from your device."};
inline constexpr win::String_t EmptyCourses{
    30090, L"You have no courses yet.\n\nImport a course file, or make one from an activity of your history."};
inline constexpr win::String_t NothingSelected{30091, L"Select an item in the tree to see its totals."};
// Takes the folder's name, whereas EmptyHistory speaks of the whole history and takes no argument.
inline constexpr win::String_t EmptyActivityFolder{
    30092, L"\"%1$@\" holds no activities yet.\n\nImport them with File > Import > History..., receive them from your "
           L"device, or drag them here from another folder."};
// The menu path ends in Courses here, so it has to follow the label of ImportCourses.
inline constexpr win::String_t EmptyCourseFolder{
    30093, L"\"%1$@\" holds no courses yet.\n\nImport them with File > Import > Courses..., make one from an "
           L"activity of your history, or drag them here from another folder."};
// The numbers do not run in the order of the list: these four are 256 to 259, between texts
// numbered from 30093 and from 30100. Look through the whole list before giving a new text a
// number; 30100 to 30157, for example, are all taken, though not in sequence.
inline constexpr win::String_t HeartRateTime{256, L"Heart Rate (Time)"};
inline constexpr win::String_t HeartRateDistance{257, L"Heart Rate (Distance)"};
inline constexpr win::String_t SpeedTime{258, L"Speed (Time)"};
inline constexpr win::String_t SpeedDistance{259, L"Speed (Distance)"};

// Commands.
inline constexpr win::String_t ImportHistory{30100, L"&History..."};
inline constexpr win::String_t ImportHistoryPrompt{
    30101, L"Adds the activities of a FIT, KWX or GPX file to your history\nImport History"};
// The dots tell the user that the command asks for something first, here a file, before it changes
// anything.
inline constexpr win::String_t ImportWorkouts{30102, L"&Workouts..."};
inline constexpr win::String_t ImportWorkoutsPrompt{30103, L"Adds the workouts of a FIT or KWX file\nImport Workouts"};
inline constexpr win::String_t ImportCourses{30104, L"&Courses..."};
inline constexpr win::String_t ImportCoursesPrompt{30105, L"Adds the courses of a FIT or KWX file\nImport Courses"};
inline constexpr win::String_t Export{30106, L"&Export Selection..."};
inline constexpr win::String_t ExportPrompt{30107, L"Saves the selected item, with all it holds, as a file\nExport"};
inline constexpr win::String_t ViewInEarth{30108, L"View in &Google Earth"};
inline constexpr win::String_t ViewInEarthPrompt{
    30109, L"Shows the selected activities or courses in the earth viewer\nView in Google Earth"};
// The part after the tab shows the key beside the label and does not set it. The key itself comes
// from the command's entry in EditCommandTable, so the two have to be changed together.
inline constexpr win::String_t Undo{57643, L"&Undo\tCtrl+Z"};
inline constexpr win::String_t UndoPrompt{30110, L"Takes back the last change\nUndo"};
// The key that belongs to this label is set in EditCommandTable as Ctrl and Y by name, not as the
// platform's standard key for redo, which can be another one.
inline constexpr win::String_t Redo{57644, L"&Redo\tCtrl+Y"};
inline constexpr win::String_t RedoPrompt{30111, L"Makes the change again\nRedo"};
inline constexpr win::String_t NewFolder{30112, L"New &Folder"};
inline constexpr win::String_t NewFolderPrompt{30113, L"Makes a folder in the selected folder\nNew Folder"};
// The name that AddFolder gives a folder until the user types another. It is stored as data, so it
// has no ampersand, unlike the label NewFolder.
inline constexpr win::String_t NewFolderName{30114, L"New Folder"};
inline constexpr win::String_t Rename{30115, L"Ren&ame"};
inline constexpr win::String_t RenamePrompt{30116, L"Gives the selected folder another name\nRename"};
inline constexpr win::String_t Delete{30117, L"&Delete"};
inline constexpr win::String_t DeletePrompt{30118, L"Deletes the selected item\nDelete"};
// Asked for a single activity as well as for a folder, hence the mention of everything it holds.
inline constexpr win::String_t ConfirmDelete{30119,
                                             L"Are you sure you want to delete \"%1$@\" and everything it holds?"};
// Shown when the deletion fails after the user has said yes. An item that is not deletable to
// begin with gets no message, as DeleteSelection returns before it asks.
inline constexpr win::String_t CannotDelete{30120, L"\"%1$@\" cannot be deleted."};
// Shared by the three sport commands, so it names no sport.
inline constexpr win::String_t ChangeSportPrompt{30121, L"Changes the sport of the selected activity"};
inline constexpr win::String_t CreateCourse{30122, L"Create &Course from Activity"};
inline constexpr win::String_t CreateCoursePrompt{30123,
                                                  L"Makes a course that follows the selected activity\nCreate Course"};
inline constexpr win::String_t CompareItems{30303, L"Co&mpare"};
inline constexpr win::String_t CompareItemsPrompt{32871, L"Compare two items\nCompare"};
// CreateCourseFromActivity shows this when it gets no course back; nothing has been added by then.
inline constexpr win::String_t NoCourseFromActivity{30124,
                                                    L"A course can only be made from an activity that has a track."};
inline constexpr win::String_t EditWorkout{32781, L"&Edit Workout..."};
inline constexpr win::String_t EditWorkoutPrompt{30128, L"Changes the steps of the selected workout\nEdit Workout"};
inline constexpr win::String_t ScheduleWorkout{32797, L"&Schedule Workout..."};
inline constexpr win::String_t NewWorkout{32780, L"&New Workout..."};
inline constexpr win::String_t NewWorkoutPrompt{30135, L"Creates a workout in the selected folder\nNew Workout"};
inline constexpr win::String_t DuplicateWorkout{32801, L"Du&plicate Workout..."};
inline constexpr win::String_t DuplicateWorkoutPrompt{
    30134, L"Copies the selected workout under a new name\nDuplicate Workout"};
inline constexpr win::String_t ScheduleWorkoutPrompt{30129,
                                                     L"Puts the selected workout on the calendar\nSchedule Workout"};
inline constexpr win::String_t DeleteUser{30125, L"De&lete User Account..."};
// The account's name is part of the label, so the label has to be formatted again when another
// account is opened.
inline constexpr win::String_t BackupNamedUser{333, L"&Backup \"%1$@\"..."};
inline constexpr win::String_t DeleteUserPrompt{30126, L"Deletes the open account with all its data"};
inline constexpr win::String_t ConfirmDeleteUser{208, L"Are you sure you want to delete all data for \"%1$@\"."};
inline constexpr win::String_t UnnamedUser{30127, L"(unnamed)"};
// These three are the labels of the sport commands. Their place in the menu comes from the array
// in EditCommandTable, not from their order here.
inline constexpr win::String_t Running{158, L"Running"};
inline constexpr win::String_t Biking{159, L"Biking"};
inline constexpr win::String_t Other{160, L"Other"};

// Imports and exports.
inline constexpr win::String_t ImportHistoryFilter{
    30130, L"History files (*.fit;*.kwx;*.hst;*.gpx)|*.fit;*.kwx;*.hst;*.gpx|FIT files (*.fit)|*.fit|KWX files "
           L"(*.kwx)|*.kwx|GPX files (*.gpx)|*.gpx|All files|*||"};
// A filter is a row of pairs divided by bars: a name to show, then the patterns it stands for,
// with semicolons between them. This one has two pairs, "Workout files" with three patterns and
// "All files" with one. The patterns in parentheses are merely part of the name, so a new
// extension has to be written in both halves.
inline constexpr win::String_t ImportWorkoutsFilter{
    30131, L"Workout files (*.fit;*.kwx;*.wkt)|*.fit;*.kwx;*.wkt|All files|*||"};
// The lone * of the last pair also matches names without a dot, which *.* as a plain wildcard
// would pass over.
inline constexpr win::String_t ImportCoursesFilter{30132,
                                                   L"Course files (*.fit;*.kwx;*.crs)|*.fit;*.kwx;*.crs|All files|*||"};
inline constexpr win::String_t ImportTitle{30133, L"Import"};
inline constexpr win::String_t ImportNewLeaf{32878, L"Import &New Leaf..."};
inline constexpr win::String_t ImportNewLeafPrompt{
    30136, L"Takes the heart-rate zones, calorie burn and body values of a New Leaf fitness assessment into your user "
           L"profile\nImport New Leaf"};
inline constexpr win::String_t NewLeafTitle{30149, L"Import New Leaf"};
// A single pair, without the "All files" entry that the import filters above end with.
inline constexpr win::String_t NewLeafFilter{30137, L"New Leaf Files (*.nlf)|*.nlf|"};
inline constexpr win::String_t NoNewLeafData{30138, L"The file %1$@ does not contain a New Leaf fitness assessment."};
// Speaks of the next send because the import changes the user's profile in the program; the device
// gets the values later.
inline constexpr win::String_t NewLeafImported{
    30139, L"Your user profile now holds the assessment of %1$@. It goes to your device with the next Send to Device."};
// Two failures are told apart: a file that cannot be read as history, and with NoActivities one
// that can be read but holds none. Workouts and courses have the same pair of texts.
inline constexpr win::String_t InvalidHistoryFile{11204,
                                                  L"The file %1$@ is an invalid history file and could not be opened."};
inline constexpr win::String_t NoActivities{11207, L"The file %1$@ does not contain any activities."};
inline constexpr win::String_t InvalidWorkoutFile{11203,
                                                  L"The file %1$@ is an invalid workout file and could not be opened."};
inline constexpr win::String_t NoWorkouts{11210, L"The file %1$@ does not contain any workouts."};
inline constexpr win::String_t InvalidCourseFile{11205,
                                                 L"The file %1$@ is an invalid course file and could not be opened."};
inline constexpr win::String_t NoCourses{11209, L"The file %1$@ does not contain any courses."};
inline constexpr win::String_t SaveAs{61441, L"Save As"};
// The filters for saving hold one pair each and end with a bar, so they can be joined end to end:
// this one followed by GpxFilter gives two entries, of which GPX is number 2. The settings keep
// the chosen type as such a number, counted from 1, so a changed order would give a stored number
// another meaning.
inline constexpr win::String_t KwxHistoryFilter{30140, L"History Files (*.kwx)|*.kwx|"};
inline constexpr win::String_t KwxActivitiesFilter{30141, L"Activity Files (*.kwx)|*.kwx|"};
inline constexpr win::String_t GpxFilter{266, L"GPX Files (*.gpx)|*.gpx|"};
inline constexpr win::String_t KwxWorkoutsFilter{30142, L"Workout Files (*.kwx)|*.kwx|"};
inline constexpr win::String_t KwxCoursesFilter{30143, L"Course Files (*.kwx)|*.kwx|"};
// The second argument becomes a paragraph of its own below the sentence, so it has to be readable
// by itself. ImportFailed is built the same way.
inline constexpr win::String_t ExportFailed{30144, L"The file %1$@ could not be written.\n\n%2$@"};
inline constexpr win::String_t ImportFailed{30145, L"The file %1$@ could not be imported.\n\n%2$@"};
// The last two counts add up to the first: of 5 files chosen, 4 were imported and 1 refused.
inline constexpr win::String_t ImportCount{30154, L"Of the %1$@ files chosen, %2$@ were imported and %3$@ refused."};
// Has a fourth count for the files that were not reached, so that the sum still holds: 10 chosen,
// 6 imported, 1 refused and 3 not read.
inline constexpr win::String_t ImportStopped{
    30157, L"The import was stopped. Of the %1$@ files chosen, %2$@ were imported, %3$@ refused and %4$@ not read."};
// The number of the current file comes first and the total second, as in "Importing file 3 of 12".
inline constexpr win::String_t ImportingFile{30156, L"Importing file %1$@ of %2$@"};
// The argument is the list of the items left out, set below the sentence. The file is written
// without them, so this is a notice and not a failure.
inline constexpr win::String_t ExportDuplicates{
    30146, L"Some items share their start time or name with another one, and were left out of the file:\n\n%1$@"};
inline constexpr win::String_t NothingToExport{30147, L"There is nothing in \"%1$@\" to export."};
inline constexpr win::String_t GpxWithoutPositions{
    30170, L"\"%1$@\" has no GPS positions, and a GPX file holds only positions: it would be empty.\n\nExport it "
           L"as a .kwx file to keep its data."};
inline constexpr win::String_t ConfirmOverwrite{30148, L"%1$@ already exists.\nDo you want to replace it?"};

// Start-up.
inline constexpr win::String_t BadDatabase{
    30150, L"The data of the account used last cannot be opened:\n%1$@\n\nAnother account is opened instead."};
// The argument is the path under which the damaged file is kept. SettingsNoFile is for the other
// case, a path that is not a file: nothing is put aside then, and changes last until the program
// ends.
inline constexpr win::String_t SettingsKeptAside{
    30153, L"The settings could not be read, and start again from their defaults. The damaged file is kept as:\n%1$@"};
inline constexpr win::String_t SettingsNoFile{
    30155, L"The settings are not read from %1$@: it is not a file. It is left as it is, and the settings start from "
           L"their defaults; changes are kept until the program ends."};
inline constexpr win::String_t AccountInUse{
    30152, L"The account in this file is open in another copy of the program, which has to be closed first:\n%1$@"};
// Ends with a colon and has no place for an argument, so the caller has to add the names of the
// files after it.
inline constexpr win::String_t BadDatabases{
    30151, L"These files of accounts cannot be opened. They are left as they are, so that they can be recovered:"};

// The earth viewer.
inline constexpr win::String_t NoPositions{
    171, L"Google Earth is only used to display data that has GPS positional information."};
inline constexpr win::String_t EarthViewerError{11650, L"There was an error viewing in Google Earth"};
// The texts for the KML file have numbers of their own even where the words are those of the
// commands: KmlRunning and Running are two constants, and a change to one leaves the other as it
// is.
inline constexpr win::String_t KmlHistory{11012, L"History"};
inline constexpr win::String_t KmlRunning{10988, L"Running"};
inline constexpr win::String_t KmlBiking{10989, L"Biking"};
inline constexpr win::String_t KmlOther{10990, L"Other"};
inline constexpr win::String_t KmlMultiSport{10991, L"MultiSport"};
inline constexpr win::String_t KmlCourses{10992, L"Courses"};
// This text and the next three are for the case that no earth viewer is installed.
inline constexpr win::String_t EarthViewerRequired{30160, L"Google Earth required"};
inline constexpr win::String_t EarthViewerMissing{30161, L"This feature requires Google Earth to be installed."};
inline constexpr win::String_t EarthViewerVisit{30162,
                                                L"Please visit the Google Earth website to download and install it."};
// The label alone; the address is the setting earthViewerSite of Registry_t.
inline constexpr win::String_t EarthViewerSite{30163, L"Visit Google Earth website..."};

// Given by the start-up of the program.
inline constexpr win::String_t CannotFindFile{8926, L"%1$@ cannot find the following file:\n%2$@\n%1$@ will now exit."};
inline constexpr win::String_t NoMapProducts{
    215, L"%1$@ could not find any available map products.\n\nPlease insert a map product and start %1$@ again."};

} // namespace ko::strings
