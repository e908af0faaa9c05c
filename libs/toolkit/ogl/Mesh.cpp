#include "ogl/Mesh.h"

#include "ogl/Exception.h"
#include "ogl/Scene.h"

namespace ogl {

Mesh_t& Mesh_t::operator=(const Mesh_t& other)
{
    vertices_ = other.vertices_;
    indexLists_ = other.indexLists_;
    textureCoordinates_.clear();
    return *this;
}

void Mesh_t::Draw(GLenum mode) const
{
    if (indexLists_.empty())
        return;
    // No guard: its end would read and log the error of a draw call, which belongs to the caller.
    glEnableClientState(GL_VERTEX_ARRAY);
    CheckGlError();
    glVertexPointer(3, GL_DOUBLE, 0, vertices_.data());
    for (const IndexList_t& list : indexLists_) {
        if (vertices_.empty() || list.empty())
            continue;
        glDrawElements(mode, static_cast<GLsizei>(list.size()), GL_UNSIGNED_INT, list.data());
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    CheckGlError();
}

void Mesh_t::Clear()
{
    vertices_.clear();
    indexLists_.clear();
}

void Mesh_t::SetQuad(float width, float height, float z)
{
    const float a = width * 0.5F;
    const float b = height * 0.5F;
    // Bottom left, bottom right, top left, top right; the picture's top row is t = 0.
    const Index_t first = AddVertex({-a, -b, z});
    AddVertex({a, -b, z});
    AddVertex({-a, b, z});
    AddVertex({a, b, z});
    textureCoordinates_.insert(textureCoordinates_.end(), {0, 1, 1, 1, 0, 0, 1, 0});
    indexLists_.assign(1, {first + 2, first, first + 3, first + 1});
}

Mesh_t::Index_t Mesh_t::AddVertex(const Vector3_t& point)
{
    vertices_.insert(vertices_.end(), {point.x, point.y, point.z});
    return static_cast<Index_t>(GetVertexCount() - 1);
}

Vector3_t Mesh_t::GetVertex(Index_t number) const
{
    const std::size_t at = std::size_t{number} * 3;
    return {vertices_.at(at), vertices_.at(at + 1), vertices_.at(at + 2)};
}

} // namespace ogl
