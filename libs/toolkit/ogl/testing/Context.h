#pragma once

#include "glo/NonCopyable.h"

#include <cstdint>

namespace ogl::testing {

/// An OpenGL compatibility context with a frame buffer of its own, made current on the calling thread for as long
/// as it lives: Mesa's software driver through surfaceless EGL, with no display.
class Context_t : glo::NonCopyable_t {
public:
    /// Throws `glo::Exception_t` when no context can be made.
    Context_t(int width = 64, int height = 64);
    ~Context_t();

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    /// The pixel at (x, y) of the frame buffer, y counted from the top, as 0xAARRGGBB.
    std::uint32_t ReadPixel(int x, int y) const;

private:
    int width_;
    int height_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

} // namespace ogl::testing
