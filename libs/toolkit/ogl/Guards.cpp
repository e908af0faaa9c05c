/*
 * Each constructor here changes OpenGL state and passes through Check, which throws, while each
 * destructor reverses the change and passes through CheckOnEnd, which only logs. Both read the
 * context's shared error flag, so an error left by earlier calls surfaces there too. Matrix guards
 * of one mode share a stack and must end in reverse order.
 */
#include "ogl/Guards.h"

#include "glo/win/DebugServer.h"
#include "ogl/Exception.h"

#include <array>
#include <string>

namespace ogl {

void Guard_t::Check() const
{
    CheckGlError(where_);
}

bool Guard_t::CheckOnEnd() const noexcept
{
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return true;
    // Building the text can throw, and an exception leaving this noexcept function would end the
    // program.
    try {
        win::DebugServer_t::Log(L"OpenGL error code " + std::to_wstring(code) +
                                L" while restoring the state set at line " + std::to_wstring(where_.line()) + L'\n');
    } catch (...) {
        // The log is a courtesy; the guard ends either way.
    }
    return false;
}

GlEnable_t::GlEnable_t(GLenum capability, std::source_location where) : Guard_t(where), capability_(capability)
{
    glEnable(capability_);
    Check();
}

GlEnable_t::~GlEnable_t()
{
    glDisable(capability_);
    CheckOnEnd();
}

GlDisable_t::GlDisable_t(GLenum capability, std::source_location where) : Guard_t(where), capability_(capability)
{
    glDisable(capability_);
    Check();
}

GlDisable_t::~GlDisable_t()
{
    glEnable(capability_);
    CheckOnEnd();
}

GlClientState_t::GlClientState_t(GLenum array, std::source_location where) : Guard_t(where), array_(array)
{
    glEnableClientState(array_);
    Check();
}

GlClientState_t::~GlClientState_t()
{
    glDisableClientState(array_);
    CheckOnEnd();
}

GlMatrix_t::GlMatrix_t(GLenum mode, std::source_location where) : Guard_t(where), mode_(mode)
{
    glMatrixMode(mode_);
    Check();
    glPushMatrix();
    Check();
}

GlMatrix_t::~GlMatrix_t()
{
    // The pop acts on the current mode's stack, and code run since the push may have chosen
    // another mode.
    glMatrixMode(mode_);
    if (!CheckOnEnd())
        return;
    glPopMatrix();
    CheckOnEnd();
}

// The member matrix_ pushes before this body runs, so its destructor pops even when a check below
// throws.
BillboardHelper_t::BillboardHelper_t(std::source_location where) : Guard_t(where), matrix_(GL_MODELVIEW)
{
    // Column-major: the upper-left 3 x 3 block holds rotation and scale, elements 12 to 14 the translation.
    std::array<GLfloat, 16> matrix{};
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data());
    Check();
    // Elements 0, 5 and 10 become 1 and the other six of the block 0.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            matrix[column * 4 + row] = column == row ? 1.0F : 0.0F;
    }
    glLoadMatrixf(matrix.data());
    Check();
}

} // namespace ogl
