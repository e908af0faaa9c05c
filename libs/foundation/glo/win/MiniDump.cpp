/*
 * Writes a backtrace of the calling thread to a file in the program's temporary folder as a
 * `MiniDump_t` is built. The name depends only on the version information, so later dumps of the
 * same build reuse the file.
 */
#include "glo/win/MiniDump.h"

#include "glo/Encoding.h"
#include "glo/Text.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/VersionInfo.h"
#include "glo/win/impl/Backtrace.h"
#include "glo/win/impl/Posix.h"
#include "glo/win/impl/ReentryGuard.h"

#include <fcntl.h>
#include <mutex>

namespace win {
namespace {

bool WriteDump(const std::wstring& path)
{
    // Threads share one path, so the lock keeps them from truncating each other's dump halfway.
    static std::mutex mutex;
    const std::lock_guard lock{mutex};

    const VersionInfo_t& version = VersionInfo_t::Get();
    const Handle_t file = impl::Open(ToSystemPathForWriting(path), O_WRONLY | O_CREAT | O_TRUNC);
    if (impl::WriteBacktrace(file.Get(), glo::ToUtf8(version.GetProductName() + L" " + version.GetVersionText())))
        return true;
    // No partial dump is left behind. The object still holds the path then, so `IsWritten` must be
    // asked.
    DeleteFile(path);
    return false;
}

} // namespace

std::wstring MakeMiniDumpName(const VersionInfo_t& version)
{
    const auto revision = version.GetRevision();
    std::wstring name = version.GetProductName() + L"_";
    if (revision || !version.IsSqaBuild())
        name += version.GetBuilder() + L"_" + version.GetBuildDate() + L"_" + version.GetBuildType() + L"_";
    name += revision.GetOr(version.GetVersionText()) + L".dmp";
    return MakeValidFileName(glo::ReplaceAll(name, L" ", L"-"), L'-');
}

std::wstring MakeMiniDumpPath()
{
    return GetApplicationTempDirectory() + MakeMiniDumpName(VersionInfo_t::Get());
}

MiniDump_t::MiniDump_t() noexcept
{
    // Per thread, since a failure while dumping may ask for a dump in turn. The inner object stays
    // empty, where locking `mutex` again on this thread could hang.
    thread_local bool dumping = false;
    const impl::ReentryGuard_t guard{dumping};
    if (guard.IsReentered())
        return;
    try {
        path_ = MakeMiniDumpPath();
        written_ = WriteDump(path_);
    } catch (const std::exception&) {
        // The failure that wanted the dump matters more than this one.
    }
}

} // namespace win
