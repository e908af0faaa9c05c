/*
 * Turns the unbuilt items of a request into drawable ones in place, in sets that stay the
 * caller's. Run takes one kind after another and polls for a cancel only between kinds, so a long
 * kind is finished before the task gives up by an exception. What was built until then stays in
 * the sets.
 */
#include "ogl_map/ZgbRenderTask.h"

#include "map/MapFont.h"
#include "ogl/Exception.h"
#include "ogl/View.h"
#include "thr/CancelRequested.h"

namespace ogl {

ZgbRenderTask_t::ZgbRenderTask_t(ZgbSets_t& sets, glo::SmartPtr_t<const Scale_t> scale,
                                 glo::SmartPtr_t<const MapMesh_t> mesh, const std::array<std::uint32_t, 5>& data,
                                 const thr::CancelRequested_t& cancel)
    : sets_(sets),
      scale_(std::move(scale)),
      mesh_(std::move(mesh)),
      data_(data),
      font_(map::MapFont_t::Instance().Get()),
      cancel_(cancel)
{
}

void ZgbRenderTask_t::Run()
{
    const Scale_t& scale = *scale_;
    const MapMesh_t& mesh = *mesh_;
    for (const auto& area : sets_.namedAreas) {
        if (!area->shown)
            continue;
        area->PaintName(font_);
        area->BuildOutline(scale, mesh);
    }
    CheckCancel();
    for (const auto& waypoint : sets_.waypoints)
        waypoint->PaintImage(scale, mesh, font_);
    CheckCancel();
    for (const auto& track : sets_.tracks) {
        track->Build(scale, mesh);
        if (track->GetData().section)
            track->BuildSection(mesh, scale);
    }
    CheckCancel();
    for (const auto& route : sets_.routes) {
        route->Build(scale, mesh);
        // The section is optional, and BuildSection fails an assertion on a route without one.
        if (route->GetData().section)
            route->BuildSection(mesh, scale);
    }
}

void ZgbRenderTask_t::CheckCancel() const
{
    if (cancel_.IsCancelRequested())
        throw ZgbRenderAborted_t();
}

} // namespace ogl
