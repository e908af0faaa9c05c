#include "accounts/BackupRestore.h"

#include "accounts/Database.h"
#include "accounts/ReportedProgress.h"
#include "accounts/Strings.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseSummary.h"
#include "glo/Encoding.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "thr/MessageLoop.h"
#include "thr/Thread.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <set>

namespace ko {
namespace {

/// The longest file name that the file systems of Linux take, in bytes of UTF-8.
constexpr std::size_t FileNameBytes = 255;

/// The sentence under a failure's heading that says which file failed and why; empty when none did.
std::wstring DescribeCopyFailure(const glo::Optional_t<fds::CopyFailure_t>& failure)
{
    if (!failure)
        return {};
    return win::ResourceString_t{failure->reading ? strings::CannotReadFile : strings::CannotWriteFile}.Format(
        {failure->path, failure->reason});
}

} // namespace

void BackupRestoreClientProxy_t::SetWorker(const BackupRestoreWorkerPtr_t& worker)
{
    Call<&BackupRestoreClientIntf_t::SetWorker>(worker);
}

void BackupRestoreClientProxy_t::BackupSucceeded()
{
    Post<&BackupRestoreClientIntf_t::BackupSucceeded>();
}

void BackupRestoreClientProxy_t::BackupFailed(BackupFailure_t reason, const std::wstring& detail)
{
    Post<&BackupRestoreClientIntf_t::BackupFailed>(reason, detail);
}

void BackupRestoreClientProxy_t::RestoreSucceeded(const std::string& guid)
{
    Post<&BackupRestoreClientIntf_t::RestoreSucceeded>(guid);
}

void BackupRestoreClientProxy_t::RestoreFailed(BackupFailure_t reason, const std::wstring& detail)
{
    Post<&BackupRestoreClientIntf_t::RestoreFailed>(reason, detail);
}

void BackupRestoreWorkerProxy_t::Backup(const std::string& guid, const std::wstring& backupPath,
                                        const ProgressReporterPtr_t& reporter)
{
    Post<&BackupRestoreWorkerIntf_t::Backup>(guid, backupPath, reporter);
}

void BackupRestoreWorkerProxy_t::Restore(const std::string& guid, const std::wstring& userName,
                                         const std::wstring& backupPath, const ProgressReporterPtr_t& reporter,
                                         RestoreMode_t mode)
{
    Post<&BackupRestoreWorkerIntf_t::Restore>(guid, userName, backupPath, reporter, mode);
}

void BackupRestoreWorker_t::Backup(const std::string& guid, const std::wstring& backupPath,
                                   const ProgressReporterPtr_t& reporter)
{
    bool done = false;
    BackupFailure_t reason = BackupFailure_t::Failed;
    glo::Optional_t<fds::CopyFailure_t> failure;
    try {
        ReportedProgress_t<BackupUserPhase_t> progress{reporter};
        progress.SetPhase(BackupUserPhase_t::BackingUp, 0);
        done = Database_t::Instance().BackupUser(guid, backupPath, progress, GetCancel(), &failure);
        if (!done && !fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid))
            reason = BackupFailure_t::NoAccount;
    } catch (const std::exception&) {
        // Every failure of this program and of the standard library derives from std::exception, so none escapes.
        done = false;
    }
    if (done)
        client_.BackupSucceeded();
    else
        client_.BackupFailed(reason, DescribeCopyFailure(failure));
}

void BackupRestoreWorker_t::Restore(const std::string& guid, const std::wstring& userName,
                                    const std::wstring& backupPath, const ProgressReporterPtr_t& reporter,
                                    RestoreMode_t mode)
{
    fds::RestoreResult_t result;
    BackupFailure_t reason = BackupFailure_t::Failed;
    try {
        ReportedProgress_t<BackupUserPhase_t> progress{reporter};
        progress.SetPhase(BackupUserPhase_t::Restoring, 0);
        // A file that is not a sound account database would become an account that cannot be opened, and the next
        // start would stop on it: such a file is refused before the open account is closed or anything is copied.
        if (!IsAccountDatabaseFile(backupPath)) {
            reason = BackupFailure_t::NotABackup;
        } else {
            auto& front = Database_t::Instance();
            const std::wstring name =
                mode == RestoreMode_t::CreateNew
                    ? front.MakeUniqueUserName(win::ResourceString_t{strings::RestoreOfUser}.Format(userName))
                    : userName;
            result = front.RestoreUser(guid, name, backupPath, progress, GetCancel(), mode == RestoreMode_t::CreateNew);
        }
    } catch (const std::exception&) {
        // As for a backup: every failure is answered as a failed restore.
        result = {};
    }
    if (result.succeeded)
        client_.RestoreSucceeded(result.guid);
    else
        client_.RestoreFailed(reason, DescribeCopyFailure(result.failure));
}

BackupRestoreClient_t::~BackupRestoreClient_t()
{
    // The worker's late answers find no client: its calls are refused before its thread is waited for.
    RefuseCalls();
    thr::ReleaseWorkerAndJoin(worker_, thread_);
}

void BackupRestoreClient_t::StartWorker()
{
    if (!workerArrived_) {
        thread_.Emplace([address = thr::AddressOf<BackupRestoreClientIntf_t>(*this)]() mutable {
            BackupRestoreClientProxy_t client{std::move(address)};
            const auto worker = glo::MakeSmart<BackupRestoreWorker_t>(client);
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

void BackupRestoreClient_t::ReleaseWorker()
{
    if (worker_) {
        worker_->RequestExit();
        worker_.Reset();
    }
}

std::wstring MakeBackupFileName(const std::wstring& userName, const glo::Optional_t<glo::Time_t>& prependTime)
{
    std::wstring name;
    if (prependTime) {
        const std::tm local = prependTime->ToLocalTm();
        wchar_t prefix[32] = {};
        std::swprintf(prefix, std::size(prefix), L"%04d%02d%02d-%02d%02d%02d_", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        name = prefix;
    }
    const std::wstring suffix = L"_kodatabasebackup.krd";
    // The account's name gives way, a whole character at a time, to what the file system takes.
    std::size_t bytes = glo::ToUtf8(name + suffix).size();
    for (const wchar_t character : win::MakeValidFileName(userName)) {
        bytes += glo::ToUtf8(std::wstring_view{&character, 1}).size();
        if (bytes > FileNameBytes)
            break;
        name += character;
    }
    return name + suffix;
}

std::wstring GetDefaultBackupFolder()
{
    return win::GetMakerAppDataFolder(win::VersionInfo_t::Get().GetInternalName()) +
           win::ResourceString_t{strings::BackupsFolder}.GetText() + L"/";
}

std::vector<fds::UserInfo_t> OrderBackups(std::vector<fds::UserInfo_t> found, const std::string& openGuid)
{
    std::erase_if(found, [](const fds::UserInfo_t& entry) { return entry.databasePath.empty(); });
    const auto isOpen = [&](const fds::UserInfo_t& entry) { return !openGuid.empty() && entry.guid == openGuid; };
    const auto fileName = [](const fds::UserInfo_t& entry) {
        return glo::ToUtf16(win::SplitPath_t{entry.databasePath}.GetFullName());
    };
    std::ranges::stable_sort(found, [&](const fds::UserInfo_t& a, const fds::UserInfo_t& b) {
        if (isOpen(a) != isOpen(b))
            return isOpen(a);
        return fileName(a) < fileName(b);
    });
    std::set<std::pair<bool, std::u16string>> seen;
    std::erase_if(found,
                  [&](const fds::UserInfo_t& entry) { return !seen.emplace(isOpen(entry), fileName(entry)).second; });
    return found;
}

bool IsAccountDatabaseFile(const std::wstring& path)
{
    try {
        if (fdi::DatabaseSummary_t::ReadDatabaseFile(path)->status != fdi::DatabaseFileStatus_t::Good)
            return false;
        // Its user and version are read from its first pages: a file cut short or damaged further on still names
        // them, and would replace an account with what cannot be read. Every page is checked before it is trusted.
        sql::Database_t connection{path};
        const auto check = connection.CreateQuery("pragma quick_check(1)");
        return check->Next() && check->GetString(0) == "ok";
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ko
