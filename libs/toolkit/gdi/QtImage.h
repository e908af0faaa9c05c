#pragma once

#include "gdi/DibSection.h"

#include <QImage>

namespace gdi {

/// The same pixels as a QImage, without a copy: the view must not outlive them. Painting on the view of a
/// changeable image changes that image.
QImage ViewOf(DibSection_t& image);
QImage ViewOf(const DibSection_t& image);
QImage ViewOf(const BitmapData_t& pixels);

/// A copy of an image that is not null, whatever its format.
DibSection_t ToDibSection(const QImage& image);

} // namespace gdi
