#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "map/NrstFeature.h"

#include <cstdint>
#include <string>

namespace map {

/// How a window shows the result of a search: a label with a text and perhaps a symbol at a position, a box brought
/// into view, or an area outlined. User-interface thread only.
class ResultRenderIntf_t {
public:
    virtual ~ResultRenderIntf_t() = default;
    /// With a waypoint symbol of the GPS data store's pictures.
    virtual void ShowIconResult(const std::wstring& text, const geo::Position_t& position, std::uint32_t symbol) = 0;
    /// The area in view and outlined, labelled in its middle.
    virtual void ShowAreaResult(const NrstFeature_t& area, const geo::Box_t& box) = 0;
    /// A feature of a map, with its own symbol when it has one.
    virtual void ShowMapPointResult(const NrstFeature_t& point) = 0;
    /// With the map symbol of the index; 0 shows the text alone.
    virtual void ShowPointResult(const std::wstring& text, const geo::Position_t& position, int icon) = 0;
    virtual void ShowBoxResult(const std::wstring& text, const geo::Box_t& box) = 0;
    virtual void ShowTextResult(const std::wstring& text, const geo::Position_t& position) = 0;
    virtual void ClearResult() = 0;
};

} // namespace map
