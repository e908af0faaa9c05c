/*
 * Makes writes fail for lack of space while one command runs. PrepareFullDisk picks the means and
 * records it in `mode`, FillDisk makes the space scarce, and KeepFullDiskContents afterwards
 * copies the result out of the small disk. They must be called in that order, as the later two act
 * on the mode and paths that the first one left.
 */
#include "faults/driver/FullDisk.h"

#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseManager.h"
#include "glo/win/Path.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr const char* FillerName = ".filler";
constexpr std::size_t ChunkBytes = 1 << 20;

enum class Mode_t { None, Tmpfs, FileSizeLimit };

Mode_t mode = Mode_t::None;
fs::path folder;
// The tmpfs's own mount point beside `folder`, through which its files stay reachable once the
// folder is uncovered.
fs::path disk;

bool WriteText(const char* path, const std::string& text)
{
    std::ofstream file{path};
    file << text;
    return static_cast<bool>(file.flush());
}

/// A mount namespace of the process's own, in which it may mount.
bool EnterMountNamespace()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0;
    // Read before unshare, since inside the new user namespace the ids have no mapping yet.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied. For
    // uid 1000 the map "0 1000 1" makes it root inside.
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
           WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

void CopyContents(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator{from})
        fs::copy(entry.path(), to / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
}

bool MountSmallDisk()
{
    // Private propagation keeps the mounts below from spreading to the namespace the process came
    // from.
    if (!EnterMountNamespace() || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    disk = folder.parent_path() / (folder.filename().string() + ".disk");
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256m,mode=0700") != 0)
        return false;
    // Must precede the bind mount, which hides the folder's real contents.
    CopyContents(folder, disk);
    return mount(disk.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

/// Fills the folder's disk to the last byte, then gives back `room`.
void Fill(std::uint64_t room)
{
    const fs::path filler = folder / FillerName;
    const int file = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<char> chunk(ChunkBytes, 'x');
    std::uint64_t written = 0;
    // A failed write halves the size, from 1 MiB down to 1 byte, so the last gaps are filled too;
    // at 0 the loop ends.
    for (std::size_t size = ChunkBytes; size > 0;) {
        const ssize_t count = write(file, chunk.data(), size);
        if (count > 0)
            written += static_cast<std::uint64_t>(count);
        else
            size /= 2;
    }
    fsync(file);
    if (ftruncate(file, static_cast<off_t>(written > room ? written - room : 0)) != 0)
        std::cerr << "The filler cannot shrink: " << std::strerror(errno) << "\n";
    close(file);
}

std::uint64_t DatabaseSize()
{
    const auto database = fdi::DatabaseManager_t::Instance().GetCurrentDatabase();
    std::error_code error;
    const auto size = database ? fs::file_size(win::ToSystemPath(database->path), error) : 0;
    return error ? 0 : size;
}

} // namespace

void PrepareFullDisk(const std::string& path)
{
    if (!path.empty())
        folder = fs::absolute(path);
    if (!path.empty() && MountSmallDisk()) {
        mode = Mode_t::Tmpfs;
        std::cout << "disk tmpfs" << std::endl;
    } else {
        mode = Mode_t::FileSizeLimit;
        std::cout << "disk file-size-limit" << std::endl;
    }
}

void FillDisk(std::uint64_t room, const std::string& command)
{
    if (mode == Mode_t::Tmpfs)
        return Fill(room);
    // Without the signal, a write past the limit would end the process instead of failing.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The limit applies to a file's total size, not its growth. With 4096 bytes of room, an import
    // into a database of 1000000 bytes gets 1004096.
    limit.rlim_cur = room + (command.starts_with("import") ? DatabaseSize() : 0);
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool KeepFullDiskContents()
{
    if (mode != Mode_t::Tmpfs)
        return true;
    std::error_code ignored;
    // Removed while the small disk still covers the folder, so that the filler is not copied back.
    fs::remove(folder / FillerName, ignored);
    // Detached, since the process still holds some of its files open.
    if (umount2(folder.c_str(), MNT_DETACH) != 0) {
        std::cerr << "The small disk cannot be taken off " << folder << ": " << std::strerror(errno) << "\n";
        return false;
    }
    // The uncovered folder shows its state from before the command. Emptying it first keeps files
    // that the command deleted from reappearing.
    for (const fs::directory_entry& entry : fs::directory_iterator{folder})
        fs::remove_all(entry.path());
    CopyContents(disk, folder);
    return true;
}

} // namespace faults
