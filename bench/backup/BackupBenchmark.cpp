/*
 * Times the program's own backup of an account database of some 300 MB against a plain copy of the
 * same file with an fsync. CompareBackupWithCopy makes a user, pads the database through a second
 * SQL connection and then compares the two. A new Client_t serves each backup: its Run starts the
 * worker, handles messages until a callback sets done_, and reports whether the success callback
 * was the one that came.
 */
#include "accounts/BackupRestore.h"
#include "accounts/Database.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "sql/Database.h"
#include "support/Sandbox.h"
#include "thr/MessageLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int DatabaseMegabytes = 300;
constexpr std::size_t ChunkBytes = 1 << 20;

/// Runs one backup through the worker's thread, as the dialog does, and waits for its result.
class Client_t : public ko::BackupRestoreClient_t {
public:
    Client_t(std::string guid, std::wstring path) : guid_{std::move(guid)}, path_{std::move(path)} {}

    // Asks for the backup as soon as the worker is handed over, so Run has no request of its own.
    // The base class gets the worker first, before any work is under way.
    void SetWorker(const ko::BackupRestoreWorkerPtr_t& worker) override
    {
        BackupRestoreClient_t::SetWorker(worker);
        worker->Backup(guid_, path_, GetProgressReporter());
    }
    // Success and failure both set done_, or else a failed backup would leave Run waiting for
    // ever. Only success sets succeeded_, which Run returns.
    void BackupSucceeded() override { done_ = succeeded_ = true; }
    void BackupFailed(ko::BackupFailure_t, const std::wstring&) override { done_ = true; }
    void RestoreSucceeded(const std::string&) override {}
    void RestoreFailed(ko::BackupFailure_t, const std::wstring&) override {}
    // Made on the first call and kept, so later calls get the same reporter, the one built on
    // progress_.
    ko::ProgressReporterPtr_t GetProgressReporter() override
    {
        if (!reporter_)
            reporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<ko::BackupUserPhase_t>>(progress_);
        return reporter_;
    }

    bool Run()
    {
        StartWorker();
        // The flag is a plain bool that is looked at again only after WaitForMessage returns, so
        // the callbacks must run on this thread while it handles messages.
        while (!done_)
            thr::WaitForMessage();
        ReleaseWorker();
        return succeeded_;
    }

private:
    std::string guid_;
    std::wstring path_;
    thr::PhasedProgress_t<ko::BackupUserPhase_t> progress_;
    ko::ProgressReporterPtr_t reporter_;
    bool done_ = false;
    bool succeeded_ = false;
};

/// What the operating system does at the least: the bytes read, written, synced and the file closed.
void CopyAndSync(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0)
        throw std::runtime_error{"cannot open the files to copy"};
    std::vector<char> buffer(ChunkBytes);
    // The last read usually fills only part of the buffer, so the count read is what gets written,
    // not the buffer's size.
    for (ssize_t count; (count = ::read(in, buffer.data(), buffer.size())) > 0;) {
        if (::write(out, buffer.data(), static_cast<std::size_t>(count)) != count)
            throw std::runtime_error{"short write"};
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
}

bench::Result_t CompareBackupWithCopy()
{
    const std::string guid = fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    ko::Database_t::Instance().Initialize();
    // The path is looked up while the database is still the current one, then the program's
    // connection is reset before a second one writes to the file.
    const std::wstring databasePath = fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->path;
    fdi::DatabaseManager_t::Instance().ResetConnection();
    // The recursive query counts from 1 to 300 and adds one row of 1,048,576 random bytes for each
    // number. Random bytes hardly compress, so the file really grows by about 300 MB.
    sql::Database_t{databasePath}.ExecuteScript(
        "create table Filler (Bytes blob);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(DatabaseMegabytes) + ") insert into Filler select randomblob(1048576) from n;");

    const auto folder = support::MakeFolder();
    const std::wstring backupPath = win::FromFilesystemPath(folder / "Ann_kodatabasebackup.krd");
    const auto copyPath = folder / "copy.krd";
    return bench::CompareTimes(
        [&] {
            // A backup that fails early would look like a fast one, so it ends the benchmark
            // instead.
            if (!Client_t{guid, backupPath}.Run())
                throw std::runtime_error{"the backup failed"};
        },
        [&] { CopyAndSync(win::ToFilesystemPath(databasePath), copyPath); }, 3);
}

const bench::Benchmark_t backup{"backup", 1.5, CompareBackupWithCopy};

} // namespace
