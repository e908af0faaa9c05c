/*
 * Finds terrain heights by mapping a position to the nearest sample of a row-by-row grid.
 */
#include "ogl/View.h"

#include "glo/Assert.h"

#include <algorithm>
#include <cmath>

namespace ogl {

MapMesh_t::MapMesh_t(const geo::Region_t& covered, const geo::Box_t& gridBox, int columns, std::vector<double> heights)
    : covered_(covered), gridBox_(gridBox), columns_(columns), heights_(std::move(heights))
{
    glo::Assert(columns_ > 0 && heights_.size() % static_cast<std::size_t>(columns_) == 0);
    // Twelve heights in 4 columns give 3 rows.
    rows_ = static_cast<int>(heights_.size() / static_cast<std::size_t>(columns_));
}

double MapMesh_t::GetHeight(const geo::Position_t& position) const
{
    if (heights_.empty() || gridBox_.IsEmpty())
        return 0.0;
    const auto sample = [](double offset, double span, int count) {
        if (count <= 1 || span <= 0)
            return 0;
        // The outer samples lie on the box's edges, leaving count - 1 steps: with 5 samples over a
        // span of 100, offset 30 gives 1.2 and so sample 1.
        return std::clamp(static_cast<int>(std::lround(offset / span * (count - 1))), 0, count - 1);
    };
    // Unsigned subtraction wraps, so a box may cross the 180 degree meridian: from west 2147483548
    // to longitude -2147483548 is 200.
    const double east =
        static_cast<std::uint32_t>(position.GetLongitude()) - static_cast<std::uint32_t>(gridBox_.GetWest());
    const double south = static_cast<double>(gridBox_.GetNorth()) - position.GetLatitude();
    const int column = sample(east, gridBox_.GetWidth(), columns_);
    const int row = sample(south, gridBox_.GetHeight(), rows_);
    return heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(column)];
}

} // namespace ogl
