#pragma once

#include "win/File.h"
#include "win/Handle.h"

#include <string>
#include <string_view>
#include <vector>

// System calls with their retries and loops. Nothing here throws: a failure leaves its reason in `errno`.
// So the debug log and the settings, which every exception needs, can be built on them.

namespace win::impl {

/// `open`, with the handle kept from the programs that we start.
Handle_t Open(const std::string& path, int flags, unsigned permissions = 0666);

/// `Open` by a wide path, taking a share mode's lock before anything is truncated.
/// Fails with `EWOULDBLOCK` when another holder is in the way, and with `EISDIR` for a folder.
Handle_t OpenShared(std::wstring_view path, int flags, Share_t share);

/// The bytes read, which are fewer than `count` only at the end; -1 after a failure.
std::ptrdiff_t ReadFully(const Handle_t& file, void* buffer, std::size_t count);

/// Reads to the end, also where the size is not known beforehand.
bool ReadRest(const Handle_t& file, std::string& content);

/// Safe to call in a signal handler.
bool WriteFully(int descriptor, std::string_view bytes);

/// Also true where the file system has nothing to sync.
bool Sync(const Handle_t& file);

/// Appends a folder's names, "." and ".." included, in no order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

} // namespace win::impl
