#pragma once

#include "fds/users/UserInfo.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/Time.h"
#include "thr/Object.h"
#include "thr/ProgressReporter.h"
#include "thr/Proxy.h"
#include "thr/Thread.h"

#include <cstdint>
#include <string>
#include <vector>

// Backing up an account and restoring one, each on a worker thread of its own for one run. The client lives on the
// user-interface thread (the progress dialog derives from it) and the worker on its thread; each reaches the other only
// through a proxy, so the two share nothing. A run goes:
//
//     client.StartWorker()         starts the thread, which hands the worker over through SetWorker
//     client.SetWorker(worker)     the dialog's override asks for Backup or Restore at once
//     worker.Backup(...)           copies, reporting progress through the reporter it was given
//     client.BackupSucceeded()     or one of the other three results, each exactly once for each operation
//
// Releasing the client's pointer to the worker ends the thread once the operation in hand is over; an exit request
// before that cancels the copy at its next chunk.
namespace ko {

/// What a restore does when an account with the backup's Guid exists.
enum class RestoreMode_t : std::uint8_t { Replace = 0, CreateNew = 1 };

/// The steps of a backup or a restore, as its progress reports them.
enum class BackupUserPhase_t : std::uint8_t {
    BackingUp = 0,
    BackupNotCompleted = 1,
    BackupCompleted = 2,
    Restoring = 3,
    RestoreNotCompleted = 4,
    RestoreCompleted = 5,
};

inline constexpr int BackupUserPhaseCount = 6;

/// Why a backup or a restore did not complete.
enum class BackupFailure_t : std::uint8_t {
    Failed = 0,     ///< A file could not be read or written, or the user aborted; nothing has changed.
    NotABackup = 1, ///< The file to restore is no account database.
    NoAccount = 2,  ///< No account has the Guid to back up.
};

class BackupRestoreWorkerIntf_t;
class BackupRestoreClientProxy_t;
class BackupRestoreWorkerProxy_t;
using BackupRestoreWorkerPtr_t = glo::SmartPtr_t<BackupRestoreWorkerIntf_t>;
using ProgressReporterPtr_t = glo::SmartPtr_t<thr::ProgressReporterIntf_t>;

/// What the worker tells its client. Each operation ends in exactly one of the four results.
class BackupRestoreClientIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = BackupRestoreClientProxy_t;

    /// The worker is ready for its operations. The only call that the worker waits for.
    virtual void SetWorker(const BackupRestoreWorkerPtr_t& worker) = 0;
    /// The backup file is complete and on the disk.
    virtual void BackupSucceeded() = 0;
    /// Any earlier backup file of that name is as it was. `detail` says which file failed and why, when a file did.
    /// The two failures carry why they failed, where a bare "Not Completed" would not let the user tell a full disk
    /// or a folder without the right to write from a missing account, and so what to change before trying again.
    virtual void BackupFailed(BackupFailure_t reason, const std::wstring& detail) = 0;
    /// The account of the Guid holds the backup's data, on the disk.
    virtual void RestoreSucceeded(const std::string& guid) = 0;
    /// Every account is as it was. `detail` says which file failed and why, when a file did.
    virtual void RestoreFailed(BackupFailure_t reason, const std::wstring& detail) = 0;
};

/// What the client asks of the worker. One-way: the answer is a result of the client's.
class BackupRestoreWorkerIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = BackupRestoreWorkerProxy_t;

    virtual void Backup(const std::string& guid, const std::wstring& backupPath,
                        const ProgressReporterPtr_t& reporter) = 0;
    /// `userName` names a new account; with `CreateNew` it becomes "Restore of "name"", made unique.
    virtual void Restore(const std::string& guid, const std::wstring& userName, const std::wstring& backupPath,
                         const ProgressReporterPtr_t& reporter, RestoreMode_t mode) = 0;
};

class BackupRestoreClientProxy_t : public thr::ProxyOf_t<BackupRestoreClientIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void SetWorker(const BackupRestoreWorkerPtr_t& worker) override;
    void BackupSucceeded() override;
    void BackupFailed(BackupFailure_t reason, const std::wstring& detail) override;
    void RestoreSucceeded(const std::string& guid) override;
    void RestoreFailed(BackupFailure_t reason, const std::wstring& detail) override;
};

class BackupRestoreWorkerProxy_t : public thr::ProxyOf_t<BackupRestoreWorkerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void Backup(const std::string& guid, const std::wstring& backupPath,
                const ProgressReporterPtr_t& reporter) override;
    void Restore(const std::string& guid, const std::wstring& userName, const std::wstring& backupPath,
                 const ProgressReporterPtr_t& reporter, RestoreMode_t mode) override;
};

/// The worker, on its own thread. Its operations catch every failure and report it as a result.
class BackupRestoreWorker_t : public thr::ObjectOf_t<BackupRestoreWorkerIntf_t> {
public:
    /// The client must outlive the worker: the thread's procedure owns both.
    explicit BackupRestoreWorker_t(BackupRestoreClientIntf_t& client) : client_{client} {}

    void Backup(const std::string& guid, const std::wstring& backupPath,
                const ProgressReporterPtr_t& reporter) override;
    void Restore(const std::string& guid, const std::wstring& userName, const std::wstring& backupPath,
                 const ProgressReporterPtr_t& reporter, RestoreMode_t mode) override;

private:
    BackupRestoreClientIntf_t& client_;
};

/// The client side, on the user-interface thread. A derived class shows the progress and the results.
class BackupRestoreClient_t : public thr::ObjectOf_t<BackupRestoreClientIntf_t> {
public:
    /// Asks the worker to abandon its operation, lets it go and waits for its thread to end.
    ~BackupRestoreClient_t() override;

    /// Stores the worker. An override calls this first and then starts its operation.
    void SetWorker(const BackupRestoreWorkerPtr_t& worker) override
    {
        worker_ = worker;
        workerArrived_ = true;
    }

    /// The reporter that the worker's progress reaches this thread through.
    virtual ProgressReporterPtr_t GetProgressReporter() = 0;

    /// Starts the worker's thread unless a worker is known, and returns once it is: meanwhile it runs only the calls
    /// that other threads make to this thread's objects. Raises `win::Error_t` when no thread can be started.
    void StartWorker();

protected:
    const BackupRestoreWorkerPtr_t& GetWorker() const { return worker_; }
    /// Asks the worker to abandon its operation and lets it go; its thread ends after the operation in hand.
    void ReleaseWorker();

private:
    BackupRestoreWorkerPtr_t worker_;
    bool workerArrived_ = false;
    glo::Optional_t<thr::Thread_t> thread_;
};

/// The backup's file name: with a time, its local date and time "yyyyMMdd-HHmmss_" first; then the account's name
/// and "_kodatabasebackup.krd", without the characters that no file name may hold. A name too long for a file name
/// is cut short, so that the whole takes at most 255 bytes.
std::wstring MakeBackupFileName(const std::wstring& userName, const glo::Optional_t<glo::Time_t>& prependTime);

/// Where backups go unless the user chose a folder: "Backups/" in the program's folder of the user's data. Ends in
/// a slash; the folder is not made here.
std::wstring GetDefaultBackupFolder();

/// The backups to offer from the files found below a folder: without those that have no path, the open account's
/// first and then the others, each group by file name, and of one file name in a group only the first found.
std::vector<fds::UserInfo_t> OrderBackups(std::vector<fds::UserInfo_t> found, const std::string& openGuid);

/// Whether the file is a readable account database, by its contents, every page of it checked. Never raises.
bool IsAccountDatabaseFile(const std::wstring& path);

} // namespace ko
