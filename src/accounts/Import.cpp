#include "accounts/Database.h"

#include "accounts/LocalTime.h"
#include "bin/fstream.h"
#include "fdb/Exception.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/History.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fit/File.h"
#include "glo/Encoding.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "thr/CancelRequested.h"
#include "win/DebugServer.h"
#include "win/Locale.h"
#include "win/Path.h"

#include <exception>
#include <functional>
#include <string_view>

// An import reads and converts the whole file before it makes its folder, so a file that fails leaves nothing
// behind; a store that fails takes its folder, and whatever reached it, away again.

namespace ko {
namespace {

using Convert_t = std::function<void(const fit::MessageParser_t& parser, double timeOffset)>;
using Store_t = std::function<void(const fds::Node_t& folder)>;

void LogFailure(std::wstring_view prefix, const std::wstring& message = {})
{
    win::DebugServer_t::Instance() << prefix << message << "\n";
}

void LogFailure(std::wstring_view prefix, const glo::Exception_t& failure)
{
    LogFailure(prefix, failure.GetMessage());
}

/// Steps 1 to 6 of every FIT builder; `convert` adds the file's items to the collection, and `handle` turns what
/// it throws into a line of the log. Both come from the kind of item.
ImportResult_t BuildFromFit(bin::istream& stream, const Convert_t& convert, const std::function<void()>& handle,
                            const std::function<bool()>& isEmpty, const std::function<void()>& clear)
{
    if (!stream)
        return ImportResult_t::Unreadable;
    try {
        fit::File_t file;
        file.SetData(stream);
        const fit::MessageParser_t& parser = file.GetParser();
        // Bytes of which the decoder could make not one message, such as a later protocol's: no FIT file of ours.
        if (file.HasData() && parser.GetMessages().empty())
            return ImportResult_t::Unreadable;
        convert(parser, static_cast<double>(file.GetTimeOffset().GetOr(0)));
    } catch (...) {
        handle();
        clear();
        return ImportResult_t::Empty;
    }
    return isEmpty() ? ImportResult_t::Empty : ImportResult_t::Stored;
}

/// The handlers of the three kinds, each to be called inside a catch block, in the order of the log's prefixes.
void HandleActivityFailure()
{
    try {
        throw;
    } catch (const fdb::UnknownSportType_t& failure) {
        LogFailure(L"Unknown Sport Type: ", failure);
    } catch (const fdb::InvalidFitData_t& failure) {
        LogFailure(L"Invalid FIT Data: ", failure);
    } catch (const glo::Exception_t& failure) {
        LogFailure(L"glo::Exception_t: ", failure);
    } catch (...) {
        LogFailure(L"Unknown Exception / Error when building FDB Activities objects from FIT...");
    }
}

void HandleWorkoutFailure()
{
    try {
        throw;
    } catch (const fdb::UnsupportedFitWorkoutStep_t& failure) {
        LogFailure(L"Unsupported FIT Workout Step: ", failure);
    } catch (const fdb::UnsupportedDurationType_t& failure) {
        LogFailure(L"Unsupported Duration Type: ", failure);
    } catch (const fdb::UnknownSportType_t& failure) {
        LogFailure(L"Unknown Sport Type: ", failure);
    } catch (const fdb::InvalidFitData_t& failure) {
        LogFailure(L"Invalid FIT Data: ", failure);
    } catch (const glo::Exception_t& failure) {
        LogFailure(L"glo::Exception_t: ", failure);
    } catch (...) {
        LogFailure(L"Unknown Exception / Error when building FDB Workout objects from FIT...");
    }
}

void HandleCourseFailure()
{
    try {
        throw;
    } catch (const fdb::InvalidFitData_t& failure) {
        LogFailure(L"Invalid FIT Data: ", failure);
    } catch (const glo::Exception_t& failure) {
        LogFailure(L"glo::Exception_t: ", failure);
    } catch (...) {
        LogFailure(L"Unknown Exception / Error when building FDB Course objects from FIT...");
    }
}

/// Makes the import folder, stores into it and hands it out. A failed store removes the folder with its contents
/// and passes the failure on.
ImportResult_t StoreInNewFolder(TreeNodePtr_t folder, const Store_t& store, TreeNodePtr_t& node)
{
    try {
        store(*folder->GetNode());
    } catch (...) {
        try {
            fds::Database_t::Instance().DeleteNode(*folder->GetNode());
        } catch (...) {
            // The store's failure is the one to report.
        }
        throw;
    }
    node = std::move(folder);
    return ImportResult_t::Stored;
}

/// Reads a document; what it throws makes the file unreadable. The database is not touched while reading.
bool TryReading(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const glo::Exception_t& failure) {
        LogFailure(L"Unreadable KWX file: ", failure);
    } catch (const std::exception& failure) {
        LogFailure(L"Unreadable KWX file: ", glo::FromUtf8(failure.what()));
    }
    return false;
}

glo::AutoPtr_t<kwx::KorrimoDatabaseDocument_t> OpenDocument(const std::wstring& path)
{
    glo::AutoPtr_t<kwx::KorrimoDatabaseDocument_t> document;
    TryReading([&] { document = kwx::OpenKorrimoDatabaseDocument(path); });
    return document;
}

const thr::CancelRequestedFunctor_t& NeverCancelled()
{
    static const thr::CancelRequestedFunctor_t never;
    return never;
}

/// Imported items may repeat stored ones; the user asked for this file.
constexpr bool AllowDuplicates = true;

} // namespace

ImportResult_t Database_t::BuildFdbActivitiesFromFit(fdb::History_t& history, bin::istream& stream)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double timeOffset) {
            history.Append(fdb::History_t{parser, timeOffset, {}, win::DebugServer_t::Instance()});
        },
        HandleActivityFailure, [&] { return history.IsEmpty(); }, [&] { history.Clear(); });
}

ImportResult_t Database_t::BuildFdbWorkoutsFromFit(fdb::WorkoutData_t& workouts, bin::istream& stream)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double) {
            workouts.Insert(fdb::FitWorkoutData_t{parser, {}});
        },
        HandleWorkoutFailure, [&] { return workouts.IsEmpty(); }, [&] { workouts.Clear(); });
}

ImportResult_t Database_t::BuildFdbCoursesFromFit(fdb::CourseData_t& courses, bin::istream& stream)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double timeOffset) {
            courses.Insert(fdb::CourseEntry_t{parser, {}, timeOffset});
        },
        HandleCourseFailure, [&] { return courses.IsEmpty(); }, [&] { courses.Clear(); });
}

ImportResult_t Database_t::ImportFitActivities(const std::wstring& path, TreeNodePtr_t& node)
{
    bin::ifstream stream{path};
    fdb::History_t history;
    if (const ImportResult_t result = BuildFdbActivitiesFromFit(history, stream); result != ImportResult_t::Stored)
        return result;
    return StoreInNewFolder(
        Instance().AddImportActivitiesFolder(path),
        [&](const fds::Node_t& folder) {
            fds::Database_t::Instance().AddActivities(history, AllowDuplicates, folder.GetId());
        },
        node);
}

ImportResult_t Database_t::ImportFitWorkouts(const std::wstring& path, TreeNodePtr_t& node)
{
    bin::ifstream stream{path};
    fdb::WorkoutData_t workouts;
    if (const ImportResult_t result = BuildFdbWorkoutsFromFit(workouts, stream); result != ImportResult_t::Stored)
        return result;
    return StoreInNewFolder(
        Instance().AddImportWorkoutsFolder(path),
        [&](const fds::Node_t& folder) { fds::Database_t::Instance().AddWorkouts(workouts, folder.GetId()); }, node);
}

ImportResult_t Database_t::ImportFitCourses(const std::wstring& path, TreeNodePtr_t& node)
{
    bin::ifstream stream{path};
    fdb::CourseData_t courses;
    if (const ImportResult_t result = BuildFdbCoursesFromFit(courses, stream); result != ImportResult_t::Stored)
        return result;
    return StoreInNewFolder(
        Instance().AddImportCoursesFolder(path),
        [&](const fds::Node_t& folder) { fds::Database_t::Instance().AddCourses(courses, folder.GetId()); }, node);
}

ImportResult_t Database_t::ImportKwxActivities(const std::wstring& path, TreeNodePtr_t& node)
{
    const auto document = OpenDocument(path);
    return document ? ImportKwxActivitiesDocument(*document, node) : ImportResult_t::Unreadable;
}

ImportResult_t Database_t::ImportKwxWorkouts(const std::wstring& path, TreeNodePtr_t& node)
{
    const auto document = OpenDocument(path);
    return document ? ImportKwxWorkoutsDocument(*document, node) : ImportResult_t::Unreadable;
}

ImportResult_t Database_t::ImportKwxCourses(const std::wstring& path, TreeNodePtr_t& node)
{
    const auto document = OpenDocument(path);
    return document ? ImportKwxCoursesDocument(*document, node) : ImportResult_t::Unreadable;
}

ImportResult_t Database_t::ImportKwxActivitiesDocument(const kwx::KorrimoDatabaseDocument_t& document,
                                                       TreeNodePtr_t& node)
{
    bool hasItems = false;
    bool hasFolders = false;
    fdb::BinaryActivitiesFolder_t tree;
    fdb::History_t history;
    const bool read = TryReading([&] {
        hasItems = document.HasActivities();
        if (!hasItems)
            return;
        hasFolders = document.HasHistoryFolders();
        if (hasFolders)
            document.ReadHistory(tree);
        else
            document.ReadActivities(history);
    });
    if (!read)
        return ImportResult_t::Unreadable;
    if (!hasItems || (hasFolders ? !tree.HasActivities() && tree.GetSubfolders().empty() : history.IsEmpty()))
        return ImportResult_t::Empty;

    const auto folder = Instance().AddImportActivitiesFolder(document.GetFileName());
    if (hasFolders) {
        return StoreInNewFolder(
            folder,
            [&](const fds::Node_t& target) {
                fds::Database_t::Instance().AddActivityFolderTree(tree, NeverCancelled(), target.GetId(),
                                                                  AllowDuplicates);
            },
            node);
    }
    return StoreInNewFolder(
        folder,
        [&](const fds::Node_t& target) {
            fds::Database_t::Instance().AddActivities(history, AllowDuplicates, target.GetId());
        },
        node);
}

ImportResult_t Database_t::ImportKwxWorkoutsDocument(const kwx::KorrimoDatabaseDocument_t& document,
                                                     TreeNodePtr_t& node)
{
    bool hasItems = false;
    bool hasFolders = false;
    fdb::WorkoutFolder_t tree;
    fdb::WorkoutData_t workouts;
    const bool read = TryReading([&] {
        hasItems = document.HasWorkouts();
        if (!hasItems)
            return;
        hasFolders = document.HasWorkoutFolders();
        if (hasFolders)
            document.ReadWorkoutLibrary(tree);
        else
            document.ReadWorkouts(workouts);
    });
    if (!read)
        return ImportResult_t::Unreadable;
    if (!hasItems || (hasFolders ? !tree.HasWorkouts() && tree.GetChildren().empty() : workouts.IsEmpty()))
        return ImportResult_t::Empty;

    const auto folder = Instance().AddImportWorkoutsFolder(document.GetFileName());
    if (hasFolders) {
        return StoreInNewFolder(
            folder,
            [&](const fds::Node_t& target) {
                fds::Database_t::Instance().AddWorkoutFolderTree(tree, NeverCancelled(), target.GetId());
            },
            node);
    }
    return StoreInNewFolder(
        folder, [&](const fds::Node_t& target) { fds::Database_t::Instance().AddWorkouts(workouts, target.GetId()); },
        node);
}

ImportResult_t Database_t::ImportKwxCoursesDocument(const kwx::KorrimoDatabaseDocument_t& document, TreeNodePtr_t& node)
{
    bool hasItems = false;
    bool hasFolders = false;
    fdb::BinaryCoursesFolder_t tree;
    fdb::CourseData_t courses;
    const bool read = TryReading([&] {
        hasItems = document.HasCourses();
        if (!hasItems)
            return;
        hasFolders = document.HasCourseFolders();
        if (hasFolders)
            document.ReadCourseLibrary(tree);
        else
            document.ReadCourses(courses);
    });
    if (!read)
        return ImportResult_t::Unreadable;
    if (!hasItems || (hasFolders ? tree.CountItems() == 0 && tree.GetSubfolders().empty() : courses.IsEmpty()))
        return ImportResult_t::Empty;

    const auto folder = Instance().AddImportCoursesFolder(document.GetFileName());
    if (hasFolders) {
        return StoreInNewFolder(
            folder,
            [&](const fds::Node_t& target) {
                fds::Database_t::Instance().AddCourseFolderTree(tree, NeverCancelled(), target.GetId());
            },
            node);
    }
    return StoreInNewFolder(
        folder, [&](const fds::Node_t& target) { fds::Database_t::Instance().AddCourses(courses, target.GetId()); },
        node);
}

std::wstring Database_t::MakeImportFolderName(const std::wstring& path)
{
    static const glo::LocaleId_t locale = win::UserDefaultLcid();
    return win::SplitPath_t{path}.GetFileName() + L"-" + LocalTime_t{glo::Time_t{}, locale}.Format();
}

} // namespace ko
