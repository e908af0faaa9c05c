#pragma once

#include "map/DisplayLayer.h"
#include "map/Projector.h"
#include "map/Scale.h"
#include "map/TileLabeler.h"
#include "map/TileManager.h"

#include <memory>

namespace map {

/// Hears that the picture of tiles changed; the display shows it again.
class AssemblerListener_t {
public:
    virtual ~AssemblerListener_t() = default;
    virtual void OnTilesAssembled(bool composeDrawn, std::uint8_t highestContent, std::uint32_t progress) = 0;
    virtual void OnTilesRedrawn() = 0;
};

/// The rectangle of a box under a projector, in float pixels; empty for an empty box.
gdi::RectF BoxToScreenRect(const geo::Box_t& box, const ProjectorIntf_t& projector);

/// The whole pixels that a box covers under a projector: its size rounded up, placed at the box's screen rectangle
/// with the same bottom edge.
gdi::RectF BoxPixelRect(const geo::Box_t& box, const ProjectorIntf_t& projector);

/// The screen rectangle of a box shifted by `origin`, each coordinate rounded half away from zero: where the box lies
/// in a layer whose top left corner is at `-origin`.
gdi::RectF BoxToLayerRect(const geo::Box_t& box, const ProjectorIntf_t& projector, gdi::PointF origin);

/// Copies pixels from a rectangle of one layer to a place in another, without scaling or blending. What would lie
/// outside either layer is left out. Both must be `gdi::Layer_t`.
void CopyLayerPixels(const gdi::LayerIntf_t& source, const gdi::RectF& from, gdi::LayerIntf_t& target,
                     const gdi::RectF& to);

/// Puts a tile's image into the front layer at `rect`: blended and stretched, or with `blend` false (a tile wholly
/// inside the product) its pixels copied as they are.
void DrawTileImage(const Tile_t& tile, gdi::LayerIntf_t& front, const gdi::RectF& rect, bool blend);

/// Puts the tiles that a display needs together into one picture of the box they cover, keeps their labels, and
/// draws both onto the display. Inactive until first drawn. User-interface thread only.
class Assembler_t : public TileFactoryListener_t,
                    public ScaleListener_t,
                    public tdb::ProductSelectionListener_t,
                    public TileManagerListener_t {
public:
    /// Nothing is owned. The label renderer measures and draws the labels.
    Assembler_t(AssemblerListener_t& listener, tdb::ProductSelection_t& selection, Scale_t& scale,
                gdi::LayerFactoryIntf_t& layers, LabelRendererIntf_t& labels, std::int32_t variant = 0);
    ~Assembler_t() override;

    /// Draws the picture at its place on the screen.
    void Draw(gdi::RenderIntf_t& target) { Draw(target, scale_.GetProjector()); }
    /// Draws it under a view of the same resolution as the scale's, turned by the view's angle about the picture's
    /// north-west corner when the angle is not 0.
    void Draw(gdi::RenderIntf_t& target, const ProjectorIntf_t& view);
    /// Draws the placed labels.
    void DrawLabels();
    std::uint32_t GetProgress() const { return manager_.GetProgress(); }
    /// The picture covers the whole view with the product's tiles.
    bool IsViewCovered() const { return viewCovered_; }
    TileManager_t& GetManager() { return manager_; }
    TileLabeler_t& GetLabeler() { return labeler_; }

    void OnTilesFlushed() override;
    /// Draws every held tile again over the picture, as they are, and tells the display.
    void RefreshTiles();
    void OnScaleChanged() override;
    void OnViewChanged(const View_t& view) override;
    void OnProductSelectionChanged() override;
    void OnTileReady(const TilePtr_t& tile) override;
    void OnTilesChanged(const DescriptorSet_t& released, const DescriptorSet_t& arrived) override;
    void OnTilesCleared() override;
    void OnTilesDirty(const DescriptorSet_t& descriptors) override;
    void OnAllTilesReady() override;

    /// Where the product's tiles have not come yet.
    static constexpr gdi::Color InsideBackground{0xFFEBEBEB};
    /// Beyond the product: clear, so that the display's one plain background shows there whatever the zoom steps
    /// stretched before. Tiles are made only where the product's base map lies, so a translucent grey beyond the
    /// product would end at the edge of the tile grid and draw a box of a second grey around a small product.
    static constexpr gdi::Color OutsideBackground{0x00000000};

private:
    bool DrawTile(const Tile_t& tile);
    void ClearTile(const Tile_t& tile);
    /// Where a box lies in the picture, in whole pixels.
    /// Draws the picture north up with its north-west corner at `anchor` on the screen.
    void DrawAligned(gdi::RenderIntf_t& target, gdi::PointF anchor, const ProjectorIntf_t& view) const;
    /// Draws the picture turned by the view's angle about `anchor`, and again one world further west when the
    /// covered box's western edge lies right of the screen's left edge.
    void DrawRotated(gdi::RenderIntf_t& target, gdi::PointF anchor, const ProjectorIntf_t& view) const;
    /// The overlays over the tile's box, on its place in the image.
    void DrawOverlays(const geo::Box_t& box, const gdi::RectF& rect);
    void UpdateCovered();
    gdi::Color Background() const { return insideProduct_ ? InsideBackground : OutsideBackground; }

    AssemblerListener_t& listener_;
    tdb::ProductSelection_t& selection_;
    Scale_t& scale_;
    gdi::LayerFactoryIntf_t& layers_;
    TileManager_t manager_;
    CosProjector_t imageProjector_;
    /// The image's projector moved to its origin: it places overlays where the tiles lie in the image.
    CosProjector_t overlayProjector_;
    glo::AutoPtr_t<gdi::LayerIntf_t> front_;
    glo::AutoPtr_t<gdi::LayerIntf_t> back_;
    gdi::SizeF imageSize_;
    gdi::PointF imageOrigin_;
    TileLabeler_t labeler_;
    geo::Box_t covered_;
    std::uint8_t highestContent_ = 0;
    bool composeDrawn_ = false;
    double viewScale_ = 0;
    geo::Box_t productBounds_;
    bool insideProduct_ = false;
    bool viewCovered_ = false;
    bool active_ = false;
};

/// The map plane's layer of installed map products: the picture of their tiles, and over it their labels once
/// every tile has arrived. It asks the display to draw again as tiles arrive.
class TileDisplayLayer_t final : public DisplayLayerIntf_t, public AssemblerListener_t {
public:
    /// Nothing is owned; `redraw` is called when there is something new to show, `shown` tells whether the
    /// display shows an installed product at all.
    TileDisplayLayer_t(tdb::ProductSelection_t& selection, Scale_t& scale, std::function<void()> redraw,
                       std::function<bool()> shown);

    Plane_t GetPlane() const override { return Plane_t::Map; }
    int GetOrder() const override { return 1; }
    /// The tiles; their labels are drawn by `DrawLabels`.
    void Draw(gdi::RenderIntf_t& renderer) override;
    /// The labels of the tiles, once every tile of the view has come.
    void DrawLabels(gdi::RenderIntf_t& renderer);

    void OnTilesAssembled(bool composeDrawn, std::uint8_t highestContent, std::uint32_t progress) override;
    void OnTilesRedrawn() override;

    Assembler_t& GetAssembler() { return assembler_; }

private:
    std::function<void()> redraw_;
    std::function<bool()> shown_;
    bool drawing_ = false;
    std::unique_ptr<TextLabelRenderer_t> labels_;
    Assembler_t assembler_;
};

/// The names of the map over the user's data, so that a track never hides the name of the road it follows or
/// crosses. It draws the labels of a tile layer that the display holds as well; the tile layer's redraw also
/// redraws the user's plane.
class TileLabelDisplayLayer_t final : public DisplayLayerIntf_t {
public:
    /// The tile layer is not owned.
    explicit TileLabelDisplayLayer_t(TileDisplayLayer_t& tiles) : tiles_(tiles) {}

    Plane_t GetPlane() const override { return Plane_t::UserData; }
    /// Above every layer of the user's data.
    int GetOrder() const override { return 1000; }
    void Draw(gdi::RenderIntf_t& renderer) override { tiles_.DrawLabels(renderer); }

private:
    TileDisplayLayer_t& tiles_;
};

} // namespace map
