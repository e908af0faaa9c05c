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
    virtual void StartIndex() = 0;
    virtual void StartTraffic() = 0;
    virtual void StartMapSet() = 0;
};

/// Builds the image of the store's maps into the file at `path`, for a destination with that name and room
/// (unknown when absent), advancing the progress by its work. `keepRouting` keeps the maps' routing data;
/// `junctionViews` adds the maps' junction views to their index. When the image cannot be built the user is told
/// and glo::ExitThread_t raised; a cancel raises glo::Terminate_t.
void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                    MapImagePhaseChangeIntf_t& phases, const std::wstring& path, zgb::Database_t& store,
                    const std::wstring& destination, const glo::Optional_t<std::uint64_t>& available, bool whole,
                    bool preProgrammed, bool junctionViews, bool keepRouting);

} // namespace mic
