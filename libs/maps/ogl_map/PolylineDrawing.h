#pragma once

#include "gdi_intf/Color.h"

#include <vector>

namespace ogl {

class PolylineMesh_t;

/// How the polyline's own points are marked: not at all, as dots of the line's colour, or as rings of the line's
/// colour around dots of the outline colour. Marks show only on lines wider than 2 pixels.
enum class PointMarks_t : int { None = 0, Dots = 1, Rings = 2 };

/// Highlighted sections of routes and tracks.
inline constexpr gdi::Color SectionColor{0xE1FF9000};
inline constexpr gdi::Color SectionOutline{0xFF000000};

/// Draws a draped polyline over everything before it, without depth test, on the current context: as wide as 100
/// metres at the pixel size (map units per pixel), 1 to 5 pixels, plus `extraWidth`; translucent unless
/// highlighted, when a line 4 pixels wider in the outline colour goes under it. `thin` draws the line 1 pixel wide.
/// Throws `OpenglError_t`.
void DrawPolylineMesh(double pixelSize, const PolylineMesh_t& mesh, bool highlighted, gdi::Color color,
                      gdi::Color outline, PointMarks_t marks, float extraWidth, bool thin);
/// In the colour of a GPS data store colour number with its outline colour; number 17 draws thin.
void DrawPolylineMeshInColor(double pixelSize, const PolylineMesh_t& mesh, bool highlighted, int colorIndex,
                             PointMarks_t marks, float extraWidth);
void DrawPolylineMeshes(double pixelSize, const std::vector<PolylineMesh_t>& meshes, bool highlighted, int colorIndex,
                        PointMarks_t marks, float extraWidth);

} // namespace ogl
