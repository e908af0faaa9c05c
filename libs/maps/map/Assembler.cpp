#include "map/Assembler.h"

#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "map/MapContent.h"
#include "map/Overlays.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {

constexpr float SmallestSize = 1.1920929e-7F;
constexpr double WorldSemicircles = 4294967295.0;

gdi::RectF Rounded(const gdi::RectF& rect)
{
    return {std::round(rect.x), std::round(rect.y), std::round(rect.width), std::round(rect.height)};
}

bool Contains(const geo::Box_t& outer, const geo::Box_t& inner)
{
    return !outer.IsEmpty() && !inner.IsEmpty() && outer.Intersection(inner) == inner;
}

} // namespace

gdi::RectF BoxToScreenRect(const geo::Box_t& box, const ProjectorIntf_t& projector)
{
    if (box.IsEmpty())
        return {};
    auto p1 = projector.MapToScreen(box.GetSouthWest());
    auto p2 = projector.MapToScreen(box.GetNorthEast());
    if (p1.x >= p2.x && box.GetWidth() != 0) {
        const auto world = static_cast<float>(WorldSemicircles / projector.GetHorizontalScale());
        const auto viewEast = projector.MapToScreen(projector.GetMapBox().GetNorthEast());
        if (viewEast.x < p1.x)
            p1.x -= world;
        else
            p2.x += world;
    }
    return {p1.x, p2.y, p2.x - p1.x, p1.y - p2.y};
}

gdi::RectF BoxPixelRect(const geo::Box_t& box, const ProjectorIntf_t& projector)
{
    const auto screen = BoxToScreenRect(box, projector);
    const auto width = static_cast<float>(std::ceil(box.GetWidth() / projector.GetHorizontalScale()));
    const auto height = static_cast<float>(std::ceil(box.GetHeight() / projector.GetScale()));
    return {screen.x, screen.y + screen.height - height, width, height};
}

gdi::RectF BoxToLayerRect(const geo::Box_t& box, const ProjectorIntf_t& projector, gdi::PointF origin)
{
    const auto rect = BoxToScreenRect(box, projector);
    return Rounded({rect.x + origin.x, rect.y + origin.y, rect.width, rect.height});
}

void CopyLayerPixels(const gdi::LayerIntf_t& source, const gdi::RectF& from, gdi::LayerIntf_t& target,
                     const gdi::RectF& to)
{
    const auto& in = gdi::Layer_t::From(source).GetDibSection();
    auto& out = gdi::Layer_t::From(target).GetDibSection();
    // Clipped to both layers, so that a rectangle rounded past an edge never writes outside the target.
    int sx = static_cast<int>(from.x), sy = static_cast<int>(from.y);
    int tx = static_cast<int>(to.x), ty = static_cast<int>(to.y);
    int width = std::min(static_cast<int>(from.width), static_cast<int>(to.width));
    int height = std::min(static_cast<int>(from.height), static_cast<int>(to.height));
    auto clipStart = [&](int& s, int& t, int& extent) {
        const int cut = std::max({0, -s, -t});
        s += cut;
        t += cut;
        extent -= cut;
    };
    clipStart(sx, tx, width);
    clipStart(sy, ty, height);
    width = std::min({width, in.GetWidth() - sx, out.GetWidth() - tx});
    height = std::min({height, in.GetHeight() - sy, out.GetHeight() - ty});
    if (width <= 0 || height <= 0)
        return;
    out.CopyRect(tx, ty, width, height, in, sx, sy);
}

void DrawTileImage(const Tile_t& tile, gdi::LayerIntf_t& front, const gdi::RectF& rect, bool blend)
{
    const auto& descriptor = tile.GetDescriptor();
    if (blend)
        front.GetRenderer().DrawLayerStretched(rect, tile.GetImage());
    else
        CopyLayerPixels(tile.GetImage(), {0, 0, descriptor.pixelWidth, descriptor.pixelHeight}, front, rect);
}

Assembler_t::Assembler_t(AssemblerListener_t& listener, tdb::ProductSelection_t& selection, Scale_t& scale,
                         gdi::LayerFactoryIntf_t& layers, LabelRendererIntf_t& labels, std::int32_t variant)
    : listener_(listener),
      selection_(selection),
      scale_(scale),
      layers_(layers),
      manager_(*this, selection, scale, layers, variant),
      labeler_(manager_, scale.GetProjector(), labels)
{
    selection_.AddListener(this);
    scale_.AddListener(this);
    TileFactory_t::Instance().AddListener(this);
}

Assembler_t::~Assembler_t()
{
    selection_.RemoveListener(this);
    scale_.RemoveListener(this);
    TileFactory_t::Instance().RemoveListener(this);
}

void Assembler_t::UpdateCovered()
{
    viewCovered_ = !covered_.IsEmpty() && Contains(productBounds_, covered_) &&
                   Contains(covered_, scale_.GetProjector().GetMapBox());
}

void Assembler_t::OnProductSelectionChanged()
{
    if (!active_)
        return;
    if (front_)
        front_->GetRenderer().Clear(OutsideBackground);
    if (selection_.HasProduct() && selection_.GetProduct().GetProductId() != 0)
        productBounds_ = GetProductBounds(selection_.GetProduct());
    else
        productBounds_ = {};
    manager_.OnProductSelectionChanged();
    UpdateCovered();
}

void Assembler_t::OnScaleChanged()
{
    if (!active_)
        return;
    labeler_.Reposition();
    manager_.OnViewChanged();
    UpdateCovered();
}

void Assembler_t::OnViewChanged(const View_t& view)
{
    if (!active_)
        return;
    labeler_.OnViewChanged(view);
    if (!Contains(covered_, scale_.GetProjector().GetMapBox()) || view.scale != viewScale_) {
        viewScale_ = view.scale;
        manager_.OnViewChanged();
    }
    UpdateCovered();
}

void Assembler_t::OnTilesFlushed()
{
    if (!active_)
        return;
    if (front_)
        front_->GetRenderer().Clear(Background());
    manager_.Reload();
}

void Assembler_t::RefreshTiles()
{
    if (!active_)
        return;
    manager_.RefreshAll();
}

void Assembler_t::OnTilesCleared()
{
    if (!active_)
        return;
    covered_ = {};
    insideProduct_ = false;
    viewCovered_ = false;
    labeler_.Clear();
    listener_.OnTilesAssembled(false, 0, 100);
}

void Assembler_t::OnTilesChanged(const DescriptorSet_t& released, const DescriptorSet_t& arrived)
{
    if (!active_)
        return;
    const auto& box = manager_.GetCoveredBox();
    if (box.IsEmpty())
        return;
    const auto& view = scale_.GetProjector();
    const auto screen = BoxToScreenRect(box, view);
    const auto pixels = BoxPixelRect(box, view);
    const gdi::SizeF size{pixels.width, pixels.height};
    // A box that comes out with no width on the view's screen has no place to be drawn at: like a box too small to
    // show, it leaves the picture as it was.
    if (size.width <= SmallestSize || size.height <= SmallestSize || screen.width <= 0)
        return;
    const auto reference = selection_.HasProduct()
                               ? glo::Optional_t<double>{GetProductReferenceLatitude(selection_.GetProduct())}
                               : glo::Optional_t<double>{};
    imageProjector_.Set(view.GetScale(), box.GetCenter(), gdi::RectF{0, 0, size.width, size.height}, reference);
    const auto placed = BoxToScreenRect(box, imageProjector_);
    imageOrigin_ = {-placed.x, -placed.y};
    overlayProjector_.Set(view.GetScale(), box.GetCenter(),
                          gdi::RectF{imageOrigin_.x, imageOrigin_.y, size.width, size.height}, reference);

    if (!back_ || back_->GetSize().width < size.width || back_->GetSize().height < size.height) {
        const gdi::SizeF grown = back_ ? gdi::SizeF{std::max(size.width, back_->GetSize().width),
                                                    std::max(size.height, back_->GetSize().height)}
                                       : size;
        back_ = layers_.CreateLayer(grown);
    }
    insideProduct_ = Contains(productBounds_, box);
    back_->GetRenderer().Clear(Background());
    if (manager_.GetHeldTiles().empty() && front_ && !covered_.IsEmpty()) {
        // Until tiles arrive, a zoom step shows the old picture stretched; a jump by more than four times does not.
        const auto old = BoxToLayerRect(covered_, imageProjector_, imageOrigin_);
        if (old.width > size.width / 4 && old.width < size.width * 4 && old.height > size.height / 4 &&
            old.height < size.height * 4) {
            auto& renderer = back_->GetRenderer();
            gdi::ScopedState_t state{renderer};
            // The old picture replaces the background under it, translucent edges included, rather than darken it.
            renderer.SetAlphaBlending(false);
            renderer.SetClipRect(old);
            const auto frontSize = front_->GetSize();
            renderer.DrawLayerStretched({old.x, old.y, old.width * frontSize.width / imageSize_.width,
                                         old.height * frontSize.height / imageSize_.height},
                                        *front_);
        }
    }
    std::swap(front_, back_);
    imageSize_ = size;
    covered_ = box;
    highestContent_ = 0;
    composeDrawn_ = false;
    for (const auto& [descriptor, tile] : manager_.GetHeldTiles())
        DrawTile(*tile);
    labeler_.OnTilesChanged(released, arrived);
    // The covered box has changed: whether it covers the view is asked again here, since the tile set may change
    // without a view change after it, and a stale answer would copy translucent tiles as if they were opaque.
    UpdateCovered();
    listener_.OnTilesAssembled(composeDrawn_, highestContent_, manager_.GetProgress());
}

bool Assembler_t::DrawTile(const Tile_t& tile)
{
    const auto& descriptor = tile.GetDescriptor();
    // A tile that arrives while no picture has been composed yet (the tile set changed over a box too small to
    // show) has no picture to go into; the next composition draws it.
    if (tile.GetContent() == 0 || !front_ || covered_.Intersection(descriptor.box).IsEmpty())
        return false;
    const auto rect = BoxToLayerRect(descriptor.box, imageProjector_, imageOrigin_);
    if (descriptor.compose)
        composeDrawn_ = true;
    highestContent_ = std::max(highestContent_, tile.GetContent());
    DrawTileImage(tile, *front_, rect, !insideProduct_);
    DrawOverlays(descriptor.box, rect);
    return true;
}

void Assembler_t::DrawOverlays(const geo::Box_t& box, const gdi::RectF& rect)
{
    // The overlays are kept and drawn on this thread, over the finished tiles: the workers never reach them. A tile
    // is drawn in one layer (its file keeps no line layer), so there is no upper layer to put between the passes:
    // the lower pass and then the upper one go over the whole tile.
    auto& overlays = OverlayManager_t::Instance();
    if (!overlays.HasOverlaysIn(box))
        return;
    auto& renderer = front_->GetRenderer();
    gdi::ScopedState_t state{renderer};
    renderer.SetClipRect(rect);
    const int level = static_cast<int>(scale_.GetLevel());
    overlays.DrawLowerOverlays(box, renderer, level, overlayProjector_);
    overlays.DrawUpperOverlays(box, renderer, level, overlayProjector_);
}

void Assembler_t::OnTileReady(const TilePtr_t& tile)
{
    if (!active_)
        return;
    if (DrawTile(*tile)) {
        labeler_.AddTile(tile);
        listener_.OnTilesAssembled(composeDrawn_, highestContent_, manager_.GetProgress());
    } else if (tile->GetContent() == 0) {
        ClearTile(*tile);
    }
}

void Assembler_t::ClearTile(const Tile_t& tile)
{
    // A tile with nothing drawn leaves the background, not the stretched picture of the step before, which would
    // stay there blurred beside the sharp tiles for as long as the view lasts.
    const auto& descriptor = tile.GetDescriptor();
    if (!front_ || covered_.Intersection(descriptor.box).IsEmpty())
        return;
    auto& renderer = front_->GetRenderer();
    gdi::ScopedState_t state{renderer};
    renderer.SetAlphaBlending(false);
    renderer.SetAntiAlias(false);
    renderer.SetSolidBrush(Background());
    renderer.FillRectangle(BoxToLayerRect(descriptor.box, imageProjector_, imageOrigin_));
    listener_.OnTilesAssembled(composeDrawn_, highestContent_, manager_.GetProgress());
}

void Assembler_t::OnTilesDirty(const DescriptorSet_t& descriptors)
{
    if (front_) {
        const auto& held = manager_.GetHeldTiles();
        if (insideProduct_) {
            for (const auto& descriptor : descriptors)
                if (const auto found = held.find(descriptor); found != held.end())
                    DrawTile(*found->second);
        } else {
            front_->GetRenderer().Clear(OutsideBackground);
            for (const auto& [descriptor, tile] : held)
                DrawTile(*tile);
        }
    }
    listener_.OnTilesRedrawn();
}

void Assembler_t::OnAllTilesReady()
{
    if (!active_)
        return;
    labeler_.OnAllTilesReady();
    listener_.OnTilesAssembled(composeDrawn_, highestContent_, manager_.GetProgress());
}

void Assembler_t::Draw(gdi::RenderIntf_t& target, const ProjectorIntf_t& view)
{
    if (!active_) {
        active_ = true;
        OnProductSelectionChanged();
    }
    if (covered_.IsEmpty() || !front_)
        return;
    const auto anchor = view.MapToScreen(geo::Position_t{covered_.GetNorth(), covered_.GetWest()});
    if (std::round(view.GetAngle()) != 0)
        DrawRotated(target, anchor, view);
    else
        DrawAligned(target, anchor, view);
}

void Assembler_t::DrawRotated(gdi::RenderIntf_t& target, gdi::PointF anchor, const ProjectorIntf_t& view) const
{
    gdi::ScopedState_t state{target};
    target.Translate(anchor.x, anchor.y);
    target.Rotate(static_cast<float>(view.GetAngle()));
    // Tiles of a view inside the product are opaque: their pixels replace what lies under them.
    const bool blending = target.IsAlphaBlending();
    if (viewCovered_)
        target.SetAlphaBlending(false);
    const gdi::RectF whole{0, 0, imageSize_.width, imageSize_.height};
    target.DrawLayerPart({0, 0}, whole, *front_);
    const auto west = view.MapToScreen(geo::Position_t{covered_.GetNorth(), covered_.GetWest()}).x;
    const auto southWest = view.MapToScreen(geo::Position_t{covered_.GetSouth(), covered_.GetWest()}).x;
    if (west > 0 || southWest > 0)
        target.DrawLayerPart({static_cast<float>(-WorldSemicircles / view.GetHorizontalScale()), 0}, whole, *front_);
    target.SetAlphaBlending(blending);
}

void Assembler_t::DrawAligned(gdi::RenderIntf_t& target, gdi::PointF anchor, const ProjectorIntf_t& view) const
{
    const auto world = static_cast<float>(std::round(WorldSemicircles / view.GetHorizontalScale()));
    // A world narrower than the screen is shown once, in the middle.
    auto screen = view.GetScreenRect();
    if (world < screen.width) {
        screen.x = std::round(screen.x + (screen.width - world) / 2);
        screen.width = world;
    }
    if (anchor.x > screen.x + screen.width)
        anchor.x -= world;
    anchor = {std::round(anchor.x), std::round(anchor.y)};
    const auto visible =
        gdi::RectF{0, 0, imageSize_.width, imageSize_.height}.Intersected(screen.Translated(-anchor.x, -anchor.y));
    // A picture wholly off the screen draws nothing, not even its wrapped part: that part is there only when the
    // picture is a pixel of rounding wider than the world, and its columns then belong one world width right of the
    // picture's start, still left of the screen, not at the screen's left edge where the wrap would put them.
    if (visible.IsEmpty())
        return;
    const gdi::PointF dest{std::max(anchor.x, screen.x), std::max(anchor.y, screen.y)};
    const float overflow = dest.x + imageSize_.width - (screen.x + screen.width);
    const float wrapped = overflow + screen.width - world;
    const bool wrap = overflow > 0 && wrapped > 0;
    gdi::ScopedState_t state{target};
    // Tiles of a view inside the product are opaque: their pixels are copied, not blended.
    if (viewCovered_ && !wrap)
        target.SetAlphaBlending(false);
    target.DrawLayerPart(dest, visible, *front_);
    // A picture that reaches past one world width from the left edge shows its overflow again at that edge.
    if (wrap)
        target.DrawLayerPart({screen.x, dest.y}, {imageSize_.width - wrapped, visible.y, wrapped, visible.height},
                             *front_);
}

void Assembler_t::DrawLabels()
{
    labeler_.Draw(0);
}

TileDisplayLayer_t::TileDisplayLayer_t(tdb::ProductSelection_t& selection, Scale_t& scale, std::function<void()> redraw,
                                       std::function<bool()> shown)
    : redraw_(std::move(redraw)),
      shown_(std::move(shown)),
      labels_(std::make_unique<TextLabelRenderer_t>()),
      assembler_(*this, selection, scale, TileLayerFactory_t::Instance(), *labels_)
{
}

void TileDisplayLayer_t::Draw(gdi::RenderIntf_t& renderer)
{
    if (shown_ && !shown_())
        return;
    drawing_ = true;
    try {
        assembler_.Draw(renderer);
    } catch (...) {
        drawing_ = false;
        throw;
    }
    drawing_ = false;
}

void TileDisplayLayer_t::DrawLabels(gdi::RenderIntf_t& renderer)
{
    if ((shown_ && !shown_()) || assembler_.GetProgress() != 100)
        return;
    drawing_ = true;
    try {
        labels_->SetTarget(&renderer);
        assembler_.DrawLabels();
    } catch (...) {
        // The labels let go of the renderer on any failure, which then goes on to the caller.
        labels_->SetTarget(nullptr);
        drawing_ = false;
        throw;
    }
    labels_->SetTarget(nullptr);
    drawing_ = false;
}

void TileDisplayLayer_t::OnTilesAssembled(bool, std::uint8_t, std::uint32_t)
{
    // What changes while the layer draws is in the picture already.
    if (redraw_ && !drawing_)
        redraw_();
}

void TileDisplayLayer_t::OnTilesRedrawn()
{
    if (redraw_ && !drawing_)
        redraw_();
}

} // namespace map
