#pragma once

#include "geo/Polyline.h"
#include "geo/Vector.h"

namespace geo {

/// A polyline that thins what is added: each position lies at least the threshold from the one before it, except
/// the last, which is always the newest.
class FilteredPolyline_t : public Polyline_t {
public:
    explicit FilteredPolyline_t(double thresholdMetres) : threshold_{thresholdMetres} {}

    void Add(const Position_t& position) override;

private:
    double threshold_;
    /// The last position but one, with its unit vector: it stays the same while points are being dropped.
    Position_t reference_;
    Vector_t referenceVector_ = reference_.ToVector();
};

} // namespace geo
