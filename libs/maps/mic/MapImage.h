#pragma once

// The map image that a unit or a card receives: the store's maps, cut from the installed map products into one
// image file with its search index and traffic tables.

#include "glo/Optional.h"

#include <cstdint>
#include <string>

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

/// Told as each stage of the image begins.
class MapImagePhaseChangeIntf_t {
public:
    virtual ~MapImagePhaseChangeIntf_t() = default;
    virtual void OnIndexPhase() = 0;
    virtual void OnTrafficPhase() = 0;
    virtual void OnWritePhase() = 0;
};

/// The bytes that the image of the store's maps is expected to take, with `includeElevation` as for `CreateMapImage`,
/// routing left out with `excludeRouting`, and the junction views counted with `includeJunctionViews`. Opens no tile.
/// Raises dsk::ExceededMaxDiskSize_t when it would take 4 GiB or more, and what the product directory and the families'
/// files raise.
std::uint32_t EstimateMapImageSize(const zgb::Database_t& store, bool includeElevation, bool includeJunctionViews,
                                   bool excludeRouting);

/// Text 5746: a map set of `size` bytes for a destination with `capacity` bytes of room.
std::wstring FormatMapSetSizeMessage(std::uint64_t size, std::uint64_t capacity);

/// Builds the image of the store's maps (its selected tiles, one `zgb::Map_t` each, and its map-set names) into the
/// file at `path`, created when missing and written from its start, for a destination with that display name and
/// `available` bytes of room (unknown when absent). The image holds the tiles' subfiles (elevation only with
/// `includeElevation`, routing only with `keepRouting`), the product list, and each family's search index and traffic
/// table trimmed to the selected maps, with its sort table, secondary index and type file. `fillMedium` gives the map
/// partition all the room of the image; `includeJunctionViews` counts the families' junction views, which the caller
/// copies beside the image, in the room needed. Advances `progress` and tells `phases` as each stage begins.
///
/// When the image cannot be built for want of room or memory, the user is told through `messageBox` and
/// glo::ExitThread_t raised; a cancel raises glo::Terminate_t or glo::ExitThread_t; a damaged or missing product
/// raises what its readers raise. The file is then left as far as it was written; the temporary files of the
/// indexes and traffic tables are gone in every case. Runs on the caller's thread.
///
/// The last switch comes in the sense in which every caller holds it, the device's capability to route, rather than
/// as a switch that leaves routing out: routing subfiles are left out when it is false.
void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                    MapImagePhaseChangeIntf_t& phases, const std::wstring& path, zgb::Database_t& store,
                    const std::wstring& destination, const glo::Optional_t<std::uint64_t>& available,
                    bool includeElevation, bool fillMedium, bool includeJunctionViews, bool keepRouting);

} // namespace mic
