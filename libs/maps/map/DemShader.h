#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/Geometry.h"
#include "geo/Box.h"
#include "geo/ScreenRegion.h"
#include "glo/Optional.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace map {

/// A fixed-point vector with 256 for 1.
using Vector3_t = std::array<std::int32_t, 3>;

/// Brings a vector to the length 256 in the truncating steps of the shading, so that every shade comes out the same
/// on any machine. A vector too short for those steps is normalised exactly; the zero vector counts as flat.
Vector3_t NormaliseShadeVector(const Vector3_t& vector);
/// The light from the north-west, 45 degrees above the horizon.
Vector3_t GetShadeLight();
/// 0 for a surface facing the light, up to 96 for one facing away; 12 for flat ground.
std::uint8_t ShadeAlpha(const Vector3_t& normal, const Vector3_t& light);
/// What divides the sample spacing into the vertical part of a normal, at a resolution in bits.
std::int32_t ShadeVerticalDivisor(std::int32_t levelBits);

/// Slopes of elevation on a grid, delivered by bands of rows.
struct DemBand_t {
    std::int32_t firstRow = 0;
    std::int32_t firstColumn = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    /// Ground distance between samples, in the units of the elevations.
    std::int64_t spacing = 0;
    /// Three values a sample, the first two the slope components; 0x80000000 marks a sample without data.
    std::span<const std::int32_t> samples;
};

inline constexpr std::int32_t NoDemData = static_cast<std::int32_t>(0x80000000U);

/// Fills a grid of columns by rows samples over a map box, band by band; false when there is no elevation data.
using DemQuery_t = std::function<bool(const geo::Box_t& box, std::int32_t columns, std::int32_t rows,
                                      const std::function<void(const DemBand_t&)>& band)>;

/// The relief shading of a canvas: black pixels whose alpha says how much the terrain darkens each place. One
/// renderer's thread.
///
/// The shader does not find the maps itself: a renderer holds the maps of its view already (its own map first, then
/// the detail maps, from the map source rather than a cache of screen maps, which a tile worker has none of), so it
/// shades the own map and then the detail maps through one `Shade` each, handing over a query that asks the maps
/// with elevation in turn and the region where they lie. Each map keeps its own decoded elevation tiles, so the
/// shader keeps no index of maps and no tile cache of its own.
class DemShader_t {
public:
    /// Sampling mode 0 chooses the cell size by scale; 1 to 4 give cells of 1x1, 2x1, 1x2 and 2x2 pixels.
    explicit DemShader_t(int samplingMode = 0);

    /// Makes the image anew when the size changed; cells of 2 by 2 pixels above a scale of 20000 in mode 0.
    void Resize(float width, float height, double scale);
    /// Shades the screen rectangle from the grid over the map box, at a resolution in bits, only inside the
    /// region unless it is absent.
    void Shade(const gdi::RectF& rect, const geo::Box_t& box, std::int32_t levelBits, const DemQuery_t& query,
               const glo::Optional_t<geo::ScreenRegion_t>& clip = {});

    const gdi::DibSection_t& GetImage() const { return image_; }
    int GetCellWidth() const { return cellWidth_; }

private:
    void WriteBand(const DemBand_t& band);

    int samplingMode_;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    std::int32_t divisor_ = 256;
    Vector3_t light_{};
    gdi::DibSection_t image_;
    glo::Optional_t<geo::ScreenRegion_t> clip_;
};

} // namespace map
