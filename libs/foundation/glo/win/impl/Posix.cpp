#include "glo/win/impl/Posix.h"

#include "glo/win/Path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win::impl {
namespace {

/// A file system without locks is in nobody's way.
bool TryLock(const Handle_t& file, int operation)
{
    return flock(file.Get(), operation | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

/// Denying reads is an exclusive lock and denying writes a shared one. An opener first takes the lock that
/// conflicts with those who deny its access, and then keeps the one for what it denies itself. The system's locks
/// are of these two kinds only, so a holder that denies reads denies writes as well.
bool ClaimShare(const Handle_t& file, bool writes, Share_t share)
{
    const int kept = share == Share_t::DenyNone ? LOCK_UN : share == Share_t::DenyWrite ? LOCK_SH : LOCK_EX;
    return TryLock(file, writes ? LOCK_EX : LOCK_SH) && TryLock(file, kept);
}

} // namespace

Handle_t Open(const std::string& path, int flags, unsigned permissions)
{
    return Handle_t{static_cast<int>(TEMP_FAILURE_RETRY(open(path.c_str(), flags | O_CLOEXEC, permissions)))};
}

Handle_t OpenRegular(const std::string& path, int flags)
{
    // Looked at before it is opened, since opening a device may already do something; and again once open, since the
    // path may have changed in between. Opened without waiting, as a FIFO waits for a writer.
    struct stat status;
    const auto refuse = [&] {
        errno = S_ISDIR(status.st_mode) ? EISDIR : NotARegularFile;
        return Handle_t{};
    };
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return refuse();
    Handle_t file = Open(path, flags | O_NONBLOCK);
    if (!file.IsValid() || fstat(file.Get(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode))
        return refuse();
    if ((flags & O_NONBLOCK) == 0) {
        const int kept = fcntl(file.Get(), F_GETFL);
        if (kept == -1 || fcntl(file.Get(), F_SETFL, kept & ~O_NONBLOCK) != 0)
            return {};
    }
    return file;
}

Handle_t OpenShared(std::wstring_view path, int flags, Share_t share)
{
    const bool replaces = flags & (O_TRUNC | O_EXCL);
    const std::string systemPath = replaces ? ToSystemPathForWriting(path) : ToSystemPath(path);
    const bool reads = (flags & O_ACCMODE) != O_WRONLY;
    Handle_t file = reads ? OpenRegular(systemPath, flags & ~O_TRUNC) : Open(systemPath, flags & ~O_TRUNC);
    struct stat status;
    if (!file.IsValid() || fstat(file.Get(), &status) != 0)
        return {};
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return {};
    }
    if (!S_ISREG(status.st_mode))
        return file;
    if (!ClaimShare(file, (flags & O_ACCMODE) != O_RDONLY, share))
        return {};
    if ((flags & O_TRUNC) && status.st_size > 0 && ftruncate(file.Get(), 0) != 0)
        return {};
    return file;
}

std::ptrdiff_t ReadFully(const Handle_t& file, void* buffer, std::size_t count)
{
    std::size_t total = 0;
    while (total < count) {
        const auto got = TEMP_FAILURE_RETRY(read(file.Get(), static_cast<char*>(buffer) + total, count - total));
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(total);
}

bool ReadRest(const Handle_t& file, std::string& content)
{
    return ReadRest(file, content, std::string{}.max_size() - 1);
}

bool ReadRest(const Handle_t& file, std::string& content, std::size_t limit)
{
    std::array<char, 16384> block;
    std::ptrdiff_t got = 0;
    const std::size_t start = content.size();
    while (content.size() - start <= limit) {
        const std::size_t wanted = std::min(block.size(), limit + 1 - (content.size() - start));
        got = ReadFully(file, block.data(), wanted);
        if (got <= 0)
            break;
        content.append(block.data(), static_cast<std::size_t>(got));
    }
    return got >= 0;
}

bool WriteFully(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto written = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Sync(const Handle_t& file)
{
    return fsync(file.Get()) == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing{opendir(folder.empty() ? "." : folder.c_str()), closedir};
    if (!listing)
        return false;
    errno = 0;
    for (const dirent* entry; (entry = readdir(listing.get())); errno = 0)
        names.emplace_back(entry->d_name);
    return errno == 0;
}

} // namespace win::impl
