#include "glo/fil/impl/OpenFile.h"

#include "glo/fil/FileError.h"
#include "glo/win/Error.h"
#include "glo/win/impl/Posix.h"

#include <sys/stat.h>
#include <utility>

namespace fil::impl {

OpenedFile_t OpenFile(std::wstring_view path, int flags, win::Share_t share)
{
    win::Handle_t handle = win::impl::OpenShared(path, flags, share);
    // The lock that is in the way fails with "try again", which would tell the user to wait when only the other
    // holder can free the file; the message says instead that the file is busy.
    if (!handle.IsValid() && errno == EWOULDBLOCK)
        throw FileInUse_t{path, std::wstring{path} + L" " + win::FormatSystemMessage(EBUSY)};
    if (!handle.IsValid())
        throw FileNotFound_t{path};

    struct stat status;
    if (fstat(handle.Get(), &status) != 0)
        throw FileError_t{path};
    return {std::move(handle), static_cast<std::uint64_t>(status.st_size)};
}

std::uint32_t ViewPage(glo::ByteView_t page, std::uint64_t position, const std::uint8_t*& bytes, std::uint32_t* behind)
{
    const auto offset = static_cast<std::uint32_t>(position % PageSize);
    if (offset >= page.size())
        return 0;
    bytes = page.data() + offset;
    if (behind)
        *behind = offset + 1;
    return static_cast<std::uint32_t>(page.size()) - offset;
}

} // namespace fil::impl
