#pragma once

#include <string>
#include <vector>

namespace dsk {
class Disk_t;
}
namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr
namespace tui {
class MessageBoxIntf_t;
}
namespace zgb {
class Database_t;
}

namespace mic {

/// Fills a new image with one partition, named by the store's map set, holding the subfiles of each selected tile
/// (copied from its product, which the user is asked to insert when its medium is away), the product list, and
/// the host files of the indexes, traffic tables and type files under their names in upper case; then flushes it.
/// Advances `progress` by the number of tiles + 4.
///
/// Raises dsk::DiskFull_t when the files do not fit, glo::Terminate_t on a cancel before a tile, and
/// glo::ExitThread_t when the user gave up a prompt for a medium or, having been told, for a tile that cannot be
/// read; passes what the image and the host files throw.
void WriteMapImage(dsk::Disk_t& image, const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
                   const zgb::Database_t& store, const std::vector<std::wstring>& indexFiles,
                   const std::vector<std::wstring>& trafficFiles, const std::vector<std::wstring>& typeFiles,
                   thr::Progress_t& progress, bool includeElevation, bool fillMedium, bool excludeRouting);

/// Text 5709 with the product's name, then 5710, with the drive in place of the first "%s" of the text itself:
/// a product name is never searched for placeholders.
std::wstring FormatInsertDiskPrompt(std::wstring_view productName, std::wstring_view drive);

} // namespace mic
