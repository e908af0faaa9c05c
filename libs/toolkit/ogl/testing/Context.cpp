/*
 * Makes an off-screen OpenGL context through EGL for tests and reads single pixels back from it.
 * The constructor goes through display, API, configuration, context and buffer in that order,
 * since each step needs the one before, and throws at the first that fails. The destructor
 * detaches the context from the thread before it destroys the buffer and the context. Reading a
 * pixel turns OpenGL's bottom-up rows and RGBA bytes into the top-down, 0xAARRGGBB form the tests
 * compare with.
 */
#include "ogl/testing/Context.h"

#include "glo/Exception.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <array>

namespace ogl::testing {
namespace {

EGLDisplay OpenDisplay()
{
    // This is an extension function, so its address has to be asked for at run time and may be
    // missing.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        throw glo::Exception_t(L"EGL cannot open a platform display");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        throw glo::Exception_t(L"EGL has no surfaceless display");
    return display;
}

} // namespace

Context_t::Context_t(int width, int height) : width_(width), height_(height)
{
    EGLDisplay display = OpenDisplay();
    display_ = display;
    // Selects the API that eglCreateContext uses on this thread. It must come first, because EGL's
    // default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API))
        throw glo::Exception_t(L"EGL offers no desktop OpenGL");
    // Six pairs of name and value and the closing EGL_NONE make 13 entries. Eight bits per channel
    // let colours be read back exactly as drawn.
    const std::array<EGLint, 13> configAttributes{EGL_SURFACE_TYPE,
                                                  EGL_PBUFFER_BIT,
                                                  EGL_RENDERABLE_TYPE,
                                                  EGL_OPENGL_BIT,
                                                  EGL_RED_SIZE,
                                                  8,
                                                  EGL_GREEN_SIZE,
                                                  8,
                                                  EGL_BLUE_SIZE,
                                                  8,
                                                  EGL_ALPHA_SIZE,
                                                  8,
                                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A search that matches nothing still succeeds and reports a count of 0, so both results are
    // checked.
    if (!eglChooseConfig(display, configAttributes.data(), &config, 1, &count) || count == 0)
        throw glo::Exception_t(L"EGL has no configuration for an off-screen buffer");
    // The tests use matrix stacks, client arrays and glColor, which a core profile does not have.
    const std::array<EGLint, 3> contextAttributes{EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes.data());
    if (context_ == EGL_NO_CONTEXT)
        throw glo::Exception_t(L"EGL cannot make a compatibility context");
    const std::array<EGLint, 5> surfaceAttributes{EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes.data());
    if (surface_ == EGL_NO_SURFACE || !eglMakeCurrent(display, surface_, surface_, context_))
        throw glo::Exception_t(L"EGL cannot make the context current");
    glViewport(0, 0, width, height);
}

Context_t::~Context_t()
{
    // A context that is still current is not destroyed at once but only marked for it, so it is
    // released from the thread first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display_, surface_);
    if (context_)
        eglDestroyContext(display_, context_);
}

std::uint32_t Context_t::ReadPixel(int x, int y) const
{
    std::array<GLubyte, 4> rgba{};
    // OpenGL counts rows from the bottom: with a height of 64, y = 0 reads row 63.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The bytes are widened before shifting, since 255 shifted by 24 does not fit a signed int.
    // Opaque red, 255, 0, 0, 255, becomes 0xFFFF0000.
    return std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
}

} // namespace ogl::testing
