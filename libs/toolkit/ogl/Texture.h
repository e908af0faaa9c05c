#pragma once

#include "glo/NonCopyable.h"

#include <GL/gl.h>

namespace gdi {
struct BitmapData_t;
}

namespace ogl {

/// The texture of one billboard: a picture of a visible size inside an uploaded image that may be larger. The name
/// belongs to the context in which it was made, which must be current for every call.
class Texture_t : glo::NonCopyable_t {
public:
    Texture_t() = default;
    /// Does not delete the name: that needs the context, which only the owner knows to be current.
    ~Texture_t() = default;

    /// Replaces the texture by the image, read in its own byte order (blue, green, red, alpha) from its own rows,
    /// top row first, without mipmaps. A visible side of 0 or less changes nothing; an image without pixels leaves
    /// no texture. Throws `OpenglError_t`, keeping the name made so far.
    void Upload(const gdi::BitmapData_t& image, int visibleWidth, int visibleHeight);
    /// Makes the texture the one drawn, with these coordinates (two a vertex) and one of the environment modes
    /// GL_MODULATE, GL_DECAL, GL_BLEND or GL_REPLACE. Nothing when there is no texture.
    void Bind(const GLfloat* coordinates, GLenum mode) const;
    void Delete();

    GLuint GetName() const { return name_; }
    int GetVisibleWidth() const { return visibleWidth_; }
    int GetVisibleHeight() const { return visibleHeight_; }
    int GetImageWidth() const { return imageWidth_; }
    int GetImageHeight() const { return imageHeight_; }

private:
    GLuint name_ = 0;
    int visibleWidth_ = 0;
    int visibleHeight_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};

} // namespace ogl
