#pragma once

#include "map/Nearest.h"
#include "map/NrstFeature.h"

#include <vector>

namespace map {

/// What lies under a spot where the user clicked, gathered by the map window from one search: the points of the
/// fixed point criteria, the points of the caller's criteria, the nearest intersection, the lines (without roads
/// where an intersection was found, since it names them) and the area on top. Every list of candidates keeps this
/// order.
class FeatureCandidates_t {
public:
    static constexpr std::uint16_t MostPoints = 25;

    /// Runs the searches. Throws what the map engine throws.
    FeatureCandidates_t(NearestSearch_t& search, const mpl::Criteria_t& pointCriteria);

    std::size_t Count() const;
    /// In the order above.
    std::vector<NrstFeature_t> GetFeatures() const;

    const std::vector<NearestPoint_t>& GetFixedPoints() const { return fixedPoints_; }
    const std::vector<NearestPoint_t>& GetPoints() const { return points_; }
    const glo::Optional_t<NearestIntersection_t>& GetIntersection() const { return intersection_; }
    const std::vector<NearestLine_t>& GetLines() const { return lines_; }
    const std::vector<NearestArea_t>& GetAreas() const { return areas_; }

    /// Whether a line of the class is named by the intersection: the road classes 1 to 11, except 7.
    static bool IsNamedByIntersection(int lineClass);

    /// A point carries the symbol that the map draws for it, when it has one. Throws as the lookup of a product's
    /// symbols does.
    static NrstFeature_t ToFeature(const NearestPoint_t& point);
    static NrstFeature_t ToFeature(const NearestIntersection_t& intersection);
    static NrstFeature_t ToFeature(const NearestLine_t& line);
    static NrstFeature_t ToFeature(const NearestArea_t& area);

private:
    std::vector<NearestPoint_t> fixedPoints_;
    std::vector<NearestPoint_t> points_;
    glo::Optional_t<NearestIntersection_t> intersection_;
    std::vector<NearestLine_t> lines_;
    std::vector<NearestArea_t> areas_;
};

} // namespace map
