/*
 * Draws draped polylines with OpenGL in layers, from the outline at the bottom to the point marks
 * on top. `DrawPolylineMeshes` passes each mesh to `DrawPolylineMeshInColor`, which turns a store
 * colour number into line and outline colours and calls `DrawPolylineMesh` for the drawing. With
 * the depth test off, the order of the calls alone decides what covers what.
 */
#include "ogl_map/PolylineDrawing.h"

#include "map/UserTrack.h"
#include "ogl/Color.h"
#include "ogl/Exception.h"
#include "ogl/Guards.h"
#include "ogl_map/PolylineMesh.h"
#include "zgb_color/Color.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace ogl {
namespace {

// Marks are drawn only on lines wider than this, and the outline is this much wider than the line.
constexpr float MarkedLineWidth = 2;
constexpr float OutlineExtra = 4;
constexpr float RingExtra = 2;
constexpr int ThinColorIndex = 17;
constexpr int HighlightlessAlpha = 150;
constexpr int DotAlpha = 100;

} // namespace

void DrawPolylineMesh(double pixelSize, const PolylineMesh_t& mesh, bool highlighted, gdi::Color color,
                      gdi::Color outline, PointMarks_t marks, float extraWidth, bool thin)
{
    std::array<GLfloat, 2> range{};
    glGetFloatv(GL_LINE_WIDTH_RANGE, range.data());
    CheckGlError();
    const Mesh_t& line = mesh.GetLineMesh();
    const Mesh_t& points = mesh.GetPointMesh();
    // An empty mesh returns before any drawing state is touched.
    if (line.GetVertexCount() == 0)
        return;

    const float base = map::UserDataLineWidth(pixelSize);
    // Room is kept for the outline within the widest line the context offers: with a limit of 10,
    // a base of 5 and 3 extra, the line gets 6 and its outline 10.
    const float width = std::min(extraWidth + base, range[1] - OutlineExtra);
    // Cut to a whole number, at least 1: a width of 5.7 gives points of 4.
    const auto pointSize = std::max(1.0F, static_cast<float>(static_cast<int>(width - 1)));
    const bool showPoints = base > MarkedLineWidth && marks != PointMarks_t::None;
    // Declared outside the condition so that smoothing lasts until the points at the end are
    // drawn.
    GuardHolder_t smooth;
    if (showPoints)
        smooth = glo::MakeAuto<GlEnable_t>(GL_POINT_SMOOTH);
    const GlEnable_t blend(GL_BLEND);
    const GlEnable_t alphaTest(GL_ALPHA_TEST);
    const GlDisable_t depthTest(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Drops fully transparent fragments. Unlike the three switches held by guards, this setting,
    // the blend function and the widths stay in the context after the call.
    glAlphaFunc(GL_GREATER, 0);
    glMatrixMode(GL_MODELVIEW);
    glPolygonMode(GL_FRONT, GL_FILL);

    if (highlighted) {
        glLineWidth(width + OutlineExtra);
        SetColor(outline);
        line.Draw(GL_LINE_STRIP);
        if (showPoints) {
            // For a base of 5 and no extra, highlighted rings stack three discs: 11 in the outline
            // colour, 7 in the line's colour, and 5 in the outline colour again.
            glPointSize(marks == PointMarks_t::Rings ? extraWidth + base + OutlineExtra + RingExtra
                                                     : pointSize + OutlineExtra);
            points.Draw(GL_POINTS);
        }
        SetColor(color);
    } else {
        SetColorWithAlpha(color, HighlightlessAlpha);
    }

    // Thinness narrows the coloured line alone; the outline below and the points keep the sizes
    // worked out above.
    glLineWidth(thin ? 1.0F : width);
    line.Draw(GL_LINE_STRIP);

    if (showPoints) {
        if (marks == PointMarks_t::Rings) {
            glPointSize(extraWidth + base + RingExtra);
        } else {
            // Dots lie over a line that is itself translucent, so they take a lower alpha than the
            // line's 150.
            if (!highlighted)
                SetColorWithAlpha(color, DotAlpha);
            glPointSize(pointSize);
        }
        points.Draw(GL_POINTS);
        if (marks == PointMarks_t::Rings) {
            SetColor(outline);
            glPointSize(base);
            points.Draw(GL_POINTS);
        }
    }
}

void DrawPolylineMeshInColor(double pixelSize, const PolylineMesh_t& mesh, bool highlighted, int colorIndex,
                             PointMarks_t marks, float extraWidth)
{
    // The store's table holds 0x00BBGGRR, as the map draws it.
    const std::uint32_t colorRef = zgb::GetColorRef(static_cast<zgb::Color_t>(colorIndex));
    // The lowest byte is red: 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
    const auto color =
        gdi::Color::FromArgb(gdi::Color::Opaque, static_cast<std::uint8_t>(colorRef),
                             static_cast<std::uint8_t>(colorRef >> 8), static_cast<std::uint8_t>(colorRef >> 16));
    DrawPolylineMesh(pixelSize, mesh, highlighted, color, OutlineColor(colorIndex), marks, extraWidth,
                     colorIndex == ThinColorIndex);
}

void DrawPolylineMeshes(double pixelSize, const std::vector<PolylineMesh_t>& meshes, bool highlighted, int colorIndex,
                        PointMarks_t marks, float extraWidth)
{
    for (const PolylineMesh_t& mesh : meshes)
        DrawPolylineMeshInColor(pixelSize, mesh, highlighted, colorIndex, marks, extraWidth);
}

} // namespace ogl
