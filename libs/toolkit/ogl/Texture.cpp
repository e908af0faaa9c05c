/*
 * Upload replaces the texture name and fills its image, Bind selects it for the next draw, and
 * Delete frees it. A name of 0 means no texture and turns Bind and Delete into no-ops.
 */
#include "ogl/Texture.h"

#include "gdi/DibSection.h"
#include "glo/Assert.h"
#include "ogl/Exception.h"

namespace ogl {

void Texture_t::Upload(const gdi::BitmapData_t& image, int visibleWidth, int visibleHeight)
{
    if (visibleWidth <= 0 || visibleHeight <= 0)
        return;
    visibleWidth_ = visibleWidth;
    visibleHeight_ = visibleHeight;
    Delete();
    if (image.width == 0 || image.height == 0)
        return;

    glGenTextures(1, &name_);
    CheckGlError();
    glBindTexture(GL_TEXTURE_2D, name_);
    CheckGlError();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.stride);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 image.scan0);
    // Unpack settings belong to the context, so a row length left here would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    CheckGlError();
    imageWidth_ = image.width;
    imageHeight_ = image.height;
}

void Texture_t::Bind(const GLfloat* coordinates, GLenum mode) const
{
    if (name_ == 0)
        return;
    // OpenGL keeps only this pointer, so the coordinates must stay alive until the draw call has
    // read them.
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glo::Assert(mode == GL_MODULATE || mode == GL_DECAL || mode == GL_BLEND || mode == GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and not applied.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(mode));
}

void Texture_t::Delete()
{
    if (name_ == 0)
        return;
    glDeleteTextures(1, &name_);
    name_ = 0;
}

} // namespace ogl
