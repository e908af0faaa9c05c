/*
 * Passes colours to OpenGL as four bytes, which needs a current context, and picks a contrasting
 * outline by colour number.
 */
#include "ogl/Color.h"

#include "glo/Assert.h"

#include <GL/gl.h>

namespace ogl {
namespace {

constexpr int LastColorIndex = 17;
constexpr gdi::Color LightGrey{0xFFE0E0E0};

} // namespace

void SetColor(gdi::Color color)
{
    glColor4ub(color.Red(), color.Green(), color.Blue(), color.Alpha());
}

void SetColorWithAlpha(gdi::Color color, int alpha)
{
    // The cast keeps the low eight bits, so 256 would turn into 0.
    glColor4ub(color.Red(), color.Green(), color.Blue(), static_cast<GLubyte>(alpha));
}

gdi::Color OutlineColor(int colorIndex)
{
    glo::Assert(colorIndex >= 0 && colorIndex <= LastColorIndex);
    switch (colorIndex) {
    case 0:
    case 9:
    case 17:
        return gdi::White;
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return gdi::Black;
    // Within the asserted range, these are 1 to 7.
    default:
        return LightGrey;
    }
}

} // namespace ogl
