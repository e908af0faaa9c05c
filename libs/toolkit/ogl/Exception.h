#pragma once

#include "glo/Exception.h"

#include <GL/gl.h>

#include <source_location>
#include <string_view>

// The failures of three-dimensional drawing.
namespace ogl {

/// The root of the library's failures.
class Exception_t : public glo::Exception_t {
public:
    explicit Exception_t(std::source_location where = std::source_location::current()) : glo::Exception_t(where) {}
    explicit Exception_t(std::wstring_view message, std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where)
    {
    }
};

/// OpenGL reported an error: the message is "OpenGL error code: " and the code in decimal, and the place is that
/// of the code that made the call.
class OpenglError_t : public Exception_t {
public:
    explicit OpenglError_t(GLenum code, std::source_location where = std::source_location::current());

    GLenum GetCode() const { return code_; }

private:
    GLenum code_;
};

/// A label task stopped because its worker was asked to cancel.
GLO_EXCEPTION(LabelsAborted_t, Exception_t);

/// A task that builds the GPS data store's objects stopped because its worker was asked to cancel.
GLO_EXCEPTION(ZgbRenderAborted_t, Exception_t);

/// Throws `OpenglError_t` for the place given when OpenGL holds an error. Every call into OpenGL is followed by one.
void CheckGlError(std::source_location where = std::source_location::current());

} // namespace ogl
