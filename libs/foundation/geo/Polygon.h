#pragma once

#include "glo/Optional.h"

#include <vector>

namespace geo {

struct Vertex_t {
    double x = 0;
    double y = 0;

    bool operator==(const Vertex_t&) const = default;
};

struct PlaneBounds_t {
    Vertex_t minimum;
    Vertex_t maximum;
};

/// A ring of vertices: the last joins the first.
struct Contour_t {
    /// Nothing for a contour without vertices.
    glo::Optional_t<PlaneBounds_t> GetBounds() const;

    std::vector<Vertex_t> vertices;
    bool isHole = false;
};

enum class ClipOperation_t { Difference, Intersection, ExclusiveOr, Union };

/// An area of the plane: any number of outlines and holes, in whatever unit the caller likes.
///
/// The set operations fill by the even-odd rule, accept contours that cross themselves, and drop degenerate ones.
/// Memory that runs out raises `std::bad_alloc` as it does everywhere else, rather than ending the program with the
/// status of a success.
class Polygon_t {
public:
    Polygon_t() = default;
    Polygon_t(const Polygon_t& subject, const Polygon_t& clip, ClipOperation_t operation);

    /// Adds an outline.
    void AddContour(std::vector<Vertex_t> vertices);

    void Unite(const Polygon_t& other) { *this = {*this, other, ClipOperation_t::Union}; }
    void Subtract(const Polygon_t& other) { *this = {*this, other, ClipOperation_t::Difference}; }
    void Intersect(const Polygon_t& other) { *this = {*this, other, ClipOperation_t::Intersection}; }
    void ExclusiveOr(const Polygon_t& other) { *this = {*this, other, ClipOperation_t::ExclusiveOr}; }

    bool IsEmpty() const { return contours_.empty(); }
    const std::vector<Contour_t>& GetContours() const { return contours_; }
    /// Nothing for an empty polygon.
    glo::Optional_t<PlaneBounds_t> GetBounds() const;
    /// Whether both cover the same area, however their contours are laid out.
    bool Equals(const Polygon_t& other) const;
    /// Of a rectangle's edges, those at the greater x and the greater y are inside. A point counts by how many
    /// outlines and holes surround it, not by whether any hole does: an island that a union put into a hole is inside.
    bool Contains(double x, double y) const;

private:
    std::vector<Contour_t> contours_;
};

} // namespace geo
