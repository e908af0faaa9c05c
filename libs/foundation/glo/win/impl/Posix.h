#pragma once

#include "glo/win/File.h"
#include "glo/win/Handle.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

// System calls with their retries and loops. Nothing here throws: a failure leaves its reason in `errno`.
// So the debug log and the settings, which every exception needs, can be built on them.

namespace win::impl {

/// `open`, with the handle kept from the programs that we start.
Handle_t Open(const std::string& path, int flags, unsigned permissions = 0666);

/// The code with which a path that holds something other than a regular file or a folder is refused where its bytes
/// are to be read: a FIFO waits for a writer, and a device may wait or never end.
inline constexpr int NotARegularFile = EINVAL;

/// `Open` of a regular file only, without waiting on what the path holds: fails with `EISDIR` for a folder and with
/// `NotARegularFile` for anything else that is no regular file, whether the path names it or a link leads there.
Handle_t OpenRegular(const std::string& path, int flags);

/// `Open` by a wide path, taking a share mode's lock before anything is truncated. A path opened for reading must
/// hold a regular file (see `OpenRegular`); one opened only for writing may be a device, such as a terminal.
/// Fails with `EWOULDBLOCK` when another holder is in the way, and with `EISDIR` for a folder.
Handle_t OpenShared(std::wstring_view path, int flags, Share_t share);

/// The bytes read, which are fewer than `count` only at the end; -1 after a failure.
std::ptrdiff_t ReadFully(const Handle_t& file, void* buffer, std::size_t count);

/// Reads to the end, also where the size is not known beforehand.
bool ReadRest(const Handle_t& file, std::string& content);

/// Reads to the end, or to one byte past `limit`, so that a caller can tell a file that is too long.
bool ReadRest(const Handle_t& file, std::string& content, std::size_t limit);

/// Safe to call in a signal handler.
bool WriteFully(int descriptor, std::string_view bytes);

/// Also true where the file system has nothing to sync.
bool Sync(const Handle_t& file);

/// Appends a folder's names, "." and ".." included, in no order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

} // namespace win::impl
