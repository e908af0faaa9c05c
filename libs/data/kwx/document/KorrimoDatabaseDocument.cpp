/*
 * Tells what a KWX file contains and hands its parts to the readers that fill the fdb objects. The
 * Has functions look straight into the KWX v2 root, while the Read functions pass the root on.
 * OpenKorrimoDatabaseDocument converts first and then wraps the finished root; the constructor
 * that takes a path keeps an older kind as it is, so the Has functions are then false.
 */
#include "kwx/document/KorrimoDatabaseDocument.h"

#include "fdb/workout/collection/WorkoutFolder.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/Conversion.h"
#include "kwx/impl/Opening.h"
#include "kwx/read/Activities.h"
#include "kwx/read/Courses.h"
#include "kwx/read/HistoryFolders.h"
#include "kwx/workouts/WorkoutDatabase.h"
#include "kwx_registry/Factories.h"

namespace kwx {
namespace {

// True as soon as one of the given top folders has a direct subfolder. With none in running and
// one in biking it is true, and the rest are not looked at. What else a top folder holds makes no
// difference.
bool AnyHasSubfolders(const auto&... folders)
{
    return (!folders.folders.empty() || ...);
}

} // namespace

KorrimoDatabaseDocument_t::KorrimoDatabaseDocument_t(const std::wstring& path) : Document_t(path, MakeRegistry()) {}

xml::FactoryRegistry_t KorrimoDatabaseDocument_t::MakeRegistry()
{
    return RegisterAllFactories();
}

bool KorrimoDatabaseDocument_t::HasActivities() const
{
    const auto* database = FindDatabase();
    // An element that is there but empty counts as no activities. Either list is enough: no
    // activities and one multisport session still give true.
    return database && database->activities &&
           !(database->activities->activities.empty() && database->activities->multiSportSessions.empty());
}

bool KorrimoDatabaseDocument_t::HasHistoryFolders() const
{
    const auto* database = FindDatabase();
    if (!database || !database->folders || !database->folders->history)
        return false;
    const ko2::History_t& top = *database->folders->history;
    return AnyHasSubfolders(top.running, top.biking, top.other, top.multiSport);
}

bool KorrimoDatabaseDocument_t::HasWorkouts() const
{
    const auto* database = FindDatabase();
    return database && database->workouts && !database->workouts->workouts.empty();
}

bool KorrimoDatabaseDocument_t::HasWorkoutFolders() const
{
    const auto* database = FindDatabase();
    if (!database || !database->folders || !database->folders->workouts)
        return false;
    const ko2::Workouts_t& top = *database->folders->workouts;
    return AnyHasSubfolders(top.running, top.biking, top.other);
}

bool KorrimoDatabaseDocument_t::HasCourses() const
{
    const auto* database = FindDatabase();
    return database && database->courses && !database->courses->courses.empty();
}

bool KorrimoDatabaseDocument_t::HasCourseFolders() const
{
    const auto* database = FindDatabase();
    return database && database->folders && database->folders->courses &&
           AnyHasSubfolders(database->folders->courses->courseFolder);
}

void KorrimoDatabaseDocument_t::ReadActivities(fdb::History_t& history) const
{
    kwx::ReadActivities(GetRoot(), history);
}

void KorrimoDatabaseDocument_t::ReadWorkouts(fdb::WorkoutData_t& workouts) const
{
    // Cleared here because MakeWorkoutDatabase may give nothing for the root, and then no reader
    // runs that could empty the target.
    workouts.Clear();
    if (const auto database = MakeWorkoutDatabase(GetRoot()))
        database->ReadWorkouts(workouts);
}

void KorrimoDatabaseDocument_t::ReadCourses(fdb::CourseData_t& courses) const
{
    kwx::ReadCourses(GetRoot(), courses);
}

void KorrimoDatabaseDocument_t::ReadHistory(fdb::BinaryActivitiesFolder_t& root) const
{
    kwx::ReadHistory(GetRoot(), root);
}

void KorrimoDatabaseDocument_t::ReadWorkoutLibrary(fdb::WorkoutFolder_t& library) const
{
    library.Clear();
    if (const auto database = MakeWorkoutDatabase(GetRoot()))
        database->ReadWorkoutLibrary(library);
}

void KorrimoDatabaseDocument_t::ReadCourseLibrary(fdb::BinaryCoursesFolder_t& root) const
{
    kwx::ReadCourseLibrary(GetRoot(), root);
}

glo::AutoPtr_t<KorrimoDatabaseDocument_t> OpenKorrimoDatabaseDocument(const std::wstring& path, const Watch_t& watch,
                                                                      std::wstring* reason)
{
    // A file that cannot be read comes back empty, as a missing one does, and not as a document without a root:
    // the import would take that for a file with nothing in it, and not tell the user that it could not be read.
    xml::WildcardPtr_t root;
    // Only xml::Exception_t ends up as false here, so the glo::Terminate_t of a cancel passes
    // through to the caller. On success `reason` is left untouched.
    if (!TryReading(
            OpeningFailed, [&] { root = ReadConverting(path, RegisterAllFactories(), Gpx_t::Convert, watch); }, reason))
        return {};
    auto document = glo::MakeAuto<KorrimoDatabaseDocument_t>(std::move(root));
    // The constructor that takes a root knows no path, so the name is set separately. Exists and
    // ReadOk are already true by default in such a document.
    document->SetFileName(path);
    return document;
}

} // namespace kwx
