#pragma once

#include "gdi_intf/PointBuffer.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Optional.h"

#include <vector>

namespace gdi {

/// Where a balloon goes.
struct Callout_t {
    PointF anchor;
    RectF box;
    PointF textTopLeft;
    double direction = 0; ///< from the box to the anchor, in radians clockwise from the x axis
};

/// Goes clockwise round the anchor, from above and to the left of it, to the first place for the text that is strictly
/// within `bounds` and overlaps nothing `occupied`.
glo::Optional_t<Callout_t> PlaceCallout(const PointF& anchor, const SizeF& textSize, const RectF& bounds,
                                        const std::vector<RectF>& occupied);

/// The box with rounded corners and a pointer toward the anchor, as one clockwise polygon.
PointBuffer_t MakeCalloutOutline(const Callout_t& callout, const CalloutStyle_t& style, float cornerRadius);

} // namespace gdi
