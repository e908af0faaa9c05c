#include "glo/win/FileLock.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/impl/Posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win {
namespace {

/// A note is a line or two; more is no note of ours.
constexpr std::size_t MaxNoteBytes = 4096;

} // namespace

FileLock_t::FileLock_t(std::wstring path, std::string_view note) : path_(std::move(path))
{
    try {
        CreateParentDirectories(path_);
    } catch (...) {
        // A lock that cannot be made is not held, which IsHeld tells; the constructor does not throw.
        return;
    }
    const int descriptor =
        TEMP_FAILURE_RETRY(::open(ToSystemPathForWriting(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (descriptor < 0)
        return;
    // A file system without locks keeps no one out.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK) {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    if (::ftruncate(descriptor_, 0) == 0 && !note.empty())
        impl::WriteFully(descriptor_, note.substr(0, MaxNoteBytes));
}

FileLock_t::~FileLock_t()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::string FileLock_t::ReadNote(std::wstring_view path)
{
    const Handle_t file = impl::Open(ToSystemPath(path), O_RDONLY);
    if (!file.IsValid())
        return {};
    std::string note(MaxNoteBytes, '\0');
    const std::ptrdiff_t read = impl::ReadFully(file, note.data(), note.size());
    note.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return note;
}

} // namespace win
