#include "map/DemShader.h"

#include "glo/Assert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map {

namespace {

constexpr float SmallestSize = 1.1920929e-7F;

std::int32_t RoundToInt(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

Vector3_t NormaliseShadeVector(const Vector3_t& vector)
{
    const auto a = std::abs(vector[0]) / 32;
    const auto b = std::abs(vector[1]) / 32;
    const auto c = std::abs(vector[2]) / 32;
    const std::int64_t s = std::int64_t{b} * b / 8 + std::int64_t{c} * c / 8 + std::int64_t{a} * a / 8;
    const double q = static_cast<double>(s) * 0.125;
    double r = 0;
    if (q > 0) {
        r = 1 / std::sqrt(q);
        r = r * (1.5 - 0.5 * q * r * r);
    } else {
        // Too short for the truncating steps, whose square would be 0 and its inverse root infinite.
        const double length =
            std::sqrt(static_cast<double>(vector[0]) * vector[0] + static_cast<double>(vector[1]) * vector[1] +
                      static_cast<double>(vector[2]) * vector[2]);
        if (length == 0)
            return {0, 0, 256};
        r = 256 / length;
    }
    return {RoundToInt(r * vector[0]), RoundToInt(r * vector[1]), RoundToInt(r * vector[2])};
}

Vector3_t GetShadeLight()
{
    const double degree = std::numbers::pi / 180;
    const Vector3_t raw{RoundToInt(std::cos(135 * degree) * std::cos(45 * degree) * 256),
                        RoundToInt(std::cos(45 * degree) * std::sin(135 * degree) * 256),
                        RoundToInt(std::sin(45 * degree) * 256)};
    return NormaliseShadeVector(raw);
}

std::uint8_t ShadeAlpha(const Vector3_t& normal, const Vector3_t& light)
{
    const auto n = NormaliseShadeVector(normal);
    std::int32_t d = ((light[2] * n[2]) >> 8) + ((light[1] * n[1]) >> 8) + ((light[0] * n[0]) >> 8);
    d = std::clamp(d, -256, 256);
    return static_cast<std::uint8_t>(48 - ((d * 48) >> 8));
}

std::int32_t ShadeVerticalDivisor(std::int32_t levelBits)
{
    return 2 * (((13 - levelBits) * 1536) / 11 + 1536) + 256;
}

DemShader_t::DemShader_t(int samplingMode) : samplingMode_(samplingMode)
{
    glo::Assert(samplingMode >= 0 && samplingMode <= 4);
    cellWidth_ = samplingMode == 2 || samplingMode == 4 ? 2 : 1;
    cellHeight_ = samplingMode == 3 || samplingMode == 4 ? 2 : 1;
}

void DemShader_t::Resize(float width, float height, double scale)
{
    // The sizes are compared as the whole pixels that the image has, not as the floats asked for: an image cannot
    // take a fraction of a pixel, so a size that differs by a fraction alone, or is under one pixel, keeps it.
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w > 0 && h > 0 && (w != image_.GetWidth() || h != image_.GetHeight())) {
        image_.Create(w, h);
        image_.Fill(gdi::Transparent);
    }
    if (samplingMode_ == 0)
        cellWidth_ = cellHeight_ = scale > 20000 ? 2 : 1;
}

void DemShader_t::Shade(const gdi::RectF& rect, const geo::Box_t& box, std::int32_t levelBits, const DemQuery_t& query,
                        const glo::Optional_t<geo::ScreenRegion_t>& clip)
{
    // Without an image there is nowhere to shade, and an empty box holds no ground: both leave the last shading.
    if (rect.width <= SmallestSize || rect.height <= SmallestSize || image_.IsEmpty() || box.IsEmpty())
        return;
    image_.Fill(gdi::Transparent);
    originX_ = static_cast<int>(rect.x);
    originY_ = static_cast<int>(rect.y);
    const auto columns = static_cast<std::int32_t>(std::ceil(rect.width / static_cast<float>(cellWidth_)));
    const auto rows = static_cast<std::int32_t>(std::ceil(rect.height / static_cast<float>(cellHeight_)));
    divisor_ = ShadeVerticalDivisor(levelBits);
    light_ = GetShadeLight();
    clip_ = clip;
    query(box, columns, rows, [this](const DemBand_t& band) { WriteBand(band); });
}

void DemShader_t::WriteBand(const DemBand_t& band)
{
    const auto z = static_cast<std::int32_t>(band.spacing * 256 / divisor_);
    const auto count =
        static_cast<std::size_t>(std::max(band.columns, 0)) * static_cast<std::size_t>(std::max(band.rows, 0));
    // A band with fewer samples than its rows and columns come to is dropped whole, rather than read past its end.
    if (band.samples.size() < count * 3)
        return;
    for (std::int32_t row = 0; row < band.rows; ++row)
        for (std::int32_t column = 0; column < band.columns; ++column) {
            const auto at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(band.columns) +
                             static_cast<std::size_t>(column)) *
                            3;
            const auto u = band.samples[at];
            const auto v = band.samples[at + 1];
            if (u == NoDemData || v == NoDemData)
                continue;
            const auto alpha = ShadeAlpha({-u, v, z}, light_);
            const int x0 = (band.firstColumn + column) * cellWidth_ + originX_;
            const int y0 = (band.firstRow + row) * cellHeight_ + originY_;
            for (int y = std::max(y0, 0); y < std::min(y0 + cellHeight_, image_.GetHeight()); ++y)
                for (int x = std::max(x0, 0); x < std::min(x0 + cellWidth_, image_.GetWidth()); ++x) {
                    // A pixel belongs to the region by its centre: a region counts its right and lower edges as
                    // inside, and tested at its corner a pixel would fall one column and one row off the map's
                    // outline, which leaves its first row and column unshaded and shades one past its last.
                    if (clip_ && !clip_->Contains({static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F}))
                        continue;
                    image_.PixelAt(x, y) = std::uint32_t{alpha} << 24;
                }
        }
}

} // namespace map
