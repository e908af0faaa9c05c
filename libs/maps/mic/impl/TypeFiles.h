#pragma once

#include <string>
#include <vector>

namespace thr {
class CancelRequested_t;
}
namespace zgb {
class Database_t;
}

namespace mic {

/// The installed draw-style files of every family of the selected tiles, in ascending family id; a listed file
/// need not exist. Raises glo::ExitThread_t when a cancel is asked.
std::vector<std::wstring> GetTypeFiles(const thr::CancelRequested_t& cancel, const zgb::Database_t& store);

} // namespace mic
