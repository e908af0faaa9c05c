#pragma once

#include "geo/Polygon.h"

#include <deque>
#include <list>
#include <vector>

namespace geo::impl {

/// A piece of result contour that is still open and grows at both ends.
struct Chain_t {
    std::list<Vertex_t> vertices;
    bool isHole = false;
    Chain_t* mergedInto = nullptr;
};

enum class ChainEnd_t { Left, Right };

/// Collects the clipper's result. A chain stays valid after it was merged into another, and then stands for that one.
/// Null chains, which rounding can leave behind where many edges meet, are ignored.
class ContourBuilder_t {
public:
    Chain_t* Start(const Vertex_t& vertex);
    void Add(Chain_t* chain, ChainEnd_t end, const Vertex_t& vertex);
    /// Hangs `chain` onto one end of `target`, or closes it when both are the same. A join on the left makes a hole.
    void Merge(Chain_t* chain, Chain_t* target, ChainEnd_t end);

    /// The chains that enclose anything, the most recently started first.
    std::vector<Contour_t> GetContours() const;

private:
    std::deque<Chain_t> chains_;
};

} // namespace geo::impl
