#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/PointBuffer.h"
#include "plt_scale/ScaleIntf.h"
#include "plt_series/ZoneBand.h"

#include <vector>

namespace plt {

/// What lies behind the lines of a graph.
class BackgroundIntf_t {
public:
    virtual ~BackgroundIntf_t() = default;

    /// The data have changed.
    virtual void Invalidate() {}
    virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const = 0;
    /// After the plots, which drew these lines: what goes over them.
    virtual void DrawOver(gdi::RenderIntf_t& /*renderer*/, const gdi::RectF& /*plotArea*/,
                          const std::vector<gdi::PointBuffer_t>& /*lines*/) const
    {
    }
};

enum class GridMode_t { VerticalLines, HorizontalLines, Both, None };

/// The defaults are those of the activity graphs.
struct BackgroundSettings_t {
    GridMode_t gridMode = GridMode_t::Both;
    gdi::Color backgroundColour = gdi::White;
    gdi::Color gridColour{0xFFC0C0C0};
    float gridLineWidth = 1;
    // Of the zones: the solid and the hatched bands, and their names.
    gdi::Color bandColour{0xFFD8D8D8};
    gdi::Color hatchColour{0xFFE8E8E8};
    gdi::Color labelColour = gdi::Black;
};

/// A filled plot area with a line at each tick. The scales must outlive it.
class GridBackground_t : public BackgroundIntf_t {
public:
    GridBackground_t(const BackgroundSettings_t& settings, const ScaleDataIntf_t& xScale,
                     const ScaleDataIntf_t& yScale);

    void Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const override;

protected:
    /// Leaves the pen of the grid selected.
    void DrawFill(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const;
    void DrawGrid(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const;
    float GetRowOf(double value, const gdi::RectF& plotArea) const;
    const BackgroundSettings_t& GetSettings() const { return settings_; }

private:
    BackgroundSettings_t settings_;
    const ScaleDataIntf_t& xScale_;
    const ScaleDataIntf_t& yScale_;
};

/// The grid over named bands, which are grey and hatched by turns. The names come over the lines, small and in one
/// size, each wholly inside its band where it covers no line and no other name, so that a name can be read and hides
/// none of the curve; a band without such a place, thin or crossed all along, has its name at its top left corner all
/// the same.
class ZoneBackground_t : public GridBackground_t {
public:
    static constexpr float LabelFontSize = 7.5F;

    ZoneBackground_t(const BackgroundSettings_t& settings, const ScaleDataIntf_t& xScale, const ScaleDataIntf_t& yScale,
                     std::vector<ZoneBand_t> zones);

    void Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const override;
    void DrawOver(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea,
                  const std::vector<gdi::PointBuffer_t>& lines) const override;

private:
    gdi::RectF GetBand(const ZoneBand_t& zone, const gdi::RectF& plotArea) const;
    void DrawBands(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const;

    std::vector<ZoneBand_t> zones_;
};

} // namespace plt
