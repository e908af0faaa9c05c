#pragma once

#include "gdi_intf/LogFont.h"
#include "glo/SmartPtr.h"
#include "ogl_map/ZgbSets.h"

#include <array>
#include <cstdint>

namespace thr {
class CancelRequested_t;
}

namespace ogl {

class MapMesh_t;
class Scale_t;

/// Builds the images and lines of the GPS data store's items of one request on a tile worker thread: named areas,
/// waypoints, tracks and routes, in that order, with the map font of the moment.
class ZgbRenderTask_t {
public:
    /// The sets, which stay the caller's, and the cancel object must outlive the task.
    ZgbRenderTask_t(ZgbSets_t& sets, glo::SmartPtr_t<const Scale_t> scale, glo::SmartPtr_t<const MapMesh_t> mesh,
                    const std::array<std::uint32_t, 5>& data, const thr::CancelRequested_t& cancel);

    /// Throws `ZgbRenderAborted_t` when the worker is asked to cancel between two kinds, and what painting and
    /// draping throw; the sets then hold what was built so far.
    void Run();
    void CheckCancel() const;

    const std::array<std::uint32_t, 5>& GetData() const { return data_; }

private:
    ZgbSets_t& sets_;
    glo::SmartPtr_t<const Scale_t> scale_;
    glo::SmartPtr_t<const MapMesh_t> mesh_;
    std::array<std::uint32_t, 5> data_;
    gdi::LogFont_t font_;
    const thr::CancelRequested_t& cancel_;
};

} // namespace ogl
