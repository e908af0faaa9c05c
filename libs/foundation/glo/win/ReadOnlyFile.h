#pragma once

#include "glo/win/Handle.h"

#include <istream>
#include <memory>
#include <string_view>

// Files from outside opened for their bytes by readers that need a descriptor or a standard stream rather than a
// `File_t`. Like `File_t`, these open only a regular file, without waiting on what the path holds: a folder, a FIFO,
// which waits for a writer, or a device, which may never end, is refused. Neither throws.

namespace win {

/// A descriptor opened for reading; invalid, with the reason in `errno`, when the path holds no regular file
/// (`EISDIR` for a folder) or cannot be opened.
Handle_t OpenRegularForReading(std::wstring_view path);

/// A standard stream that reads the file from its start; bad from the start when `OpenRegularForReading` fails.
std::unique_ptr<std::istream> OpenInputStream(std::wstring_view path);

} // namespace win
