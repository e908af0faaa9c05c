#include "ogl/Billboard.h"

#include "gdi/DibSection.h"
#include "ogl/Guards.h"
#include "ogl/RenderContext.h"
#include "ogl/TextureSizeRule.h"
#include "ogl/View.h"

#include <GL/gl.h>

#include <array>

namespace ogl {
namespace {

// The quad is a little smaller than the picture's pixels at the reference distance.
constexpr double QuadScale = 0.8;
// Depth is measured against this share of the target's distance when the eye looks at the billboard at a slant.
constexpr double SlantReference = 0.8;
constexpr float FarShare = 0.7F;

struct Corner_t {
    float x;
    float y;
};

// Bottom left, bottom right, top left, top right, in picture pixels with y up; empty for an unknown anchor.
glo::Optional_t<std::array<Corner_t, 4>> Corners(Billboard_t::Anchor_t anchor, int w, int h, const Vector3_t& offset)
{
    using enum Billboard_t::Anchor_t;
    const auto box = [](int left, int bottom, int right, int top) {
        const auto fx = [](int v) { return static_cast<float>(v); };
        return std::array<Corner_t, 4>{Corner_t{fx(left), fx(bottom)}, Corner_t{fx(right), fx(bottom)},
                                       Corner_t{fx(left), fx(top)}, Corner_t{fx(right), fx(top)}};
    };
    const int hw = w / 2;
    const int hh = h / 2;
    switch (anchor) {
    case TopLeft:
        return box(0, -h, w, 0);
    case BottomLeft:
        return box(0, 0, w, h);
    case Middle:
        return box(-hw, -hh, hw, hh);
    case TopMiddle:
        return box(-hw, -h, hw, 0);
    case BottomMiddle:
        return box(-hw, 0, hw, h);
    case TopRight:
        return box(-w, -h, 0, 0);
    case BottomRight:
        return box(-w, 0, 0, h);
    case Custom: {
        const auto ax = static_cast<float>(offset.x);
        const auto ay = static_cast<float>(offset.y);
        const auto fw = static_cast<float>(w);
        const auto fh = static_cast<float>(h);
        return std::array<Corner_t, 4>{Corner_t{-ax, -ay}, Corner_t{fw - ax, -ay}, Corner_t{-ax, fh - ay},
                                       Corner_t{fw - ax, fh - ay}};
    }
    }
    return {};
}

} // namespace

glo::Optional_t<Vector3_t> Plane_t::Intersect(const Vector3_t& from, const Vector3_t& direction) const
{
    const double along = Dot(normal, direction);
    if (along == 0)
        return {};
    const double t = (Dot(normal, point) - Dot(normal, from)) / along;
    return from + direction * t;
}

double TargetDistance(const SceneProjector_t& projector)
{
    const Vector3_t target{projector.target.GetLongitude() * projector.xFactor,
                           projector.target.GetLatitude() * projector.yFactor,
                           projector.GetTerrainHeight(projector.target)};
    return Distance(projector.eye, target);
}

float FarDistance(const SceneProjector_t& projector)
{
    return static_cast<float>(projector.farDistance) * FarShare;
}

Billboard_t::Billboard_t(double scaleValue, const Scale_t& view, Anchor_t anchor, bool hidden,
                         const Vector3_t& position, const Vector3_t& rotation, const Vector3_t& anchorOffset,
                         bool facesCamera)
    : Scene_t(position, rotation),
      pixelScale_(scaleValue * PixelScaleFactor),
      anchor_(anchor),
      anchorOffset_(anchorOffset),
      hidden_(hidden),
      facesCamera_(facesCamera)
{
    UpdateScale(view);
}

Billboard_t::~Billboard_t()
{
    texture_.Delete();
}

void Billboard_t::Draw()
{
    if (quad_.GetVertexCount() == 0 || hidden_)
        return;
    glPolygonMode(GL_FRONT, GL_FILL);
    const GlMatrix_t matrix(GL_MODELVIEW);
    const Vector3_t& position = GetPosition();
    glTranslated(position.x, position.y, position.z);
    GuardHolder_t facing;
    if (facesCamera_) {
        facing = glo::MakeAuto<BillboardHelper_t>();
    } else {
        const Vector3_t& rotation = GetRotation();
        glRotated(rotation.x, 1, 0, 0);
        glRotated(rotation.y, 0, 1, 0);
        glRotated(rotation.z, 0, 0, 1);
    }
    glScalef(sizeFactor_, sizeFactor_, sizeFactor_);

    if (texture_.GetName() == 0) {
        try {
            CreateTexture();
            BuildGeometry();
        } catch (...) {
            // Drawn as it is, and tried again next time.
        }
    }

    GuardHolder_t texturing;
    GuardHolder_t coordinates;
    if (texture_.GetName() != 0 && !quad_.GetTextureCoordinates().empty()) {
        texturing = glo::MakeAuto<GlEnable_t>(GL_TEXTURE_2D);
        coordinates = glo::MakeAuto<GlClientState_t>(GL_TEXTURE_COORD_ARRAY);
        texture_.Bind(quad_.GetTextureCoordinates().data(), GL_REPLACE);
    }
    const GlEnable_t blend(GL_BLEND);
    const GlEnable_t alphaTest(GL_ALPHA_TEST);
    const GlDisable_t depthTest(GL_DEPTH_TEST);
    if (far_)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quad_.Draw(GL_TRIANGLE_STRIP);
}

void Billboard_t::BuildGeometry()
{
    quad_.Clear();
    quad_.GetTextureCoordinates().clear();
    const int w = texture_.GetVisibleWidth();
    const int h = texture_.GetVisibleHeight();
    const double s = pixelScale_ * QuadScale;
    const auto corners = Corners(anchor_, w, h, anchorOffset_);
    if (corners) {
        for (const Corner_t& corner : *corners)
            quad_.AddVertex({corner.x * s, corner.y * s, 0});
    }
    // A billboard whose picture was never uploaded (a hidden label, a failed upload) has no image size: its texture
    // coordinates are 0, not the 0 / 0 that would put NaN into the vertex arrays.
    const float su =
        texture_.GetImageWidth() > 0 ? static_cast<float>(w) / static_cast<float>(texture_.GetImageWidth()) : 0;
    const float tv =
        texture_.GetImageHeight() > 0 ? static_cast<float>(h) / static_cast<float>(texture_.GetImageHeight()) : 0;
    quad_.GetTextureCoordinates() = {0, tv, su, tv, 0, 0, su, 0};
    quad_.GetIndexLists().assign(1, {2, 0, 3, 1});
}

void Billboard_t::UpdateScale(const Scale_t& view)
{
    const SceneProjector_t& projector = view.GetProjector();
    const Vector3_t& p = GetPosition();
    const Vector3_t& eye = projector.eye;
    const Vector3_t& v = projector.direction;
    const double targetDistance = TargetDistance(projector);
    far_ = FarDistance(projector) <= Distance(eye, p);
    if (v.x == 0 && v.y == 0)
        return;
    const auto foot = Plane_t{{-v.x, -v.y, -v.z}, eye}.Intersect(p, v);
    const Vector3_t level{-v.x, -v.y, 0};
    const auto across = Plane_t{level, p}.Intersect(eye, level);
    // A direction with an x or y part meets the plane of the eye unless it is so short that its square is lost to
    // underflow; the size is then kept, as for a view straight down.
    if (!foot)
        return;
    const double reference = across && *across != *foot ? SlantReference * targetDistance : targetDistance;
    if (reference > 0) // an eye on its target gives no depth to measure against
        sizeFactor_ = static_cast<float>(Distance(*foot, p) / reference);
}

void Billboard_t::SetScale(const Scale_t& view, double scaleValue)
{
    pixelScale_ = scaleValue * PixelScaleFactor;
    UpdateScale(view);
    BuildGeometry();
}

ElevationMarker_t::ElevationMarker_t(double scaleValue, const Scale_t& view, const gdi::DibSection_t& picture,
                                     Anchor_t anchor, bool hidden, bool facesCamera, const Vector3_t& position,
                                     const Vector3_t& rotation)
    : Billboard_t(scaleValue, view, anchor, hidden, position, rotation, {}, facesCamera), picture_(picture)
{
}

void ElevationMarker_t::CreateTexture()
{
    const int w = picture_.GetWidth();
    const int h = picture_.GetHeight();
    if (TextureSizeRule_t::Instance().NeedsPowerOfTwo()) {
        RenderContext_t& context = RenderContext_t::Instance();
        agg::Renderer_t& renderer = context.GetRenderer(static_cast<unsigned>(w), static_cast<unsigned>(h));
        renderer.SetTextAntiAlias();
        renderer.DrawImageAt({0, 0}, picture_);
        Texture().Upload(context.GetPixels(), w, h);
    } else {
        Texture().Upload(gdi::MakeBitmapData(picture_), w, h);
    }
}

} // namespace ogl
