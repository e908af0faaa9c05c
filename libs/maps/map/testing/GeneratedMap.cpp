/*
 * Answers the tile renderers' map queries from plain lists held in memory. A test fills a map
 * through its chained setters and hands it to a source under a product id; a renderer then asks
 * the source for maps, and the maps for features, labels, images and elevation. Lookups by an
 * unknown id or index return empty values and don't throw. Features are visited in the order they
 * were added.
 */
#include "map/testing/GeneratedMap.h"

#include "geo/Semicircles.h"

namespace map::testing {

namespace {

// Compares the box around the points, not the shape itself. A line from (0, 0) to (10, 10)
// therefore meets a small box near (9, 1), although it passes nowhere near it. A feature without
// points meets nothing.
bool Meets(const geo::Box_t& box, const std::vector<geo::Position_t>& points)
{
    return !points.empty() && box.Intersects(geo::Box_t{std::span<const geo::Position_t>{points}});
}

} // namespace

// Latitude comes first. Half a turn is 2^31 semicircles, so 90 degrees become 1073741824.
geo::Position_t At(double latitude, double longitude)
{
    return geo::Position_t{geo::DegreesToSemicircles(latitude), geo::DegreesToSemicircles(longitude)};
}

GeneratedMap_t& GeneratedMap_t::AddArea(MapFeature_t area)
{
    areas_.push_back(std::move(area));
    return *this;
}

GeneratedMap_t& GeneratedMap_t::AddLine(MapFeature_t line)
{
    lines_.push_back(std::move(line));
    return *this;
}

GeneratedMap_t& GeneratedMap_t::AddPoint(MapPointFeature_t point)
{
    points_.push_back(std::move(point));
    return *this;
}

// An id that is already in use gets the new text in place of the old one. Features refer to the id
// and the text is looked up on request, so a label may be added after its feature.
GeneratedMap_t& GeneratedMap_t::AddLabel(std::uint32_t id, std::wstring text)
{
    labels_[id] = std::move(text);
    return *this;
}

GeneratedMap_t& GeneratedMap_t::AddImage(std::uint32_t index, std::vector<std::uint8_t> bytes)
{
    images_[index] = std::move(bytes);
    return *this;
}

GeneratedMap_t& GeneratedMap_t::SetProductCode(std::uint16_t code)
{
    productCode_ = code;
    return *this;
}

GeneratedMap_t& GeneratedMap_t::SetBounds(const geo::Box_t& bounds)
{
    bounds_ = bounds;
    return *this;
}

GeneratedMap_t& GeneratedMap_t::SetBackgroundKind(std::uint8_t kind)
{
    backgroundKind_ = kind;
    return *this;
}

GeneratedMap_t& GeneratedMap_t::SetDrawnLast(bool last)
{
    drawnLast_ = last;
    return *this;
}

// Setting a slope is also what makes HasDem return true.
GeneratedMap_t& GeneratedMap_t::SetSlope(std::int32_t east, std::int32_t north)
{
    slope_ = std::pair{east, north};
    return *this;
}

// Calls back once, before it returns, with a single band for the whole grid, whatever the box.
// Without a slope, or with a size of 0 or less, it returns false and doesn't call back.
bool GeneratedMap_t::QueryDem(const geo::Box_t& /*box*/, std::int32_t columns, std::int32_t rows,
                              const std::function<void(const DemBand_t&)>& band) const
{
    if (!slope_ || columns <= 0 || rows <= 0)
        return false;
    // Each sample takes three numbers, the east slope, the north slope and 0, so a grid of 2 by 2
    // makes 12.
    std::vector<std::int32_t> samples;
    samples.reserve(3 * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < columns * rows; ++i)
        samples.insert(samples.end(), {slope_->first, slope_->second, 0});
    band(DemBand_t{0, 0, columns, rows, 256, samples});
    return true;
}

std::vector<std::uint8_t> GeneratedMap_t::GetRasterImage(std::uint32_t index) const
{
    const auto found = images_.find(index);
    return found != images_.end() ? found->second : std::vector<std::uint8_t>{};
}

// The type is tested first, which saves working out the bounds of areas that the criteria turn
// down.
void GeneratedMap_t::SearchAreas(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                                 const std::function<void(const MapFeature_t&)>& visit) const
{
    for (const auto& area : areas_)
        if (criteria.Accepts(area.type, area.subtype) && Meets(box, area.points))
            visit(area);
}

void GeneratedMap_t::SearchLines(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                                 const std::function<void(const MapFeature_t&)>& visit) const
{
    for (const auto& line : lines_)
        if (criteria.Accepts(line.type, line.subtype) && Meets(box, line.points))
            visit(line);
}

// A point has no extent, so its own position must lie in the box.
void GeneratedMap_t::SearchPoints(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                                  const std::function<void(const MapPointFeature_t&)>& visit) const
{
    for (const auto& point : points_)
        if (criteria.Accepts(point.point.type, point.point.subtype) && box.Contains(point.position))
            visit(point);
}

// Id 0 gives an empty text too, unless a label was added under it.
std::wstring GeneratedMap_t::FindLabel(std::uint32_t id, bool /*extended*/) const
{
    const auto found = labels_.find(id);
    return found != labels_.end() ? found->second : std::wstring{};
}

std::pair<std::wstring, std::uint32_t> GeneratedMap_t::GetLabelAndId(const LabelPoint_t& point, std::uint32_t) const
{
    return {FindLabel(point.labelId, false), point.labelId};
}

// The order of calls matters: the first map added for a product is the one OpenMaps takes as the
// product's own.
void GeneratedSource_t::Add(std::uint32_t productId, std::shared_ptr<const GeneratedMap_t> map)
{
    products_[productId].push_back(std::move(map));
}

// Replaces the areas set before for this product, where Add appends.
void GeneratedSource_t::SetCoverageAreas(std::uint32_t productId, std::vector<MapFeature_t> areas)
{
    coverage_[productId] = std::move(areas);
}

std::vector<MapFeature_t> GeneratedSource_t::GetCoverageAreas(std::uint32_t productId) const
{
    const auto found = coverage_.find(productId);
    return found != coverage_.end() ? found->second : std::vector<MapFeature_t>{};
}

std::vector<std::shared_ptr<const MapContentIntf_t>>
GeneratedSource_t::OpenMaps(std::uint32_t productId, const geo::Box_t& box, std::uint8_t, bool compose) const
{
    // Counts calls, not maps: a call for an unknown product adds 1 as well. The counter is mutable
    // because this method is const, and atomic so that several threads can count at once.
    ++opens_;
    std::vector<std::shared_ptr<const MapContentIntf_t>> maps;
    const auto found = products_.find(productId);
    if (found == products_.end())
        return maps;
    // The first map is the product's own; of the others, as in an installed product, only those that meet the box.
    for (const auto& map : found->second) {
        // While the result is empty the box is not tested, so the first map is returned even if
        // its bounds miss the box. With maps A, B and C and a box that only C meets, a compose
        // call returns A and C, and a plain one A alone.
        if (!maps.empty() && !map->GetBounds().Intersects(box))
            continue;
        maps.push_back(map);
        if (!compose)
            break;
    }
    return maps;
}

} // namespace map::testing
