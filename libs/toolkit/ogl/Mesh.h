#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace ogl {

struct Vector3_t;

/// The geometry of a scene object, kept in client memory and drawn from there with client-side arrays: vertices,
/// runs of vertex numbers that are each drawn as one primitive (a strip, a line strip, a set of points), and for a
/// textured object two texture coordinates a vertex. Vertex numbers are 32 bits wide, so a long line never wraps
/// onto its own start.
class Mesh_t {
public:
    using Index_t = std::uint32_t;
    using IndexList_t = std::vector<Index_t>;

    Mesh_t() = default;
    /// A copy has the vertices and index lists, and no texture coordinates.
    Mesh_t(const Mesh_t& other) : vertices_(other.vertices_), indexLists_(other.indexLists_) {}
    Mesh_t& operator=(const Mesh_t& other);
    Mesh_t(Mesh_t&&) noexcept = default;
    Mesh_t& operator=(Mesh_t&&) noexcept = default;
    virtual ~Mesh_t() = default;

    /// Draws each index list in order in that mode, on the current context. Nothing at all when there is no list.
    /// Throws `OpenglError_t`.
    void Draw(GLenum mode) const;

    /// Empties the vertices and index lists; the texture coordinates stay.
    void Clear();
    /// Appends a quad centred on the origin at height z, its texture coordinates, and makes its strip the only
    /// index list. The strip runs through the four vertices just appended, 2, 0, 3, 1 on an empty mesh, so that a
    /// mesh that held vertices before draws the new quad and not the first four of the old ones.
    void SetQuad(float width, float height, float z);

    /// Appends a vertex and returns its number.
    Index_t AddVertex(const Vector3_t& point);
    Vector3_t GetVertex(Index_t number) const;
    std::size_t GetVertexCount() const { return vertices_.size() / 3; }

    /// x, y and z of each vertex.
    std::vector<double>& GetVertices() { return vertices_; }
    const std::vector<double>& GetVertices() const { return vertices_; }
    std::vector<IndexList_t>& GetIndexLists() { return indexLists_; }
    const std::vector<IndexList_t>& GetIndexLists() const { return indexLists_; }
    /// s and t of each vertex.
    std::vector<float>& GetTextureCoordinates() { return textureCoordinates_; }
    const std::vector<float>& GetTextureCoordinates() const { return textureCoordinates_; }

private:
    std::vector<double> vertices_;
    std::vector<IndexList_t> indexLists_;
    std::vector<float> textureCoordinates_;
};

/// A mesh that starts as a textured quad. It carries no coordinate lists beyond the mesh's own: further ones would
/// stay empty, since nothing fills or reads them.
class TexturedMesh_t : public Mesh_t {
public:
    TexturedMesh_t(float width, float height, float z) { SetQuad(width, height, z); }
};

} // namespace ogl
