/*
 * Gathers the map features around a spot from one search object and turns them into features of a
 * common form. The constructor runs all the searches and then the lists stay as they are;
 * GetFeatures converts them group by group through the ToFeature overloads. The conversions are
 * static and need no gathered state, so a single result can be converted by itself.
 */
#include "map/FeatureCandidates.h"

#include "map/StaticCriteria.h"
#include "map/Symbols.h"
#include "map/Tables.h"
#include "mpl/Convert.h"

#include <algorithm>

namespace map {
namespace {

constexpr int FirstRoadClass = 1;
constexpr int LastRoadClass = 11;
/// The class of lines that an intersection keeps: its name is no road's.
constexpr int KeptRoadClass = 7;

std::vector<geo::Position_t> ToPositions(const std::vector<scposn_type>& points)
{
    std::vector<geo::Position_t> positions;
    positions.reserve(points.size());
    for (const auto& point : points)
        positions.push_back(mpl::ToPosition(point));
    return positions;
}

} // namespace

FeatureCandidates_t::FeatureCandidates_t(NearestSearch_t& search, const mpl::Criteria_t& pointCriteria)
{
    fixedPoints_ = search.FindPoints(Type29ACriteria(), {}, MostPoints);
    points_ = search.FindPoints(pointCriteria, {}, MostPoints);
    intersection_ = search.FindIntersection();
    lines_ = search.FindLines(true, WindowQueryCriteria());
    // This must follow both searches, since the line filter depends on whether an intersection was
    // found. Without one the roads stay, as nothing else would name them.
    if (intersection_)
        std::erase_if(lines_, [](const NearestLine_t& line) {
            return IsNamedByIntersection(LineClassTable_t::Instance().GetClass(line.ref.type, line.ref.subtype));
        });
    areas_ = search.FindAreas(mpl::Criteria_t{mpl::Criteria_t::Exclude});
}

bool FeatureCandidates_t::IsNamedByIntersection(int lineClass)
{
    // Class 5 is named by the intersection and its line dropped; class 7, class 0 and class 12 are
    // kept.
    return lineClass >= FirstRoadClass && lineClass <= LastRoadClass && lineClass != KeptRoadClass;
}

std::size_t FeatureCandidates_t::Count() const
{
    // Counts what GetFeatures returns and serves it as the size to reserve, so a new group of
    // candidates has to be added to both.
    return fixedPoints_.size() + points_.size() + lines_.size() + areas_.size() + (intersection_ ? 1 : 0);
}

std::vector<NrstFeature_t> FeatureCandidates_t::GetFeatures() const
{
    std::vector<NrstFeature_t> features;
    features.reserve(Count());
    for (const auto& point : fixedPoints_)
        features.push_back(ToFeature(point));
    for (const auto& point : points_)
        features.push_back(ToFeature(point));
    if (intersection_)
        features.push_back(ToFeature(*intersection_));
    for (const auto& line : lines_)
        features.push_back(ToFeature(line));
    for (const auto& area : areas_)
        features.push_back(ToFeature(area));
    return features;
}

NrstFeature_t FeatureCandidates_t::ToFeature(const NearestPoint_t& point)
{
    NrstFeature_t feature;
    feature.kind = FeatureKind_t::Point;
    feature.name = point.name;
    feature.mapPoint = mpl::ToPosition(point.record.position);
    feature.type = point.record.type;
    feature.subtype = point.record.subtype;
    feature.map = point.ref.map;
    feature.point = point.record;
    // The symbol that the map draws at the point.
    if (point.ref.map) {
        // A symbol of 0 means that none is drawn, and the feature then keeps its initial image
        // fields. The image list is held by pointer and belongs to the shared ImageList_t, not to
        // the feature.
        const auto& images = ImageList_t::Instance();
        if (const auto symbol = images.GetPointSymbol(*point.ref.map, point.record); symbol != 0) {
            feature.imageList = &images.GetSymbols();
            feature.imageIndex = static_cast<int>(symbol);
        }
    }
    return feature;
}

NrstFeature_t FeatureCandidates_t::ToFeature(const NearestIntersection_t& intersection)
{
    NrstFeature_t feature;
    feature.kind = FeatureKind_t::Intersection;
    feature.name = intersection.name;
    feature.mapPoint = intersection.position;
    feature.type = intersection.ref.type;
    feature.subtype = intersection.ref.subtype;
    feature.map = intersection.ref.map;
    return feature;
}

NrstFeature_t FeatureCandidates_t::ToFeature(const NearestLine_t& line)
{
    NrstFeature_t feature;
    // A line on which an address was found becomes an address: it sits at the address's own
    // position instead of the line's, and it carries the box around the whole line as its extent.
    // A line without points gets no extent, as there is nothing to put a box around.
    feature.kind = line.hasAddress ? FeatureKind_t::Address : FeatureKind_t::Line;
    feature.name = line.name;
    feature.mapPoint = line.hasAddress ? line.addressPosition : line.position;
    feature.type = line.ref.type;
    feature.subtype = line.ref.subtype;
    feature.map = line.ref.map;
    feature.record = line.line;
    if (line.hasAddress && !line.line.points.empty())
        feature.extent = geo::Box_t{ToPositions(line.line.points)};
    feature.houseNumbers = line.houseNumbers;
    return feature;
}

NrstFeature_t FeatureCandidates_t::ToFeature(const NearestArea_t& area)
{
    // An area is described by its shape, a single ring of its points, and its mapPoint is left as
    // a new feature has it.
    NrstFeature_t feature;
    feature.kind = FeatureKind_t::Area;
    feature.name = area.name;
    feature.type = area.ref.type;
    feature.subtype = area.ref.subtype;
    feature.map = area.ref.map;
    feature.record = area.area;
    feature.shape = std::vector<std::vector<geo::Position_t>>{ToPositions(area.area.points)};
    return feature;
}

} // namespace map
