#pragma once

#include "mic/MapImage.h"
#include "mic/impl/Families.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zgb {
class Database_t;
}

// The size of a map image before it is built: the sizes of the files that it will hold, from the product
// descriptions and the families' files, laid out by the image's file system. No tile is opened.

namespace mic {

/// The byte size of each file of an image, in the order the image's layout takes them. The sizes of host files,
/// type files and junction views are not narrowed to 32 bits: a file of 4 GiB or more makes the layout refuse the
/// set as too large for an image, which the user is told, rather than failing as a number out of range.
using SizeList_t = std::vector<std::uint64_t>;

/// The whole image (`mic::EstimateMapImageSize` of MapImage.h): tiles, product list, type files, the trimmed search
/// indexes and traffic tables, and with `includeJunctionViews` the junction views, for the families already found.
std::uint32_t EstimateMapImageSize(const zgb::Database_t& store, const SelectedFamilies_t& families,
                                   bool includeElevation, bool includeJunctionViews, bool excludeRouting);

/// The same without indexes, traffic tables and junction views.
std::uint32_t EstimateMapsOnlySize(const zgb::Database_t& store, bool includeElevation, bool excludeRouting);

/// The expected sizes of each family's trimmed search index and traffic table.
void EstimateIndexAndTrafficSizes(SizeList_t& sizes, const SelectedFamilies_t& families);

/// The sizes of the families' junction-view files.
void AddJcvFileSizes(SizeList_t& sizes, const zgb::Database_t& store);

/// The size of each host file. Throws `fil::FileError_t` for one that cannot be opened.
void AddHostFileSizes(SizeList_t& sizes, const std::vector<std::wstring>& paths);

/// The subfiles of the selected tiles (without routing with `excludeRouting`, elevation only with
/// `includeElevation`), the product list (written to `scratchPath` to be measured) and the families' type files.
void ListTileSubfileSizes(SizeList_t& sizes, const zgb::Database_t& store, const std::wstring& scratchPath,
                          bool includeElevation, bool excludeRouting);

/// Whether a subfile of a tile is a routing or an elevation subfile, which an image may leave out. The extension
/// is matched as it stands, in upper case: a subfile named "12345678.dem" is counted and copied.
bool IsRoutingSubfile(std::wstring_view name);
bool IsElevationSubfile(std::wstring_view name);

} // namespace mic
