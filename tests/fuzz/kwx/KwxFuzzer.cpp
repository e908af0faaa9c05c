#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/MessageBox.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "kwx/write/Writers.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A file that the user imports: KWX of any version, the older databases, or GPX, which are converted to KWX v2 and
// read into the model, by item and by folder. What could be read is exported again, and the export must open.

namespace {

namespace fs = std::filesystem;

/// The file that an export writes must be one that an import reads.
template <class Items, class Write>
void ExportAndReopen(const Items& items, Write write)
{
    static const std::wstring path = glo::FromUtf8((support::SandboxFolder() / "export.kwx").string());
    write(path, items);
    glo::Assert(kwx::OpenKorrimoDatabaseDocument(path) != nullptr);
}

void Import(const kwx::KorrimoDatabaseDocument_t& document)
{
    support::Refusing([&] {
        if (!document.HasActivities())
            return;
        fdb::History_t history;
        document.ReadActivities(history);
        if (!history.IsEmpty())
            ExportAndReopen(history, kwx::WriteActivitiesFile);
        if (document.HasHistoryFolders()) {
            fdb::BinaryActivitiesFolder_t root;
            document.ReadHistory(root);
        }
    });
    support::Refusing([&] {
        if (!document.HasWorkouts())
            return;
        fdb::WorkoutData_t workouts;
        document.ReadWorkouts(workouts);
        if (!workouts.IsEmpty())
            ExportAndReopen(workouts, kwx::WriteWorkoutFile);
        if (document.HasWorkoutFolders()) {
            fdb::WorkoutFolder_t library;
            document.ReadWorkoutLibrary(library);
        }
    });
    support::Refusing([&] {
        if (!document.HasCourses())
            return;
        fdb::CourseData_t courses;
        document.ReadCourses(courses);
        if (!courses.IsEmpty())
            ExportAndReopen(courses, kwx::WriteCoursesFile);
        if (document.HasCourseFolders()) {
            fdb::BinaryCoursesFolder_t root;
            document.ReadCourseLibrary(root);
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The export of dated workouts asks whether their dates go along; the user says yes, so they are written too.
    static const win::MessageBoxHandler_t previous =
        win::SetMessageBoxHandler([](const win::MessageBox_t&) { return win::Answer_t::Yes; });
    static const fs::path file = support::SandboxFolder() / "import" / "input.kwx";
    support::WriteFile(file, support::AsText(data, size));
    if (const auto document = kwx::OpenKorrimoDatabaseDocument(glo::FromUtf8(file.string())))
        Import(*document);
    return 0;
}
