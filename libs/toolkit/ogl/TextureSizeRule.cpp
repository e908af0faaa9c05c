#include "ogl/TextureSizeRule.h"

#include "gdi/DibSection.h"

#include <GL/gl.h>

namespace ogl {
namespace {

// Sides that are not powers of two.
constexpr int ProbeWidth = 15;
constexpr int ProbeHeight = 5;

} // namespace

const TextureSizeRule_t& TextureSizeRule_t::Instance()
{
    static const TextureSizeRule_t rule;
    return rule;
}

int TextureSizeRule_t::NextPowerOfTwo(int n)
{
    int side = 1;
    while (side < n)
        side *= 2;
    return side;
}

TextureSizeRule_t::TextureSizeRule_t()
{
    const gdi::DibSection_t probe(ProbeWidth, ProbeHeight);
    GLuint name = 0;
    glGenTextures(1, &name);
    glGetError(); // only clears what an earlier call left
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ProbeWidth, ProbeHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 probe.GetPixels().data());
    needsPowerOfTwo_ = glGetError() == GL_INVALID_VALUE;
    // The probe's texture is deleted and unbound, so that no texture that nothing uses is left in the context, and
    // an error of the clean-up is not left pending for the next check.
    if (name != 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        glGetError();
    }
}

} // namespace ogl
