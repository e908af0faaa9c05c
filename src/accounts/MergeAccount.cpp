#include "accounts/MergeAccount.h"

#include "accounts/Database.h"
#include "accounts/LocalTime.h"
#include "accounts/ReportedProgress.h"
#include "fdb/Exception.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/legacy/Input.h"
#include "fdb/profile/Defaults.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/SystemFolders.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "sql/Savepoint.h"
#include "thr/CancelRequested.h"
#include "thr/MessageLoop.h"
#include "thr/Thread.h"

#include <fmt/format.h>

#include <exception>
#include <string_view>
#include <utility>

namespace ko {
namespace {

using Phase_t = fdb::MergeAccountPhase_t;
using Progress_t = ReportedProgress_t<Phase_t>;

std::function<void(Phase_t)>& BeforeMergePhase()
{
    static std::function<void(Phase_t)> hook;
    return hook;
}

/// Enters a phase of the merge, after which its work begins.
void BeginPhase(Progress_t& progress, Phase_t phase, std::uint32_t total)
{
    progress.SetPhase(phase, total);
    if (const auto& hook = BeforeMergePhase())
        hook(phase);
}

void Trace(std::string_view text)
{
    // One item, so that the dialog's lines, written from its thread meanwhile, cannot break this one.
    win::DebugServer_t::Instance() << fmt::format("MergeAccountWorker_t: {}\n", text);
}

/// One timed step of the merge in the debug log.
win::ScopedTrace_t TraceStep(std::string_view start, std::string_view end)
{
    return win::ScopedTrace_t{[start, end] {
        return win::TraceTexts_t{fmt::format("MergeAccountWorker_t: {}\n", start),
                                 fmt::format("MergeAccountWorker_t: {}: Elapsed Time: ", end)};
    }};
}

/// Reads one of the account's files into `item`. A missing file is no fault; one that is there but refused, or
/// damaged, marks the items incomplete.
template <class Item, class Read>
void ReadFile(glo::AutoPtr_t<fdb::Input_t> input, Phase_t phase, Progress_t& progress, glo::AutoPtr_t<Item>& item,
              bool& incomplete, Read read)
{
    if (!input)
        return;
    {
        win::ScopedTrace_t trace = TraceStep("Set Phase Reading Bin File", "Done Set Phase Reading Bin File");
        if (!input->IsOpen()) {
            trace.Dismiss();
            incomplete = true;
            return;
        }
        // The reading reports its position shifted alike.
        const std::uint64_t size = input->GetFileSize();
        BeginPhase(progress, phase, static_cast<std::uint32_t>(size >> thr::GetProgressShift(size)));
    }
    const win::ScopedTrace_t trace = TraceStep("Start Reading  Bin File", "Done Reading Bin File");
    item = glo::MakeAuto<Item>();
    if (read(*item, input->GetReader()) == fdb::LegacyReadResult_t::Problem)
        incomplete = true;
}

/// Stores one kind into a new folder below its system folder, and enters that folder in the results. The folder and
/// its items are written in one savepoint, so that a cancel or a failure while they are stored leaves neither behind:
/// a folder that held part of a kind would look like the whole of it, with nothing to tell the user what is missing.
/// The kinds stored before stay.
template <class Item, class Store>
void WriteKind(const glo::AutoPtr_t<Item>& item, Phase_t phase, fds::Id_t systemFolder, TreeKind_t kind,
               const std::wstring& folderName, const thr::CancelRequested_t& cancel, Progress_t& progress,
               MergeAccountResults_t& results, Store store)
{
    if (!item)
        return;
    win::ScopedTrace_t counting =
        TraceStep("Set Counting items in Binary Folder", "Done Counting items in Binary Folder");
    const std::size_t count = item->CountItems();
    counting.End();
    if (count == 0)
        return;
    {
        const win::ScopedTrace_t trace = TraceStep("Set Phase Writing to Sql DB", "Done Set Phase Writing to Sql DB");
        BeginPhase(progress, phase, static_cast<std::uint32_t>(count));
    }
    win::ScopedTrace_t writing = TraceStep("Start Writing SQL DB", "Done Writing SQL DB");
    // The items go in without the journal, on a connection of its own; the folder is made on that one too.
    const fdi::ScopedJournaling_t unjournaled{false};
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    const TreeNodePtr_t folder = Database_t::Instance().AddFolderBelowSystemFolder(systemFolder, folderName);
    glo::Assert(folder != nullptr);
    const fds::Id_t folderId = folder->GetNode()->GetId();
    store(*item, folderId);
    writing.End();
    if (cancel.IsCancelRequested())
        return;
    savepoint.Release();
    results[kind] = folderId;
}

} // namespace

MergeAccountWorker_t::Items_t::Items_t() = default;
MergeAccountWorker_t::Items_t::Items_t(Items_t&&) noexcept = default;
MergeAccountWorker_t::Items_t::~Items_t() = default;

void MergeAccountClientProxy_t::SetWorker(const MergeAccountWorkerPtr_t& worker)
{
    Call<&MergeAccountClientIntf_t::SetWorker>(worker);
}

void MergeAccountClientProxy_t::MergeCompleted(const MergeAccountResults_t& results)
{
    Post<&MergeAccountClientIntf_t::MergeCompleted>(results);
}

void MergeAccountClientProxy_t::MergeFailed(const MergeAccountResults_t& results)
{
    Post<&MergeAccountClientIntf_t::MergeFailed>(results);
}

void MergeAccountClientProxy_t::MergeCanceled()
{
    Post<&MergeAccountClientIntf_t::MergeCanceled>();
}

void MergeAccountWorkerProxy_t::MergeUserAccount(const fdb::LegacyUser_t& account,
                                                 const ProgressReporterPtr_t& reporter, const std::wstring& folderName)
{
    Post<&MergeAccountWorkerIntf_t::MergeUserAccount>(account, reporter, folderName);
}

void MergeAccountWorker_t::MergeUserAccount(const fdb::LegacyUser_t& account, const ProgressReporterPtr_t& reporter,
                                            const std::wstring& folderName)
{
    Trace("Start Merge User Account");
    const auto& cancel = GetCancel();
    MergeAccountResults_t results;
    try {
        const Items_t items = ReadBinaryData(account, reporter);
        if (cancel.IsCancelRequested()) {
            Trace("Canceled before WriteBinaryDataToDB");
            client_.MergeCanceled();
            return;
        }
        results = WriteBinaryDataToDB(reporter, folderName, items);
        if (cancel.IsCancelRequested()) {
            Trace("Canceled before MergeCompleted call back to client");
            client_.MergeCanceled();
            return;
        }
        if (items.incomplete) {
            // What could be read is stored, but the user must not be told that the account was merged.
            client_.MergeFailed(results);
            Trace("End Merge User Account Failure");
            return;
        }
        client_.MergeCompleted(results);
        Trace("End Merge User Account Success");
    } catch (...) {
        // The worker thread may not end by a throw: the client hears of any failure, or of the cancel.
        if (cancel.IsCancelRequested()) {
            Trace("Canceled before MergeFailed call back to client");
            client_.MergeCanceled();
        } else {
            client_.MergeFailed(results);
            Trace("End Merge User Account Failure");
        }
    }
}

MergeAccountWorker_t::Items_t MergeAccountWorker_t::ReadBinaryData(const fdb::LegacyUser_t& account,
                                                                   const ProgressReporterPtr_t& reporter)
{
    Items_t items;
    const auto& cancel = GetCancel();
    if (cancel.IsCancelRequested()) {
        Trace("Canceled before bin file read");
        return items;
    }
    Progress_t progress{reporter};
    const auto canceledDuringRead = [&] {
        if (!cancel.IsCancelRequested())
            return false;
        Trace("Canceled during bin file read");
        return true;
    };

    ReadFile(account.OpenHistoryTree(), Phase_t::ReadingActivities, progress, items.activities, items.incomplete,
             [&](fdb::BinaryActivitiesFolder_t& tree, doc::VersionedIstream_t& input) {
                 return tree.ReadDB(input, cancel, &progress);
             });
    if (canceledDuringRead())
        return items;
    ReadFile(account.OpenCourseTree(), Phase_t::ReadingCourses, progress, items.courses, items.incomplete,
             [&](fdb::BinaryCoursesFolder_t& tree, doc::VersionedIstream_t& input) {
                 return tree.ReadDB(input, cancel, &progress);
             });
    if (canceledDuringRead())
        return items;
    ReadFile(account.OpenWorkoutTree(), Phase_t::ReadingWorkouts, progress, items.workouts, items.incomplete,
             [&](fdb::WorkoutFolder_t& tree, doc::VersionedIstream_t& input) {
                 return tree.ReadDB(input, false, cancel, &progress);
             });
    return items;
}

MergeAccountResults_t MergeAccountWorker_t::WriteBinaryDataToDB(const ProgressReporterPtr_t& reporter,
                                                                const std::wstring& folderName, const Items_t& items)
{
    MergeAccountResults_t results;
    const auto& cancel = GetCancel();
    const auto canceled = [&] {
        if (!cancel.IsCancelRequested())
            return false;
        Trace("Canceled before SQL write");
        return true;
    };
    if (canceled())
        return results;
    Progress_t progress{reporter};
    auto& front = Database_t::Instance();

    WriteKind(items.activities, Phase_t::WritingActivities, fdi::folder_id::ImportedActivities, TreeKind_t::History,
              folderName, cancel, progress, results,
              [&](const fdb::BinaryActivitiesFolder_t& tree, fds::Id_t folderId) {
                  front.AddBinaryActivities(tree, cancel, folderId, true, &progress);
              });
    if (canceled())
        return results;
    WriteKind(items.courses, Phase_t::WritingCourses, fdi::folder_id::ImportedCourses, TreeKind_t::Courses, folderName,
              cancel, progress, results, [&](const fdb::BinaryCoursesFolder_t& tree, fds::Id_t folderId) {
                  front.AddBinaryCourses(tree, cancel, folderId, &progress);
              });
    if (canceled())
        return results;
    WriteKind(items.workouts, Phase_t::WritingWorkouts, fdi::folder_id::ImportedWorkouts, TreeKind_t::Workouts,
              folderName, cancel, progress, results, [&](const fdb::WorkoutFolder_t& tree, fds::Id_t folderId) {
                  front.AddBinaryWorkouts(tree, cancel, folderId, &progress);
              });
    return results;
}

void MergeAccountWorker_t::OnExitRequested()
{
    win::DebugServer_t::Instance() << "MergeAccountWorker_t: Canceled\n";
}

MergeAccountClient_t::~MergeAccountClient_t()
{
    // The worker's late answers find no client: its calls are refused before its thread is waited for.
    RefuseCalls();
    thr::ReleaseWorkerAndJoin(worker_, thread_);
}

void MergeAccountClient_t::StartWorker()
{
    // Known once it has come, also after the client let it go: a dialog runs one thread, and the wait below could
    // not tell a worker already let go from one that has not come yet.
    if (!workerArrived_) {
        thread_.Emplace([address = thr::AddressOf<MergeAccountClientIntf_t>(*this)]() mutable {
            MergeAccountClientProxy_t client{std::move(address)};
            const auto worker = glo::MakeSmart<MergeAccountWorker_t>(client);
            client.SetWorker(worker);
            worker->Run();
            // What the client asked for before it let the worker go still runs, as cancelled, so that every
            // operation is answered.
            while (thr::PumpOneMessage()) {
            }
        });
    }
    // The operation that SetWorker asks for may be over, and the worker let go, by the time it returns.
    while (!workerArrived_)
        thr::WaitForMessage();
}

glo::Optional_t<std::string> CreateUserFromLegacyAccount(const fdb::LegacyUser_t& account)
{
    fds::NewUser_t user{.name = account.GetDisplayName(), .profile = fdb::MakeDefaultUserProfile()};
    try {
        if (const auto input = account.OpenUserProfile()) {
            fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
            fdb::ReadUserProfileFromInput(*input, profile);
            user.profile = std::move(profile);
        }
    } catch (const glo::Exception_t&) {
        // A profile file that cannot be read, damaged or gone since the search, leaves the account with the default
        // profile, unreported: whatever the reading raises, not only a damaged stream.
    }
    std::string guid = fds::Database_t::Instance().CreateUser(user);
    if (guid.empty())
        return {};
    for (const auto& [unitId, name] : fdb::ReadLegacyUserEntries(account))
        Database_t::Instance().RegisterDevice(unitId, name, false);
    return guid;
}

bool Database_t::HasLegacyUsers()
{
    return !fdb::FindLegacyUsers(L"")->GetUsers().empty();
}

std::wstring MakeMergeFolderName(const fdb::LegacyUser_t& account)
{
    return account.GetDisplayName() + L"-" + LocalTime_t{glo::Time_t{}}.Format();
}

void SetBeforeMergePhase(std::function<void(fdb::MergeAccountPhase_t phase)> hook)
{
    BeforeMergePhase() = std::move(hook);
}

} // namespace ko
