#pragma once

#include "glo/win/Rect.h"

namespace win {

/// The rectangle that holds every screen, in the coordinates that windows are placed in. All zero without a screen.
Rect_t GetVirtualScreenRect();

} // namespace win
