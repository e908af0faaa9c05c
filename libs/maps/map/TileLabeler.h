#pragma once

#include "map/Label.h"
#include "map/Styles.h"
#include "map/TileManager.h"

#include <map>
#include <memory>
#include <vector>

namespace gdi {
class RenderIntf_t;
}

namespace map {

class ProjectorIntf_t;

/// The labels placed for one tile, by the rules of a label cell.
class TileLabelSet_t {
public:
    TileLabelSet_t(TilePtr_t tile, const ProjectorIntf_t& projector);

    void Reset();
    bool NeedsPlacement() const { return needsPlacement_; }
    void FinishPlacement();
    /// Moves the placed labels with the tile's anchor. A tile that lies on the meridian opposite the view's centre
    /// has its labels on both edges of the screen: each of them moves with its own position.
    void Reposition();

    LabelCell_t& GetCell() { return cell_; }
    const TilePtr_t& GetTile() const { return tile_; }

private:
    bool StraddlesSeam() const;

    TilePtr_t tile_;
    const ProjectorIntf_t& projector_;
    gdi::PointF screenPosition_;
    bool needsPlacement_ = true;
    bool straddlesSeam_ = false;
    LabelCell_t cell_;
};

/// The labels of the tiles of one display. They are never drawn into the tiles: they are placed once all tiles
/// of a view have arrived, tested against the labels of their own and the eight neighbouring tiles so that a
/// street crossing a tile edge is named once, and drawn over the assembled picture. User-interface thread.
class TileLabeler_t {
public:
    /// Nothing is owned.
    TileLabeler_t(const TileManager_t& manager, const ProjectorIntf_t& projector, LabelRendererIntf_t& renderer);

    void Clear();
    void AddTile(const TilePtr_t& tile);
    void OnTilesChanged(const DescriptorSet_t& released, const DescriptorSet_t& arrived);
    /// Builds the grid of tiles and places the labels.
    void OnAllTilesReady();
    void Reposition();
    /// A turn of the view places every label again before the next drawing, since their rectangles turn with it;
    /// any other change moves them.
    void OnViewChanged(const View_t& view);
    /// Draws the placed labels of at least the priority that lie on the screen.
    void Draw(std::int32_t minimumPriority = 0);

    std::size_t GetPlacedCount() const;

private:
    void Place();
    void PlaceTile(TileLabelSet_t& set, const std::vector<TileLabelSet_t*>& neighbours);

    const TileManager_t& manager_;
    const ProjectorIntf_t& projector_;
    LabelRendererIntf_t& renderer_;
    std::map<TileDescriptor_t, std::unique_ptr<TileLabelSet_t>> sets_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<TileLabelSet_t*> grid_;
    bool placementDue_ = false;
    std::int32_t lastAngle_ = 0;
};

/// Measures and draws label texts in the map fonts on a renderer: road numbers on their shields, other texts with
/// a light halo so that they read over any map.
class TextLabelRenderer_t final : public LabelRendererIntf_t {
public:
    /// Texts are measured on a small surface of its own, so that labels can be placed before anything is drawn.
    TextLabelRenderer_t();
    ~TextLabelRenderer_t() override;

    /// Not owned; drawing without a target draws nothing.
    void SetTarget(gdi::RenderIntf_t* target) { target_ = target; }
    gdi::SizeF Measure(FeatureRecord_t& record) override;
    void Draw(FeatureRecord_t& record, const gdi::PointF& origin, const RotatedRect_t& rectangle, float angle) override;

private:
    gdi::RenderIntf_t* target_ = nullptr;
    glo::AutoPtr_t<gdi::LayerIntf_t> scratch_;
    /// No product selection: the label fonts follow the map font, and a sized font depends on nothing else.
    FontCache_t fonts_{nullptr};
};

} // namespace map
