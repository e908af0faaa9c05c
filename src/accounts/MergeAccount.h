#pragma once

#include "accounts/BackupRestore.h"
#include "accounts/Views.h"
#include "fdb/legacy/LegacyUser.h"
#include "fdb/legacy/MergeAccountPhase.h"
#include "fds/nodes/Node.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "thr/Object.h"
#include "thr/Proxy.h"
#include "thr/Thread.h"

#include <functional>
#include <map>
#include <string>

namespace fdb {
class BinaryActivitiesFolder_t;
class BinaryCoursesFolder_t;
class WorkoutFolder_t;
} // namespace fdb

// Taking the accounts of the older program into the open account's database, on a worker thread: the same pattern as
// the backup's (BackupRestore.h). The client may ask for one merge after another, each after the result of the one
// before; each merge ends in exactly one of MergeCompleted, MergeFailed and MergeCanceled.
namespace ko {

/// The folder that a merge made for each tree; a tree is present only when a folder was made for it.
using MergeAccountResults_t = std::map<TreeKind_t, fds::Id_t>;

class MergeAccountWorkerIntf_t;
class MergeAccountClientProxy_t;
class MergeAccountWorkerProxy_t;
using MergeAccountWorkerPtr_t = glo::SmartPtr_t<MergeAccountWorkerIntf_t>;

class MergeAccountClientIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = MergeAccountClientProxy_t;

    /// The worker is ready. The only call that the worker waits for.
    virtual void SetWorker(const MergeAccountWorkerPtr_t& worker) = 0;
    /// Everything of the account is stored, in the folders of the results.
    virtual void MergeCompleted(const MergeAccountResults_t& results) = 0;
    /// A file could not be read whole, or the database failed. What was stored before stays, in the folders of the
    /// results, which come along so that the trees can show those folders too.
    virtual void MergeFailed(const MergeAccountResults_t& results) = 0;
    /// The user stopped it. What was stored before stays.
    virtual void MergeCanceled() = 0;
};

class MergeAccountWorkerIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = MergeAccountWorkerProxy_t;

    /// Files the account's history, courses and workouts in new folders named `folderName` (made unique) below the
    /// three folders of imported data.
    virtual void MergeUserAccount(const fdb::LegacyUser_t& account, const ProgressReporterPtr_t& reporter,
                                  const std::wstring& folderName) = 0;
};

class MergeAccountClientProxy_t : public thr::ProxyOf_t<MergeAccountClientIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void SetWorker(const MergeAccountWorkerPtr_t& worker) override;
    void MergeCompleted(const MergeAccountResults_t& results) override;
    void MergeFailed(const MergeAccountResults_t& results) override;
    void MergeCanceled() override;
};

class MergeAccountWorkerProxy_t : public thr::ProxyOf_t<MergeAccountWorkerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void MergeUserAccount(const fdb::LegacyUser_t& account, const ProgressReporterPtr_t& reporter,
                          const std::wstring& folderName) override;
};

/// The worker, on its own thread, where it uses the account front and the database. It stores without undo, and
/// matches nothing against what the database holds: a merge of the same account twice stores it twice.
class MergeAccountWorker_t : public thr::ObjectOf_t<MergeAccountWorkerIntf_t> {
public:
    /// The items that the read half gives the write half; each is empty when its file is missing or was refused.
    struct Items_t {
        glo::AutoPtr_t<fdb::BinaryActivitiesFolder_t> activities;
        glo::AutoPtr_t<fdb::BinaryCoursesFolder_t> courses;
        glo::AutoPtr_t<fdb::WorkoutFolder_t> workouts;
        /// A file that is there but was refused or damaged: what was read of it is kept, and the merge fails.
        bool incomplete = false;

        Items_t();
        Items_t(Items_t&&) noexcept;
        ~Items_t();
    };

    /// The client must outlive the worker: the thread's procedure owns both.
    explicit MergeAccountWorker_t(MergeAccountClientIntf_t& client) : client_{client} {}

    void MergeUserAccount(const fdb::LegacyUser_t& account, const ProgressReporterPtr_t& reporter,
                          const std::wstring& folderName) override;

    /// Reads the account's three files, in the phases 0 to 2, checking for a cancel after each.
    Items_t ReadBinaryData(const fdb::LegacyUser_t& account, const ProgressReporterPtr_t& reporter);
    /// Stores what was read, in the phases 3 to 5, checking for a cancel after each kind.
    MergeAccountResults_t WriteBinaryDataToDB(const ProgressReporterPtr_t& reporter, const std::wstring& folderName,
                                              const Items_t& items);

protected:
    void OnExitRequested() override;

private:
    MergeAccountClientIntf_t& client_;
};

/// The client side, on the user-interface thread: the merge and migration dialogs derive from it.
class MergeAccountClient_t : public thr::ObjectOf_t<MergeAccountClientIntf_t> {
public:
    /// Asks the worker to abandon its operation, lets it go and waits for its thread to end.
    ~MergeAccountClient_t() override;

    void SetWorker(const MergeAccountWorkerPtr_t& worker) override
    {
        worker_ = worker;
        workerArrived_ = true;
    }
    void MergeCompleted(const MergeAccountResults_t&) override {}
    void MergeFailed(const MergeAccountResults_t&) override {}

    virtual ProgressReporterPtr_t GetProgressReporter() = 0;

    /// As `BackupRestoreClient_t::StartWorker`.
    void StartWorker();

protected:
    const MergeAccountWorkerPtr_t& GetWorker() const { return worker_; }
    void ReleaseWorker() { worker_.Reset(); }

private:
    MergeAccountWorkerPtr_t worker_;
    bool workerArrived_ = false;
    glo::Optional_t<thr::Thread_t> thread_;
};

/// A new account named after the legacy account, with its profile (the default one when the profile file is missing
/// or damaged) and its devices, which none becomes the current one of. It becomes the current database. Empty when
/// the store gave no Guid.
glo::Optional_t<std::string> CreateUserFromLegacyAccount(const fdb::LegacyUser_t& account);

/// The name of the folders of one merge: the account's name, "-", and the local date and time of now.
std::wstring MakeMergeFolderName(const fdb::LegacyUser_t& account);

/// For tests: runs on the merging thread as each phase begins, ahead of that phase's work and its cancel checks: a test
/// holds a merge there to cancel it at a point that it knows. Empty unless a test sets it, which it does while no merge
/// runs.
void SetBeforeMergePhase(std::function<void(fdb::MergeAccountPhase_t phase)> hook);

} // namespace ko
