#pragma once

#include "fdb/creator/AbstractSource.h"

#include <string>

namespace fds {

/// "3.5.0.0", as the column Version of DataSources holds the version of a program or device.
std::wstring FormatVersion(const fdb::Version_t& version);
/// The inverse; missing or unreadable parts are 0.
fdb::Version_t ParseVersion(const std::wstring& text);

} // namespace fds
