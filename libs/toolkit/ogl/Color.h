#pragma once

#include "gdi_intf/Color.h"

namespace ogl {

/// The current colour of the context.
void SetColor(gdi::Color color);
/// The colour with another alpha, 0 to 255.
void SetColorWithAlpha(gdi::Color color, int alpha);

/// The colour that outlines a line of a GPS data store colour, by its number 0 to 17: white around the darkest and
/// the transparent one, light grey around the dark ones, black around the others. A higher number fails an assertion.
gdi::Color OutlineColor(int colorIndex);

} // namespace ogl
