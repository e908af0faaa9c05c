#include "accounts/Database.h"

#include "accounts/LocalTime.h"
#include "accounts/Strings.h"
#include "fdb/Exception.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/History.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fit/File.h"
#include "fit/codec/Format.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/bin/fstream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Locale.h"
#include "glo/win/Path.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "sql/Savepoint.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

// An import reads and converts the whole file before it makes its folder, so a file that fails leaves nothing
// behind; a store that fails takes its folder, and whatever reached it, away again. Only a KWX file that reports
// items of which none can be kept leaves its folder, empty.

namespace ko {
namespace {

using Convert_t = std::function<void(const fit::MessageParser_t& parser, double timeOffset)>;
using Store_t = std::function<void(const TreeNodePtr_t& folder)>;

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
/// Why the decoder could make not one message of the file's bytes.
std::wstring DescribeUnreadableFit(const glo::Bytes_t& data)
{
    using namespace fit::file_header;
    // Only a header that names itself FIT tells a protocol; other bytes in its place tell nothing.
    constexpr std::string_view Signature = ".FIT";
    const bool isFitHeader = data.size() >= MinimumSize &&
                             std::equal(Signature.begin(), Signature.end(), data.begin() + ShortestReadableSize);
    if (isFitHeader && (data[ProtocolVersionOffset] & MajorVersionMask) > ProtocolVersion)
        return win::ResourceString_t{strings::FitProtocolTooNew}.Format(
            {std::to_wstring(data[ProtocolVersionOffset] >> 4), std::to_wstring(data[ProtocolVersionOffset] & 0x0F)});
    return win::ResourceString_t{strings::FitWithoutRecords}.GetText();
}

ImportResult_t BuildFromFit(bin::istream& stream, const Convert_t& convert, const std::function<void()>& handle,
                            const std::function<bool()>& isEmpty, const std::function<void()>& clear,
                            std::wstring* reason)
{
    if (!stream)
        return ImportResult_t::Unreadable;
    try {
        fit::File_t file;
        file.SetData(stream);
        const fit::MessageParser_t& parser = file.GetParser();
        // Bytes of which the decoder could make not one message, such as a later protocol's: no FIT file of ours.
        if (file.HasData() && parser.GetMessages().empty()) {
            if (reason)
                *reason = DescribeUnreadableFit(file.GetData());
            return ImportResult_t::Unreadable;
        }
        convert(parser, static_cast<double>(file.GetTimeOffset().GetOr(0)));
    } catch (...) {
        // Whatever the failure, the file counts as empty and the handler logs it by its type.
        handle();
        clear();
        return ImportResult_t::Empty;
    }
    return isEmpty() ? ImportResult_t::Empty : ImportResult_t::Stored;
}

/// What every kind logs of a failure that is not its own, to be called inside a catch block. `objects` names the
/// kind in the last line.
void HandleFitFailure(std::wstring_view objects)
{
    try {
        throw;
    } catch (const fdb::InvalidFitData_t& failure) {
        LogFailure(L"Invalid FIT Data: ", failure);
    } catch (const glo::Exception_t& failure) {
        LogFailure(L"glo::Exception_t: ", failure);
    } catch (...) {
        // Any other type: logged as unknown, since nothing more is known of it.
        LogFailure(L"Unknown Exception / Error when building FDB ", std::wstring{objects} + L" objects from FIT...");
    }
}

/// The handlers of the three kinds, each to be called inside a catch block, in the order of the log's prefixes.
void HandleActivityFailure()
{
    try {
        throw;
    } catch (const fdb::UnknownSportType_t& failure) {
        LogFailure(L"Unknown Sport Type: ", failure);
    } catch (...) {
        // Any other failure is logged as a failure of the file.
        HandleFitFailure(L"Activities");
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
    } catch (...) {
        // Any other failure is logged as a failure of the file.
        HandleFitFailure(L"Workout");
    }
}

void HandleCourseFailure()
{
    HandleFitFailure(L"Course");
}

/// Makes the import folder, stores into it and hands it out, in one savepoint: a failure, or the end of the
/// process on the way, leaves neither the folder nor any of its items.
ImportResult_t StoreInNewFolder(const std::function<TreeNodePtr_t()>& makeFolder, const Store_t& store,
                                TreeNodePtr_t& node)
{
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    TreeNodePtr_t folder = makeFolder();
    store(folder);
    savepoint.Release();
    node = std::move(folder);
    return ImportResult_t::Stored;
}

/// Reads a document; what it throws makes the file unreadable. The database is not touched while reading. A value
/// out of range goes on to the caller, as it does when storing, so that the user hears which value it was.
bool TryReading(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const glo::OutOfRange_t&) {
        throw;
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

using AddFolder_t = TreeNodePtr_t (Database_t::*)(const std::wstring& path);

bool HasSubfolders(const fdb::WorkoutFolder_t& tree)
{
    return !tree.GetChildren().empty();
}

template <class Tree>
bool HasSubfolders(const Tree& tree)
{
    return !tree.GetSubfolders().empty();
}

/// Reads and converts all of a FIT file, and only then makes its folder and stores into it.
template <class Collection>
ImportResult_t ImportFit(const std::wstring& path, TreeNodePtr_t& node,
                         ImportResult_t (*build)(Collection&, bin::istream&, std::wstring*), AddFolder_t addFolder,
                         void (*store)(const Collection&, const TreeNodePtr_t&), std::wstring* reason)
{
    bin::ifstream stream{path};
    Collection collection;
    if (const ImportResult_t result = build(collection, stream, reason); result != ImportResult_t::Stored)
        return result;
    return StoreInNewFolder([&] { return (Database_t::Instance().*addFolder)(path); },
                            [&](const TreeNodePtr_t& folder) { store(collection, folder); }, node);
}

/// What a KWX import of one kind of item reads, tests and stores: a tree of folders when the document has folders of
/// the kind, else the plain list.
template <class Tree, class List>
struct KwxKind_t {
    using Document_t = kwx::KorrimoDatabaseDocument_t;

    bool (Document_t::*hasItems)() const;
    bool (Document_t::*hasFolders)() const;
    void (Document_t::*readTree)(Tree&) const;
    void (Document_t::*readList)(List&) const;
    bool (*hasTreeItems)(const Tree&);
    bool (*hasListItems)(const List&);
    AddFolder_t addFolder;
    void (*storeTree)(const Tree&, const TreeNodePtr_t&);
    void (*storeList)(const List&, const TreeNodePtr_t&);
};

template <class Tree, class List>
ImportResult_t ImportKwx(const kwx::KorrimoDatabaseDocument_t& document, const KwxKind_t<Tree, List>& kind,
                         TreeNodePtr_t& node)
{
    bool hasItems = false;
    bool hasFolders = false;
    Tree tree;
    List list;
    const bool read = TryReading([&] {
        hasItems = (document.*kind.hasItems)();
        if (!hasItems)
            return;
        hasFolders = (document.*kind.hasFolders)();
        if (hasFolders)
            (document.*kind.readTree)(tree);
        else
            (document.*kind.readList)(list);
    });
    if (!read)
        return ImportResult_t::Unreadable;
    // The import folder is made only now, once the document has been read: a file with nothing of the kind, or one
    // that cannot be read, leaves no folder behind, and its message is all that comes of it. A file that reports
    // items of the kind of which none can be kept still gets its folder, empty, and the caller shows it: the user
    // sees where the import went. A tree counts when it holds an item, or a folder even without one.
    if (!hasItems)
        return ImportResult_t::Empty;
    const auto makeFolder = [&] { return (Database_t::Instance().*kind.addFolder)(document.GetFileName()); };
    if (const bool found = hasFolders ? kind.hasTreeItems(tree) || HasSubfolders(tree) : kind.hasListItems(list);
        !found) {
        StoreInNewFolder(
            makeFolder, [](const TreeNodePtr_t&) {}, node);
        return ImportResult_t::Empty;
    }

    // A tree is stored without the journal, on a connection of its own; the folder is made on that one too, so
    // that both are in one savepoint.
    glo::Optional_t<fdi::ScopedJournaling_t> unjournaled;
    if (hasFolders)
        unjournaled.Emplace(false);
    return StoreInNewFolder(
        makeFolder,
        [&](const TreeNodePtr_t& folder) {
            if (hasFolders)
                kind.storeTree(tree, folder);
            else
                kind.storeList(list, folder);
        },
        node);
}
} // namespace

ImportResult_t Database_t::BuildFdbActivitiesFromFit(fdb::History_t& history, bin::istream& stream,
                                                     std::wstring* reason)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double timeOffset) {
            history.Append(fdb::History_t{parser, timeOffset, {}, win::DebugServer_t::Instance()});
        },
        HandleActivityFailure, [&] { return history.IsEmpty(); }, [&] { history.Clear(); }, reason);
}

ImportResult_t Database_t::BuildFdbWorkoutsFromFit(fdb::WorkoutData_t& workouts, bin::istream& stream,
                                                   std::wstring* reason)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double) {
            workouts.Insert(fdb::FitWorkoutData_t{parser, {}});
        },
        HandleWorkoutFailure, [&] { return workouts.IsEmpty(); }, [&] { workouts.Clear(); }, reason);
}

ImportResult_t Database_t::BuildFdbCoursesFromFit(fdb::CourseData_t& courses, bin::istream& stream,
                                                  std::wstring* reason)
{
    return BuildFromFit(
        stream,
        [&](const fit::MessageParser_t& parser, double timeOffset) {
            courses.Insert(fdb::CourseEntry_t{parser, {}, timeOffset});
        },
        HandleCourseFailure, [&] { return courses.IsEmpty(); }, [&] { courses.Clear(); }, reason);
}

ImportResult_t Database_t::ImportFitActivities(const std::wstring& path, TreeNodePtr_t& node, std::wstring* reason)
{
    return ImportFit<fdb::History_t>(path, node, BuildFdbActivitiesFromFit, &Database_t::AddImportActivitiesFolder,
                                     AddActivitiesToFolder, reason);
}

ImportResult_t Database_t::ImportFitWorkouts(const std::wstring& path, TreeNodePtr_t& node, std::wstring* reason)
{
    return ImportFit<fdb::WorkoutData_t>(path, node, BuildFdbWorkoutsFromFit, &Database_t::AddImportWorkoutsFolder,
                                         AddWorkoutsToFolder, reason);
}

ImportResult_t Database_t::ImportFitCourses(const std::wstring& path, TreeNodePtr_t& node, std::wstring* reason)
{
    return ImportFit<fdb::CourseData_t>(path, node, BuildFdbCoursesFromFit, &Database_t::AddImportCoursesFolder,
                                        AddCoursesToFolder, reason);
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
    using Document_t = kwx::KorrimoDatabaseDocument_t;
    static constexpr KwxKind_t<fdb::BinaryActivitiesFolder_t, fdb::History_t> Activities{
        .hasItems = &Document_t::HasActivities,
        .hasFolders = &Document_t::HasHistoryFolders,
        .readTree = &Document_t::ReadHistory,
        .readList = &Document_t::ReadActivities,
        .hasTreeItems = [](const fdb::BinaryActivitiesFolder_t& tree) { return tree.HasActivities(); },
        .hasListItems = [](const fdb::History_t& history) { return !history.IsEmpty(); },
        .addFolder = &Database_t::AddImportActivitiesFolder,
        .storeTree = AddActivityTreeToFolder,
        .storeList = AddActivitiesToFolder,
    };
    return ImportKwx(document, Activities, node);
}

ImportResult_t Database_t::ImportKwxWorkoutsDocument(const kwx::KorrimoDatabaseDocument_t& document,
                                                     TreeNodePtr_t& node)
{
    using Document_t = kwx::KorrimoDatabaseDocument_t;
    static constexpr KwxKind_t<fdb::WorkoutFolder_t, fdb::WorkoutData_t> Workouts{
        .hasItems = &Document_t::HasWorkouts,
        .hasFolders = &Document_t::HasWorkoutFolders,
        .readTree = &Document_t::ReadWorkoutLibrary,
        .readList = &Document_t::ReadWorkouts,
        .hasTreeItems = [](const fdb::WorkoutFolder_t& tree) { return tree.HasWorkouts(); },
        .hasListItems = [](const fdb::WorkoutData_t& workouts) { return !workouts.IsEmpty(); },
        .addFolder = &Database_t::AddImportWorkoutsFolder,
        .storeTree = AddWorkoutTreeToFolder,
        .storeList = AddWorkoutsToFolder,
    };
    return ImportKwx(document, Workouts, node);
}

ImportResult_t Database_t::ImportKwxCoursesDocument(const kwx::KorrimoDatabaseDocument_t& document, TreeNodePtr_t& node)
{
    using Document_t = kwx::KorrimoDatabaseDocument_t;
    static constexpr KwxKind_t<fdb::BinaryCoursesFolder_t, fdb::CourseData_t> Courses{
        .hasItems = &Document_t::HasCourses,
        .hasFolders = &Document_t::HasCourseFolders,
        .readTree = &Document_t::ReadCourseLibrary,
        .readList = &Document_t::ReadCourses,
        .hasTreeItems = [](const fdb::BinaryCoursesFolder_t& tree) { return tree.CountItems() != 0; },
        .hasListItems = [](const fdb::CourseData_t& courses) { return !courses.IsEmpty(); },
        .addFolder = &Database_t::AddImportCoursesFolder,
        .storeTree = AddCourseTreeToFolder,
        .storeList = AddCoursesToFolder,
    };
    return ImportKwx(document, Courses, node);
}

namespace {

/// The folder's row, to which the store adds.
fds::Id_t FolderIdOf(const TreeNodePtr_t& folder)
{
    glo::Assert(folder && folder->GetNode() && folder->GetNode()->IsFolder());
    return folder->GetNode()->GetId();
}

} // namespace

void Database_t::AddActivitiesToFolder(const fdb::History_t& history, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddActivities(history, AllowDuplicates, FolderIdOf(folder));
}

void Database_t::AddWorkoutsToFolder(const fdb::WorkoutData_t& workouts, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddWorkouts(workouts, FolderIdOf(folder));
}

void Database_t::AddCoursesToFolder(const fdb::CourseData_t& courses, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddCourses(courses, FolderIdOf(folder));
}

void Database_t::AddActivityTreeToFolder(const fdb::BinaryActivitiesFolder_t& tree, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddActivityFolderTree(tree, NeverCancelled(), FolderIdOf(folder), AllowDuplicates);
}

void Database_t::AddWorkoutTreeToFolder(const fdb::WorkoutFolder_t& tree, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddWorkoutFolderTree(tree, NeverCancelled(), FolderIdOf(folder));
}

void Database_t::AddCourseTreeToFolder(const fdb::BinaryCoursesFolder_t& tree, const TreeNodePtr_t& folder)
{
    fds::Database_t::Instance().AddCourseFolderTree(tree, NeverCancelled(), FolderIdOf(folder));
}

std::wstring Database_t::MakeImportFolderName(const std::wstring& path)
{
    static const glo::LocaleId_t locale = win::UserDefaultLcid();
    return win::SplitPath_t{path}.GetFileName() + L"-" + LocalTime_t{glo::Time_t{}, locale}.Format();
}

} // namespace ko
