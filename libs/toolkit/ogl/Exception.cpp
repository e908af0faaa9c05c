/*
 * Turns an error code held by OpenGL into an exception.
 */
#include "ogl/Exception.h"

#include <string>

namespace ogl {

OpenglError_t::OpenglError_t(GLenum code, std::source_location where)
    : Exception_t(L"OpenGL error code: " + std::to_wstring(code), where), code_(code)
{
}

void CheckGlError(std::source_location where)
{
    // glGetError resets the flag it returns, so a second call won't report it again.
    if (const GLenum code = glGetError(); code != GL_NO_ERROR)
        throw OpenglError_t(code, where);
}

} // namespace ogl
