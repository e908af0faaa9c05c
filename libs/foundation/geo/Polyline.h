#pragma once

#include "geo/Circle.h"
#include "geo/Position.h"
#include "geo/PositionWithAlt.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace geo {

/// Positions in order. It reads like a standard container; a derived class decides what `Add` keeps.
class Polyline_t {
public:
    using const_iterator = std::vector<Position_t>::const_iterator;

    Polyline_t() = default;
    explicit Polyline_t(std::vector<Position_t> positions) : positions_{std::move(positions)} {}
    /// Drops the altitudes.
    explicit Polyline_t(std::span<const PositionWithAlt_t> positions);
    /// An arc of `count` points (at least two), clockwise from one bearing to the other: the whole circle when the
    /// two are equal, and nothing when the radius is 0.
    Polyline_t(const Circle_t& circle, int count, double startBearing, double endBearing);

    Polyline_t(const Polyline_t&) = default;
    Polyline_t(Polyline_t&&) = default;
    Polyline_t& operator=(const Polyline_t&) = default;
    Polyline_t& operator=(Polyline_t&&) = default;
    virtual ~Polyline_t() = default;

    virtual void Add(const Position_t& position) { positions_.push_back(position); }
    /// Passes each position of the other polyline through `Add`.
    void Append(const Polyline_t& other);
    /// Inserts positions of another sequence as they are, bypassing `Add`.
    void InsertRange(const_iterator before, const_iterator first, const_iterator last);
    void Reserve(std::size_t count) { positions_.reserve(count); }
    void Clear() { positions_.clear(); }

    const std::vector<Position_t>& GetPositions() const { return positions_; }
    const_iterator begin() const { return positions_.begin(); }
    const_iterator end() const { return positions_.end(); }
    std::size_t size() const { return positions_.size(); }
    bool empty() const { return positions_.empty(); }
    const Position_t& front() const { return positions_.front(); }
    const Position_t& back() const { return positions_.back(); }
    const Position_t& operator[](std::size_t index) const { return positions_[index]; }

    bool operator==(const Polyline_t&) const = default;

protected:
    void ReplaceLast(const Position_t& position) { positions_.back() = position; }

private:
    std::vector<Position_t> positions_;
};

} // namespace geo
