#pragma once

#include "glo/Optional.h"
#include "ogl/Mesh.h"
#include "ogl/Scene.h"
#include "ogl/Texture.h"

namespace gdi {
class DibSection_t;
}

namespace ogl {

class Scale_t;
struct SceneProjector_t;

/// A plane of the scene, by its normal and a point on it.
struct Plane_t {
    Vector3_t normal;
    Vector3_t point;

    /// Where the line through `from` along `direction` meets the plane; nothing when it runs parallel to it.
    glo::Optional_t<Vector3_t> Intersect(const Vector3_t& from, const Vector3_t& direction) const;
};

/// How far the eye is from the scene point of the view's target.
double TargetDistance(const SceneProjector_t& projector);
/// From this distance on, scene objects count as far: 0.7 of the projector's far distance.
float FarDistance(const SceneProjector_t& projector);

/// A picture at a point of the scene that keeps its size in window pixels at any depth: a map label, a symbol, a
/// direction marker. The picture is painted beforehand; it becomes a texture on a quad at the first `Draw`, on the
/// drawing thread, so a billboard must end where an OpenGL context that knows its texture is current.
class Billboard_t : public Scene_t {
public:
    /// Which point of the picture lies at the position. `Custom` places it at the anchor offset, counted in pixels
    /// right of the picture's left edge and above its bottom edge.
    enum class Anchor_t : int {
        TopLeft = 0,
        BottomLeft = 1,
        Middle = 2,
        TopMiddle = 3,
        BottomMiddle = 4,
        TopRight = 5,
        BottomRight = 6,
        Custom = 7,
    };

    /// No texture yet, and a quad without extent. The view must have a projector (an assertion otherwise).
    Billboard_t(double scaleValue, const Scale_t& view, Anchor_t anchor, bool hidden, const Vector3_t& position,
                const Vector3_t& rotation, const Vector3_t& anchorOffset, bool facesCamera);
    ~Billboard_t() override;

    /// Over the terrain and what was drawn before it, without depth test. Makes the texture first when there is
    /// none; a failure to make it is dropped and tried again at the next draw. Throws `OpenglError_t`.
    void Draw() override;

    /// The quad for the picture's visible size at the anchor, in scene units.
    void BuildGeometry();
    /// The far flag and the size that keeps the picture's pixels at the billboard's depth in the view. A view
    /// straight down keeps the size it had.
    void UpdateScale(const Scale_t& view);
    /// For a new scale value: the size and the quad, the texture as it is.
    void SetScale(const Scale_t& view, double scaleValue);

    bool IsHidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool IsFar() const { return far_; }
    float GetSizeFactor() const { return sizeFactor_; }
    Anchor_t GetAnchor() const { return anchor_; }
    const Texture_t& GetTexture() const { return texture_; }
    const TexturedMesh_t& GetQuad() const { return quad_; }

protected:
    /// Uploads the picture into the texture.
    virtual void CreateTexture() = 0;

    Texture_t& Texture() { return texture_; }

private:
    Texture_t texture_;
    TexturedMesh_t quad_{0, 0, 0};
    double pixelScale_;
    Anchor_t anchor_;
    float sizeFactor_ = 1;
    Vector3_t anchorOffset_;
    bool hidden_;
    bool facesCamera_;
    bool far_ = false;
};

/// The flat arrow that marks the direction of a selected route or track on the ground. The picture belongs to the
/// caller and must outlive the marker.
class ElevationMarker_t : public Billboard_t {
public:
    ElevationMarker_t(double scaleValue, const Scale_t& view, const gdi::DibSection_t& picture, Anchor_t anchor,
                      bool hidden, bool facesCamera, const Vector3_t& position, const Vector3_t& rotation);

    const gdi::DibSection_t& GetPicture() const { return picture_; }

protected:
    void CreateTexture() override;

private:
    const gdi::DibSection_t& picture_;
};

} // namespace ogl
