#pragma once

#include "gdi_intf/PointBuffer.h"
#include "geo/Box.h"
#include "geo/ScreenRegion.h"
#include "map/Label.h"

#include <list>
#include <vector>

namespace map {

class ProjectorIntf_t;

/// A look that a product gives a feature of its own: a label size code and a text colour.
struct LabelStyle_t {
    std::uint8_t sizeCode = 0;
    glo::Optional_t<gdi::Color> color;
};

/// Collects the labels that a renderer proposes for the features it draws. A renderer never draws labels into
/// its pixels: labels are placed later across the edges of tiles. The labeler keeps what lies in its geographic
/// box and reaches its minimum priority. A label that the map fails to give is left out and logged as a nonfatal
/// error; its feature and the rest of the tile are unharmed. One thread at a time.
class Labeler_t {
public:
    Labeler_t(const gdi::RectF& screen, const geo::Box_t& box) : screen_(screen), box_(box) {}
    virtual ~Labeler_t() = default;
    Labeler_t(const Labeler_t&) = delete;
    Labeler_t& operator=(const Labeler_t&) = delete;

    /// Takes one candidate; drops it when it lies outside the box or below the minimum priority.
    virtual void AddCandidate(const FeatureRecord_t& record) = 0;
    /// Forgets every candidate and marks the labeler as filled afresh.
    virtual void Clear() = 0;

    /// Labels an area of the given type through its projected shapes, inside the screen and the optional region.
    void LabelArea(const LabelSourceIntf_t& map, std::uint32_t labelId, std::uint32_t type, std::uint32_t subtype,
                   const ProjectorIntf_t& projector, const gdi::PointBufferList_t& shapes,
                   const glo::Optional_t<geo::ScreenRegion_t>& region, const LabelStyle_t& style = {});
    /// Labels one projected piece of a line on its longest visible segment, with its own label or, for a road,
    /// the one its road record chooses. Away from `closeZoom` a segment of fewer than `MinimumLineLabelPixels`
    /// takes no label.
    void LabelLine(const LabelSourceIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                   const gdi::PointBuffer_t& piece, bool closeZoom, const LabelStyle_t& style = {});
    /// Labels a point at its position; `symbolWidth` is that of the symbol drawn there, absent when none.
    void LabelPoint(const LabelSourceIntf_t& map, const LabelPoint_t& point, const geo::Position_t& position,
                    glo::Optional_t<int> symbolWidth, const LabelStyle_t& style = {});

    void SetMinimumPriority(std::int32_t priority) { minimumPriority_ = priority; }
    std::int32_t GetMinimumPriority() const { return minimumPriority_; }
    const gdi::RectF& GetScreen() const { return screen_; }
    const geo::Box_t& GetBox() const { return box_; }
    /// Set by `Clear` and by reading a list of candidates.
    bool IsFresh() const { return fresh_; }

    static constexpr float MinimumLineLabelPixels = 24;

protected:
    /// Whether the box and the minimum priority let the record in.
    bool Accepts(const FeatureRecord_t& record) const;
    void SetFresh() { fresh_ = true; }

private:
    gdi::RectF screen_;
    geo::Box_t box_;
    std::int32_t minimumPriority_ = 0;
    bool fresh_ = false;
};

/// The labeler of one tile: it keeps its candidates, line and area labels in one list and point labels in the
/// other, and stores them in the tile's file.
class SimpleLabeler_t final : public Labeler_t {
public:
    using Labeler_t::Labeler_t;

    void AddCandidate(const FeatureRecord_t& record) override;
    void Clear() override;

    /// A 32-bit count of both lists, then each record, texts in UTF-8. Converts the texts.
    void Write(bin::ostream& stream);
    /// Adds the records of a list that `Write` wrote. Does nothing on a failed stream; stops at the first record
    /// that does not read, and checks the count against the bytes that are left.
    void Read(bin::istream& stream);

    std::list<FeatureRecord_t>& GetLinesAndAreas() { return linesAndAreas_; }
    std::list<FeatureRecord_t>& GetPoints() { return points_; }
    const std::list<FeatureRecord_t>& GetLinesAndAreas() const { return linesAndAreas_; }
    const std::list<FeatureRecord_t>& GetPoints() const { return points_; }
    std::size_t GetCount() const { return linesAndAreas_.size() + points_.size(); }

private:
    std::list<FeatureRecord_t> linesAndAreas_;
    std::list<FeatureRecord_t> points_;
};

/// The labeler of a screen display: places each label in a grid of cells over the screen, refused when a label of
/// the same id lies in its cell or a label of at least its priority covers it in the cells around it, and draws
/// the placed labels through its renderer. User-interface thread, or the thread that owns the display.
class Dymo_t {
public:
    explicit Dymo_t(const gdi::RectF& screen);

    /// Not owned; the last one set draws.
    void SetRenderer(LabelRendererIntf_t* renderer) { renderer_ = renderer; }
    /// Places a copy of the record with its anchor at a screen point; false when it is refused or no renderer is
    /// set to measure it.
    bool Place(const FeatureRecord_t& record, const gdi::PointF& anchor, float viewAngle = 0);
    /// Draws every placed label of at least the rank, 0 all.
    void Draw(std::int32_t lowestRank = 0);
    void Clear();

    std::size_t GetPlacedCount() const;

private:
    LabelCell_t* CellAt(const gdi::PointF& point);

    gdi::RectF screen_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<LabelCell_t> cells_;
    std::list<FeatureRecord_t> records_;
    LabelRendererIntf_t* renderer_ = nullptr;
};

} // namespace map
