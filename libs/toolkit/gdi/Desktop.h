#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/Geometry.h"
#include "gdi_intf/LogFont.h"

// What the desktop has to say about drawing, for code that has no window to ask.
//
// There is no holder of the screen's device context: Qt gives the screen's resolution, fonts and colours without
// one, so nothing here is acquired or released, and the one failure such a holder had, no screen to be had, gives
// the usual resolution instead (GetScreenDpi).
namespace gdi {

/// Logical dots per inch of the main screen; 96 when there is no screen.
SizeF GetScreenDpi();

/// The face of the desktop's dialogs, regular, with characters of 8 points.
///
/// The windows do not take their base font from here: Qt's widgets take the desktop's font by themselves, in the
/// face given here but at the size the user chose for the desktop, which a fixed 8 points would override in every
/// dialog.
LogFont_t GetDefaultGuiFont();

/// The desktop's selection colour, half transparent.
Color GetHighlightColor();

} // namespace gdi
