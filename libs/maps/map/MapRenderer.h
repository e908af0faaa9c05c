#pragma once

#include "gdi_intf/PointBuffer.h"
#include "geo/ScreenRegion.h"
#include "glo/AutoPtr.h"
#include "map/DemShader.h"
#include "map/Labeler.h"
#include "map/MapContent.h"
#include "map/Styles.h"
#include "map/Symbols.h"
#include "map/Tables.h"

#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace gdi {
class RenderIntf_t;
}
namespace thr {
class CancelRequested_t;
}

// The renderers of map content. A renderer draws the maps of one tile, or of one screen display, onto a canvas
// and hands every feature it draws to a labeler; labels are placed later, across the edges of tiles. One renderer
// serves one render on one thread.
namespace map {

class ProjectorIntf_t;

/// What a render draws with and on. Nothing is owned.
struct RenderContext_t {
    gdi::RenderIntf_t& canvas;
    Labeler_t& labeler;
    const ProjectorIntf_t& projector;
    /// The product's own map first, then the detail maps that cover the view, in the order of the product's map
    /// index as the map source opens them. Each detail map comes whole: a render has no screen maps, so no map here
    /// is marked as hidden or limited to the part of the view that maps of a higher priority leave it, as a screen
    /// cache of a layered product marks them (`ScreenMapCache_t::Recompute`). The renderers draw every detail map
    /// that meets the view whole, the later over the earlier.
    const std::vector<std::shared_ptr<const MapContentIntf_t>>& maps;
    const DrawOrders_t& orders;
    /// Asked between feature searches and after each point; may be null.
    thr::CancelRequested_t* cancel = nullptr;
    /// The resolution bits of the view.
    std::uint8_t resolutionBits = 24;
    std::int32_t variant = 0;
    /// The product's chart kind: 0 and 1 are marine charts, whose background differs.
    std::int32_t chartKind = 2;
    /// The product's bounds: the own map fills them with the product background.
    geo::Box_t productBounds = geo::Box_t::World();
    /// The family's own draw styles, which win over the numbered ones; may be null.
    const CustomDrawTypesIntf_t* customTypes = nullptr;
    /// The product drawn; with draw styles of its own, they may give point types pictures of their own.
    std::uint32_t productId = 0;
    /// The product's own map is searched and its points kept over the whole view, also where detail maps cover it.
    bool ownMapUnclipped = false;
    /// What the own map keeps where detail maps are drawn: 1 its areas, 2 its lines, 4 its points.
    std::uint8_t ownMapKeeps = 7;
    /// Service points are left out below 24 bits ("DisplayServices" 0).
    bool hideServices = false;
    /// Lights show their sectors ("DisplaySectors").
    bool displaySectors = true;
    /// Bearing points of charts show their wedge (the point switch of the display features that also shows
    /// photograph points).
    bool bearingWedges = true;
    /// The size of point symbols, -1 to 3; 1 is their natural size ("IconSize").
    int iconSize = 1;
    /// A card product's coverage areas, drawn last over the view; null for other products.
    const std::vector<MapFeature_t>* coverageAreas = nullptr;
};

class MapRendererIntf_t {
public:
    virtual ~MapRendererIntf_t() = default;
    /// Draws the view; the highest resolution bits of the maps drawn, 0 when nothing was drawn. Throws
    /// `RenderAborted_t` when cancelled.
    virtual std::uint8_t Render(bool compose, bool shade) = 0;
    /// Labels of a lower priority are dropped at this scale, in semicircles per pixel.
    virtual std::int32_t GetMinimumLabelPriority(double scale) const = 0;
};

/// Marine charts (chart kind 0 or 1) get the marine renderer, every other product the unified one.
///
/// It takes the chart kind rather than the product selection, and hands back the renderer rather than filling a
/// holder: tiles render on worker threads, and the selection belongs to the window's thread, so the tile manager
/// reads the selected product's kind when it makes the request (where no product selected raises, as it does
/// there) and the worker passes it on. The renderer lives for one render, so no holder keeps one from before.
glo::AutoPtr_t<MapRendererIntf_t> CreateMapRenderer(std::int32_t chartKind, const RenderContext_t& context);

/// The box whose maps a view must open: the view's own, except that detail charts up to the symbol margin beyond it
/// are needed too, since their symbols reach into it.
geo::Box_t GetMapsToOpenBox(std::int32_t chartKind, bool compose, const ProjectorIntf_t& projector);

/// Draws single features of a land map with the numbered pens and brushes of their classes, thins their shapes by
/// the drawing quality, and labels them. Marine charts are drawn by the same class with `marine` set: it keeps
/// their shapes as projected and uses the chart rules where they differ. The two share every field, both caches,
/// the family's own styles, images, ticks and backgrounds, and differ only in rules inside a few operations, so
/// one class with the flag keeps those rules side by side instead of in two copies.
class MdbRenderer_t {
public:
    MdbRenderer_t(const RenderContext_t& context, bool marine);

    /// Saves the canvas's state and limits all drawing to the region, until `EndClip`. A tile has one canvas,
    /// which serves as both the line and the area canvas, so it is clipped once.
    void BeginClip(const geo::ScreenRegion_t& region);
    /// Restores the state that the last `BeginClip` saved.
    void EndClip();
    /// Fills the region with the background, written as it stands over what lies beneath: the family's own
    /// ground when it styles one, else the pale land ground. Charts fill by a background kind: 0 nothing, 1 white,
    /// 2 the chart's ground.
    void FillBackground(const geo::ScreenRegion_t& region, int kind = 2);
    /// Fills the part of the canvas that the map box covers, as `FillBackground`.
    void FillProductBackground(const geo::Box_t& box, int kind = 2);
    /// `region`: where the map shows when others cover part of the view; its labels stay inside it.
    void DrawArea(const MapFeature_t& area, const MapContentIntf_t& map, bool ownMap,
                  const glo::Optional_t<geo::ScreenRegion_t>& region = {});
    /// `pass` 0 or 1; true when the line asks for a second pass. The contour flags say which contour lines the map
    /// holds in the view, so that only the finest are labelled; the labels stay inside `region`.
    bool DrawLine(const MapFeature_t& line, const MapContentIntf_t& map, int pass, bool labelLines, bool minor,
                  bool intermediate, bool major, const glo::Optional_t<geo::ScreenRegion_t>& region = {});
    void DrawPoint(const MapPointFeature_t& point, const MapContentIntf_t& map);

    /// The picture of a line's pattern kind, 4 to 30; 0 for the others.
    static std::uint32_t GetPatternPicture(int patternKind);
    /// Radius, start and end angle of a light sector's arc, and its colour.
    struct SectorArc_t {
        float radius = 0;
        float start = 0;
        float end = 0;
        gdi::Color color;
    };
    static SectorArc_t GetSectorArc(const LightSector_t& sector);
    /// Whether the map's header product code is one whose charts have styles of their own (29 and 31).
    static bool HasChartCode(const MapContentIntf_t& map);
    /// The edge of a symbol scaled by the "IconSize" setting, -1 to 3: a half to one and a half.
    static float ScaleSymbol(float edge, int iconSize);

    /// The canvas numbers of `DrawImage`. A tile has one canvas, which serves as both.
    static constexpr int LineCanvas = 0;
    static constexpr int AreaCanvas = 1;
    /// Draws an image with its top left corner at (x, y): at its natural size when both sizes are negative, else
    /// keeping its proportions from the one size that is not. Throws `glo::OutOfRange_t` for a canvas number that
    /// is neither `LineCanvas` nor `AreaCanvas`.
    void DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height, int canvas);

    /// Draws the picture that the map keeps for a raster image area, stretched over the image's box and cut at
    /// the 180 degree meridian. A picture that cannot be read or decoded draws nothing.
    void DrawRasterImage(const MapFeature_t& area, const MapContentIntf_t& map);

private:
    /// The brush of the family's own style for the type, made once; null without one.
    const glo::SmartPtr_t<gdi::BrushDescriptor_t>* FindCustomBrush(std::uint16_t type, std::uint8_t subtype);
    /// The pen of the family's own style for the line in this pass; `secondPass` tells whether it asks for one.
    glo::SmartPtr_t<gdi::PenDescriptor_t> GetCustomPen(const MapFeature_t& line, const CustomLineStyle_t& style,
                                                       int pass, bool& secondPass);

    void Project(const std::vector<geo::Position_t>& points, bool closed);
    void DrawTicks(const gdi::PointBuffer_t& piece, float size, int kind);
    void DrawLightSector(const gdi::PointF& at, const LightSector_t& sector);
    void DrawBearingWedge(const gdi::PointF& at, std::int32_t bearing);

    const RenderContext_t& context_;
    bool marine_;
    PenCache_t pens_;
    BrushCache_t brushes_;
    const ImageList_t& symbols_;
    gdi::PointBufferList_t shapes_;
    /// The label looks of the custom area styles made so far.
    std::map<std::pair<std::uint16_t, std::uint8_t>, LabelStyle_t> customLabels_;
    /// Area types that the family gives no style of its own: each lookup searches the family's style file, and a
    /// tile holds many areas of few types, so a type without a style is asked for once in a render.
    std::set<std::pair<std::uint16_t, std::uint8_t>> unstyled_;
    /// The label looks of the family's point styles by type, none for a type without one.
    std::map<std::pair<std::uint16_t, std::uint8_t>, glo::Optional_t<LabelStyle_t>> pointLabels_;
    /// The symbols of the point types drawn so far.
    std::map<std::pair<std::uint16_t, std::uint8_t>, std::uint32_t> pointSymbols_;
    float areaTolerance_ = 1;
    float lineTolerance_ = 3;
};

/// Draws the product's own map, then with `compose` the detail maps over it: areas, lines in two passes, points
/// with a margin beyond the tile so that symbols crossing its edge appear in both tiles.
class UnifiedMapRenderer_t : public MapRendererIntf_t {
public:
    explicit UnifiedMapRenderer_t(const RenderContext_t& context, bool marine = false, bool labelLines = true);

    std::uint8_t Render(bool compose, bool shade) override;
    /// 30 above 50000, 22 above 30000, 15 above 15000, 10 above 5000, else 1.
    std::int32_t GetMinimumLabelPriority(double scale) const override;

    /// Pixels by which lines are searched beyond the view: ceil(3.5 times the line width factor).
    static int GetLineMargin(double scale);
    /// Pixels by which points are searched beyond the view, so that symbols crossing its edge show in both tiles:
    /// of the own map, or of detail maps by "IconSize".
    static int GetSymbolMargin(bool marine, bool own, int iconSize);

protected:
    void CheckCancel() const;

private:
    /// `region`: where the own map shows when detail maps cover part of the view; its points elsewhere are left out.
    enum class Passes_t { All, AreasAndLines, Points };
    std::uint8_t DrawMap(const MapContentIntf_t& map, bool own, const geo::ScreenRegion_t* region = nullptr,
                         bool detail = false, Passes_t passes = Passes_t::All);
    /// The points of a map when `points`, then its raster image areas, searched in the box and beyond it by the
    /// symbol margin.
    void DrawPointsAndImages(const MapContentIntf_t& map, bool own, const geo::ScreenRegion_t* region, bool points,
                             const geo::Box_t& box);
    /// The product background under every detail map with an outline of its coverage, before any of them draws.
    void FillDetailBackgrounds();
    void DrawPoints(const MapContentIntf_t& map, const geo::Box_t& pointBox, const geo::ScreenRegion_t* region);
    /// The raster image areas of a map in the box.
    void DrawImageAreas(const MapContentIntf_t& map, const geo::Box_t& box);
    /// The coverage areas of a card product that meet the view, as areas of the own map.
    void DrawCoverageAreas();
    /// The part of the view that the detail maps leave to the own map; `reduced` tells whether they meet it.
    geo::ScreenRegion_t GetBaseRegion(bool& reduced) const;

    /// Shades the maps into one image and lays it over the canvas. Where maps overlap, the first of them that has
    /// elevation there shades the place, so that no place darkens twice.
    void ShadeMaps(std::span<const std::shared_ptr<const MapContentIntf_t>> maps, bool own);
    /// Where the maps lie on the screen, absent when they cover all of it.
    glo::Optional_t<geo::ScreenRegion_t>
    GetMapsRegion(std::span<const std::shared_ptr<const MapContentIntf_t>> maps) const;
    /// The detail maps of a chart that meet the view: the grounds that their headers ask for, their areas and
    /// lines with the maps that lie over their neighbours last, then their points. The highest bits drawn.
    std::uint8_t DrawChartDetailMaps();

    const RenderContext_t& context_;
    MdbRenderer_t features_;
    DemShader_t shader_;
    bool labelLines_;
    bool marine_;
};

/// Marine charts: every label competes for room, and line labels follow the tile's variant.
class MarineMapRenderer_t final : public UnifiedMapRenderer_t {
public:
    MarineMapRenderer_t(const RenderContext_t& context, bool labelLines)
        : UnifiedMapRenderer_t(context, true, labelLines)
    {
    }
    std::int32_t GetMinimumLabelPriority(double) const override { return 1; }
};

} // namespace map
