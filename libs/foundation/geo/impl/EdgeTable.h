#pragma once

#include "geo/Polygon.h"

#include <deque>
#include <map>
#include <vector>

namespace geo::impl {

/// A set of the two polygons that take part in a clip, one bit each.
using Operands_t = unsigned;
inline constexpr Operands_t ClipOperand = 1;
inline constexpr Operands_t SubjectOperand = 2;
inline constexpr Operands_t BothOperands = ClipOperand | SubjectOperand;

/// An edge that is not horizontal, pointing upward.
struct Edge_t {
    Vertex_t bottom;
    Vertex_t top;
    /// The change of x for each unit of y.
    double slope = 0;
    Operands_t operand = 0;
    /// The edge that carries on upward from the top; none at a local maximum.
    const Edge_t* successor = nullptr;
};

/// The contours cut into bounds: runs of edges that climb from a local minimum to a local maximum.
class EdgeTable_t {
public:
    void AddContour(const Contour_t& contour, Operands_t operand);

    /// The first edge of each bound that starts at this height.
    const std::vector<const Edge_t*>& GetBoundsAt(double y) const;
    /// The height of every vertex, ascending and each once.
    std::vector<double> GetScanLines() const;

private:
    void AddBounds(const std::vector<Vertex_t>& ring, Operands_t operand, bool forward);

    std::deque<Edge_t> edges_;
    std::map<double, std::vector<const Edge_t*>> localMinima_;
    std::vector<double> heights_;
};

} // namespace geo::impl
