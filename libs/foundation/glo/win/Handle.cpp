/*
 * Closes a valid descriptor once, keeping the errno of earlier failures.
 */
#include "glo/win/Handle.h"

#include <cerrno>
#include <unistd.h>

namespace win {

void Handle_t::Close() noexcept
{
    if (!IsValid())
        return;
    const int error = errno;
    close(Release());
    errno = error;
}

} // namespace win
