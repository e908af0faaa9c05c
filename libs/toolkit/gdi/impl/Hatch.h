#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/RenderIntf.h"

namespace gdi {

/// The 8 x 8 tile of a hatch. Fails an assertion for a value that is no HatchKind.
DibSection_t MakeHatchTile(HatchKind kind, Color fore, Color back);

/// An 8 x 8 tile of diamond outlines that meet at their tips.
DibSection_t MakeDiamondTile(Color fore, Color back);

} // namespace gdi
