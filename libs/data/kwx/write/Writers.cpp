/*
 * Turns activities, courses and workouts into KWX documents. Every stream function starts from a
 * fresh root, fills its lists and folders, and writes it as its last step, so an item that cannot
 * be converted raises before the function has written anything. The file functions add only the
 * opening of the file, through one shared helper, and leave the content to the stream function of
 * the same name.
 */
#include "kwx/write/Writers.h"

#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "kwx/write/ActivityList.h"
#include "kwx/write/Courses.h"
#include "kwx/write/HistoryFolders.h"
#include "kwx/write/Root.h"
#include "kwx/write/Workouts.h"
#include "xml/OStream.h"

namespace kwx {
namespace {

// The stream exists before `write` converts the content. Keeping an existing file when the
// conversion raises therefore rests on the stream class, not on the order here.
template <class Content>
void WriteFile(const std::wstring& path, void (*write)(xml::OStream_t&, const Content&), const Content& content)
{
    xml::OFileStream_t stream{path};
    write(stream, content);
}

} // namespace

void WriteActivities(xml::OStream_t& stream, const fdb::History_t& history)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    root.activities = MakeActivityList(history);
    root.WriteDocument(stream);
}

void WriteActivitiesFile(const std::wstring& path, const fdb::History_t& history)
{
    WriteFile(path, WriteActivities, history);
}

void WriteHistory(xml::OStream_t& stream, const fdb::BinaryActivitiesFolder_t& folder)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    root.activities = MakeActivityList(folder);
    // The activity list must be filled first, because the folders are made against it.
    root.folders.Emplace().history = MakeHistoryFolders(folder, *root.activities);
    root.WriteDocument(stream);
}

void WriteHistoryFile(const std::wstring& path, const fdb::BinaryActivitiesFolder_t& folder)
{
    WriteFile(path, WriteHistory, folder);
}

void WriteCourses(xml::OStream_t& stream, const fdb::CourseData_t& courses)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    // The folders element is present but empty: these courses are listed without being placed in a
    // folder.
    root.folders.Emplace();
    root.courses = MakeCourseList(courses);
    root.WriteDocument(stream);
}

void WriteCoursesFile(const std::wstring& path, const fdb::CourseData_t& courses)
{
    WriteFile(path, WriteCourses, courses);
}

void WriteCourseFolder(xml::OStream_t& stream, const fdb::BinaryCoursesFolder_t& folder)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    root.folders.Emplace().courses = MakeCourses(folder, root.courses.Emplace());
    root.WriteDocument(stream);
}

void WriteCourseFolderFile(const std::wstring& path, const fdb::BinaryCoursesFolder_t& folder)
{
    WriteFile(path, WriteCourseFolder, folder);
}

void WriteWorkout(xml::OStream_t& stream, const fdb::WorkoutData_t& workouts)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    fdb::IncludeSchedule_t includeSchedule;
    // The list is the result here. The returned folder is dropped, so the document holds workouts
    // without folders.
    MakeWorkoutFolder(fdb::WorkoutFolder_t{{}, workouts}, includeSchedule, root.workouts.Emplace());
    root.WriteDocument(stream);
}

void WriteWorkoutFile(const std::wstring& path, const fdb::WorkoutData_t& workouts)
{
    WriteFile(path, WriteWorkout, workouts);
}

void WriteWorkoutLibrary(xml::OStream_t& stream, const fdb::WorkoutFolder_t& library)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    // Unlike in `WriteWorkout`, the returned folders are kept, beside the list they refer to.
    root.folders.Emplace().workouts = MakeWorkoutFolders(library, root.workouts.Emplace());
    root.WriteDocument(stream);
}

void WriteWorkoutLibraryFile(const std::wstring& path, const fdb::WorkoutFolder_t& library)
{
    WriteFile(path, WriteWorkoutLibrary, library);
}

} // namespace kwx
