/*
 * Decides at each addition whether the last position stays: if it lies nearer than the threshold
 * to the one before it, the new position takes its place.
 */
#include "geo/FilteredPolyline.h"

namespace geo {

void FilteredPolyline_t::Add(const Position_t& position)
{
    if (size() < 2) {
        Polyline_t::Add(position);
        return;
    }

    // The cached vector is renewed whenever the last position but one is no longer the one it was
    // made from.
    if (const Position_t& kept = (*this)[size() - 2]; kept != reference_) {
        reference_ = kept;
        referenceVector_ = kept.ToVector();
    }

    const Vector_t lastVector = back().ToVector();
    if (EarthRadius * Length(lastVector - referenceVector_) < threshold_) {
        ReplaceLast(position);
        return;
    }
    reference_ = back();
    referenceVector_ = lastVector;
    Polyline_t::Add(position);
}

} // namespace geo
