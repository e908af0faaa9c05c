/*
 * Turns map features into label records, collects them, and places labels on the screen.
 * `LabelArea`, `LabelLine` and `LabelPoint` drop features of too low a priority first, then find a
 * position and text and pass the record to `AddCandidate`. `SimpleLabeler_t` keeps the accepted
 * records in two lists and can write them to a stream and read them back. `Dymo_t` divides the
 * screen into cells, so that a new label is tested only against those in its own and the adjoining
 * cells; it needs a renderer before it can place or draw anything.
 */
#include "map/Labeler.h"

#include "glo/Assert.h"
#include "glo/Nonfatal.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "map/AreaClassTable.h"
#include "map/LabelGeometry.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "map/Tables.h"

#include <cmath>

namespace map {

namespace {

/// A label that the map cannot give costs only that label: its feature is drawn all the same, and the failure
/// goes to the error log.
template <typename Body>
void LabelOrLog(Body&& body)
{
    // The two rethrowing handlers must stay ahead of the general one, so that a failed assertion
    // or an aborted render reaches the caller instead of ending up in the log.
    try {
        body();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const RenderAborted_t&) {
        throw;
    } catch (const glo::Exception_t& failure) {
        glo::LogNonfatalException(failure);
    }
}

} // namespace

// An empty box sets no limit on the position; the minimum priority itself still passes.
bool Labeler_t::Accepts(const FeatureRecord_t& record) const
{
    return record.priority >= minimumPriority_ && (box_.IsEmpty() || box_.Contains(record.position));
}

void Labeler_t::LabelArea(const LabelSourceIntf_t& map, std::uint32_t labelId, std::uint32_t type,
                          std::uint32_t subtype, const ProjectorIntf_t& projector, const gdi::PointBufferList_t& shapes,
                          const glo::Optional_t<geo::ScreenRegion_t>& region, const LabelStyle_t& style)
{
    if (labelId == 0)
        return;
    const int areaClass =
        AreaClassTable_t::Instance().GetClass(static_cast<std::uint16_t>(type), static_cast<std::uint8_t>(subtype));
    // The priority depends on the class alone, so it is tested before the costlier search for an
    // anchor.
    const auto priority = GetAreaLabelPriority(areaClass);
    if (priority < minimumPriority_)
        return;
    const auto anchor = FindAreaLabelAnchor(screen_, shapes, region);
    if (!anchor)
        return;
    LabelOrLog([&] {
        // The anchor is in screen pixels, but the record stores a map position, hence the
        // conversion back through the projector.
        FeatureRecord_t record{style.sizeCode, style.color, labelId, areaClass, map, projector.ScreenToMap(*anchor),
                               priority};
        if (!record.text.empty())
            AddCandidate(record);
    });
}

void Labeler_t::LabelLine(const LabelSourceIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                          const gdi::PointBuffer_t& piece, bool closeZoom, const LabelStyle_t& style)
{
    // A line without a usable label id goes on if it has a road record, since the map may take the
    // name from there.
    if ((line.labelId == 0 || line.labelId == NoMapReference) && line.roadOffset == NoMapReference)
        return;
    const int lineClass = LineClassTable_t::Instance().GetClass(line.type, line.subtype);
    const auto priority = GetLineLabelPriority(lineClass);
    // A line one short of the minimum is let through here: with a minimum of 10, priority 9 goes
    // on and 8 stops. `Accepts` later compares the priority that the record itself holds.
    if (priority + 1 < minimumPriority_)
        return;
    Segment_t segment;
    if (!FindLongestVisibleSegment(screen_, piece, segment))
        return;
    const float dx = segment.to.x - segment.from.x;
    const float dy = segment.to.y - segment.from.y;
    // The length tested is that of the longest visible piece, not of the whole line. At close zoom
    // even a short piece may carry a label.
    if (!closeZoom && std::sqrt(dx * dx + dy * dy) < MinimumLineLabelPixels)
        return;
    LabelOrLog([&] {
        // The lookup runs inside `LabelOrLog`, so a name that cannot be read loses this label and
        // not the line. The id returned can differ from `line.labelId` when the name comes from
        // the road record.
        auto [text, id] = map.GetLineLabelAndId(line);
        if (text.empty())
            return;
        const gdi::PointF middle{(segment.from.x + segment.to.x) / 2, (segment.from.y + segment.to.y) / 2};
        FeatureRecord_t record{style.sizeCode,
                               style.color,
                               id,
                               lineClass,
                               projector.ScreenToMap(middle),
                               {segment.from.x, segment.from.y, segment.to.x, segment.to.y},
                               priority,
                               std::move(text),
                               map.GetLocale()};
        if (!record.text.empty())
            AddCandidate(record);
    });
}

// Has no early return for label id 0, because a point can get its text from its value or from the
// map's record of it. The position is already a map position, so no projector is needed.
void Labeler_t::LabelPoint(const LabelSourceIntf_t& map, const LabelPoint_t& point, const geo::Position_t& position,
                           glo::Optional_t<int> symbolWidth, const LabelStyle_t& style)
{
    const int pointClass = PointClassTable_t::Instance().GetClass(point.type, point.subtype);
    const auto priority = GetPointLabelPriority(pointClass);
    if (priority < minimumPriority_)
        return;
    LabelOrLog([&] {
        FeatureRecord_t record{style.sizeCode, style.color, point, symbolWidth, map, position, priority};
        if (!record.text.empty())
            AddCandidate(record);
    });
}

// Filters by `Accepts` for new records and for those that `Read` brings in. Points go to a list of
// their own.
void SimpleLabeler_t::AddCandidate(const FeatureRecord_t& record)
{
    if (!Accepts(record))
        return;
    (record.placement == Placement_t::Point ? points_ : linesAndAreas_).push_back(record);
}

void SimpleLabeler_t::Clear()
{
    linesAndAreas_.clear();
    points_.clear();
    SetFresh();
}

// Not const, because writing a record first converts its text. Lines and areas go out before
// points, and the count ahead of them must match the records that follow, as `Read` uses it to end
// its loop.
void SimpleLabeler_t::Write(bin::ostream& stream)
{
    stream.SetCodePage(glo::Utf8CodePage);
    stream << static_cast<std::uint32_t>(GetCount());
    for (auto& record : linesAndAreas_)
        record.Write(stream);
    for (auto& record : points_)
        record.Write(stream);
}

void SimpleLabeler_t::Read(bin::istream& stream)
{
    if (!stream)
        return;
    // Must match the code page set in `Write`, and be set before the first record, whose text
    // depends on it.
    stream.SetCodePage(glo::Utf8CodePage);
    std::uint32_t count = 0;
    stream >> count;
    // The count is not checked against the bytes left: nothing is reserved for it, and the walk stops at the first
    // record that fails, so a list cut short keeps the records before the cut. The record that failed is not taken:
    // it holds only the fields read before the cut, the others empty, and would place a label that no tile drew.
    for (std::uint32_t i = 0; i < count && stream; ++i) {
        FeatureRecord_t record;
        // Records are added to those already held, and `AddCandidate` applies this labeler's own
        // priority and box, so fewer than `count` may be kept.
        record.Read(stream);
        if (stream)
            AddCandidate(record);
    }
    SetFresh();
}

// Stretches the cells to fill the screen exactly and stores them row by row; `CellAt` and `Place`
// compute their indexes from that order.
Dymo_t::Dymo_t(const gdi::RectF& screen) : screen_(screen)
{
    std::tie(columns_, rows_) = GetLabelGridSize(screen);
    const float width = columns_ > 0 ? screen.width / static_cast<float>(columns_) : 0;
    const float height = rows_ > 0 ? screen.height / static_cast<float>(rows_) : 0;
    cells_.reserve(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(std::max(rows_, 0)));
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column)
            cells_.emplace_back(gdi::RectF{screen.x + width * static_cast<float>(column),
                                           screen.y + height * static_cast<float>(row), width, height},
                                column, row);
}

LabelCell_t* Dymo_t::CellAt(const gdi::PointF& point)
{
    // Without cells the column or row count may be 0, and the divisions below would have no
    // meaning.
    if (cells_.empty())
        return nullptr;
    const float width = screen_.width / static_cast<float>(columns_);
    const float height = screen_.height / static_cast<float>(rows_);
    // Rounding down, not towards zero, keeps a point just left of or above the screen out of the
    // first cell. On an 800 by 600 screen at (0, 0) with 4 columns and 3 rows, the point (450,
    // 250) gives column 2, row 1 and index 1 * 4 + 2 = 6.
    const int column = static_cast<int>(std::floor((point.x - screen_.x) / width));
    const int row = static_cast<int>(std::floor((point.y - screen_.y) / height));
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
        return nullptr;
    return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

bool Dymo_t::Place(const FeatureRecord_t& record, const gdi::PointF& anchor, float viewAngle)
{
    auto* cell = CellAt(anchor);
    if (cell == nullptr || renderer_ == nullptr)
        return false;
    // A quick refusal of an id already placed in this cell, before the record is copied and
    // measured. Id 0 identifies nothing and is left to `MayPlace`.
    if (record.id != 0 && cell->HasKey(record.id))
        return false;
    // The placed label points at this copy, so `records_` must not move its elements while it
    // grows.
    records_.push_back(record);
    PlacedLabel_t placed{records_.back(), anchor};
    // Has to come before the `MayPlace` calls, which need the measured rectangle.
    placed.ComputeBounds(*renderer_, viewAngle);
    // A label is stored in the cell of its anchor but can reach into the cells around it, so up to
    // nine cells are asked.
    for (int row = cell->GetRow() - 1; row <= cell->GetRow() + 1; ++row)
        for (int column = cell->GetColumn() - 1; column <= cell->GetColumn() + 1; ++column) {
            if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
                continue;
            if (!cells_[static_cast<std::size_t>(row) * columns_ + column].MayPlace(placed)) {
                // Nothing was added since the `push_back` above, so this removes just the refused
                // copy.
                records_.pop_back();
                return false;
            }
        }
    cell->Insert(placed);
    return true;
}

// A `lowestRank` of 0 draws every label; otherwise labels of that priority or higher are drawn.
void Dymo_t::Draw(std::int32_t lowestRank)
{
    if (renderer_ == nullptr)
        return;
    for (const auto& cell : cells_)
        for (const auto& placed : cell.GetLabels())
            if (lowestRank == 0 || placed.GetRecord().priority >= lowestRank)
                renderer_->Draw(placed.GetRecord(), placed.GetOrigin(), placed.GetRectangle(), placed.GetAngle());
}

void Dymo_t::Clear()
{
    // The cells go first because their labels point into `records_`.
    for (auto& cell : cells_)
        cell.Clear();
    records_.clear();
}

// Counts the labels in the cells and not `records_`, since a label displaced by a stronger one
// leaves its cell while its record stays until `Clear`.
std::size_t Dymo_t::GetPlacedCount() const
{
    std::size_t count = 0;
    for (const auto& cell : cells_)
        count += cell.GetLabels().size();
    return count;
}

} // namespace map
