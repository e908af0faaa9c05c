#pragma once

#include "gdi/DibSection.h"
#include "glo/AutoPtr.h"
#include "glo/RefCounter.h"

namespace gdi {

/// A symbol's picture, with what is needed to place things around its visible part. It never changes, so threads may
/// share it. A pixel is visible when its alpha is not 0.
class DynamicImageListItem_t : public glo::ThreadSafeRefCounter_t {
public:
    /// Fails an assertion when there is no image.
    explicit DynamicImageListItem_t(glo::AutoPtr_t<DibSection_t> image);

    const DibSection_t& GetBitmap() const { return *image_; }

    /// From the centre up and to the right, to a spot just clear of the visible pixels.
    PointF GetCornerOffset() const { return cornerOffset_; }
    /// The smallest rectangle that holds all visible pixels; all zero when there are none.
    RectF GetOpaqueBounds() const { return opaqueBounds_; }
    /// The size of the smallest such rectangle that has the centre of the picture.
    SizeF GetCentredOpaqueSize() const;

private:
    glo::AutoPtr_t<DibSection_t> image_;
    PointF cornerOffset_;
    RectF opaqueBounds_;
};

} // namespace gdi
