#pragma once

#include "gdi/DibSection.h"

namespace gdi {

/// The size itself when it fits the box. Otherwise a size of the same shape in whole pixels, no side below 1, with the
/// box's width for a wide image and the box's height for any other; the other side may still stick out. A side cut
/// to 0, as a long thin picture would have, would leave an empty cell and an image that holds no pixel.
SizeF FitSize(const SizeF& size, const SizeF& box);

/// Resamples the image to its FitSize.
void ShrinkToFit(DibSection_t& image, const SizeF& box);

/// A transparent cell with the image in its middle at its FitSize; an image of the cell's size is the cell itself.
DibSection_t MakeCell(const DibSection_t& image, int cellWidth, int cellHeight);

} // namespace gdi
