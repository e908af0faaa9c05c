/*
 * Lays out the texts of map tiles on the screen, keeps them in step with the view and draws them
 * over the picture. Each tile has its own label set; once the tiles are complete, the sets are
 * arranged in a grid, so that a new label can be tested against those of the tiles around it. From
 * then on a pan only moves what is placed, while a turn empties the sets and leaves the placement
 * to the next drawing. Measuring and drawing go through a renderer interface, which the text
 * renderer at the end implements with the map fonts.
 */
#include "map/TileLabeler.h"

#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "map/Projector.h"
#include "map/Symbols.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {

/// Room around the text of a road number on its shield. A shield is at least as wide as it is high: the pictures
/// are square, and their outline keeps clear of the text only when they are not squeezed much.
constexpr float ShieldMargin = 4;

} // namespace

TileLabelSet_t::TileLabelSet_t(TilePtr_t tile, const ProjectorIntf_t& projector)
    : tile_(std::move(tile)), projector_(projector)
{
    glo::Assert(tile_ != nullptr);
}

void TileLabelSet_t::Reset()
{
    needsPlacement_ = true;
    cell_.Clear();
}

void TileLabelSet_t::FinishPlacement()
{
    needsPlacement_ = false;
    // The reference for the next move: Reposition shifts the labels by the distance of the tile's
    // centre from this point, so it must be taken under the same projection as the labels just
    // placed.
    screenPosition_ = projector_.MapToScreen(tile_->GetDescriptor().centre);
    straddlesSeam_ = StraddlesSeam();
}

bool TileLabelSet_t::StraddlesSeam() const
{
    const auto& box = tile_->GetDescriptor().box;
    if (!projector_.ShowsOppositeMeridian() || box.IsEmpty())
        return false;
    // Unsigned, so that the distances run eastward round the world.
    const auto seam = static_cast<std::uint32_t>(projector_.GetOppositeMeridian());
    const auto west = static_cast<std::uint32_t>(box.GetWest());
    const auto east = static_cast<std::uint32_t>(box.GetEast());
    // The seam lies inside when it is met eastward from the west edge before the east edge is.
    // With edges 10 and 30, a seam at 20 gives 10 against a wrapped, huge distance, so it
    // straddles; a seam at 40 gives 30 against 10, so it does not. On the east edge itself the
    // second distance is 0 and the first test must fail, hence the separate comparison.
    return seam - west < seam - east || seam == east;
}

void TileLabelSet_t::Reposition()
{
    const auto now = projector_.MapToScreen(tile_->GetDescriptor().centre);
    const bool straddles = StraddlesSeam();
    if (!straddles && !straddlesSeam_) {
        // One offset does for the whole tile: a centre that went from (100, 50) to (130, 40) moves
        // each label by (30, -10) without projecting it.
        cell_.ShiftAll({now.x - screenPosition_.x, now.y - screenPosition_.y});
    } else {
        cell_.ShiftEach([&](const PlacedLabel_t& label) {
            const auto there = projector_.MapToScreen(label.GetRecord().position);
            return gdi::PointF{there.x - label.GetAnchor().x, there.y - label.GetAnchor().y};
        });
    }
    // The flag keeps this move's answer: a tile that has just left the seam is re-projected once more, since its
    // labels from beyond the seam still lie a world's width from its centre; a shift would leave them there.
    straddlesSeam_ = straddles;
    screenPosition_ = now;
}

TileLabeler_t::TileLabeler_t(const TileManager_t& manager, const ProjectorIntf_t& projector,
                             LabelRendererIntf_t& renderer)
    : manager_(manager),
      projector_(projector),
      renderer_(renderer),
      lastAngle_(static_cast<std::int32_t>(std::round(projector.GetAngle())))
{
}

void TileLabeler_t::Clear()
{
    // The grid only borrows the sets that sets_ owns, so it is emptied along with them.
    grid_.clear();
    columns_ = rows_ = 0;
    sets_.clear();
}

void TileLabeler_t::AddTile(const TilePtr_t& tile)
{
    glo::Assert(tile != nullptr);
    // Replaces a set already there for the descriptor, so its labels are placed afresh;
    // OnTilesChanged leaves such a set alone.
    sets_[tile->GetDescriptor()] = std::make_unique<TileLabelSet_t>(tile, projector_);
}

void TileLabeler_t::OnTilesChanged(const DescriptorSet_t& released, const DescriptorSet_t& arrived)
{
    for (const auto& descriptor : released)
        sets_.erase(descriptor);
    const auto& held = manager_.GetHeldTiles();
    // The change names descriptors only, so the tile comes from the manager; one that it does not
    // hold is passed over.
    for (const auto& descriptor : arrived)
        if (const auto found = held.find(descriptor); found != held.end() && !sets_.contains(descriptor))
            sets_.emplace(descriptor, std::make_unique<TileLabelSet_t>(found->second, projector_));
}

void TileLabeler_t::OnAllTilesReady()
{
    // Used as sorted lists of the distinct columns and rows; the numbers within the grid are
    // filled in below.
    std::map<std::int32_t, int> columnIndex, rowIndex;
    for (const auto& [descriptor, set] : sets_) {
        columnIndex.emplace(descriptor.column, 0);
        rowIndex.emplace(descriptor.row, 0);
    }
    int next = 0;
    for (auto& [row, index] : rowIndex)
        index = next++;
    const bool allNonNegative = columnIndex.empty() || columnIndex.begin()->first >= 0;
    const bool allNegative = columnIndex.empty() || columnIndex.rbegin()->first < 0;
    bool consecutive = true;
    for (auto it = columnIndex.begin(); it != columnIndex.end() && std::next(it) != columnIndex.end(); ++it)
        consecutive = consecutive && std::next(it)->first == it->first + 1;
    next = 0;
    // Consecutive columns such as -2, -1, 0, 1 cross from negative to non-negative without a gap
    // and keep their order. Columns 510, 511, -512, -511 sort as -512, -511, 510, 511, which has a
    // gap, so they are numbered 0, 1, 2, 3 in the order first given; otherwise tiles that touch on
    // the screen would not be neighbours in the grid.
    if (allNonNegative || allNegative || consecutive) {
        for (auto& [column, index] : columnIndex)
            index = next++;
    } else {
        // Across the 180th meridian the grid runs from the western, non-negative columns on to the eastern ones.
        for (auto& [column, index] : columnIndex)
            if (column >= 0)
                index = next++;
        for (auto& [column, index] : columnIndex)
            if (column < 0)
                index = next++;
    }
    columns_ = static_cast<int>(columnIndex.size());
    rows_ = static_cast<int>(rowIndex.size());
    // Positions without a tile stay null, and Place skips them.
    grid_.assign(static_cast<std::size_t>(columns_) * rows_, nullptr);
    for (const auto& [descriptor, set] : sets_)
        grid_[static_cast<std::size_t>(rowIndex.at(descriptor.row)) * columns_ + columnIndex.at(descriptor.column)] =
            set.get();
    Place();
}

void TileLabeler_t::Place()
{
    const auto cell = [&](int r, int c) { return grid_[static_cast<std::size_t>(r) * columns_ + c]; };
    for (int c = 0; c < columns_; ++c)
        for (int r = 0; r < rows_; ++r) {
            auto* set = cell(r, c);
            // Sets placed earlier keep their labels, so after a pan only the new tiles are filled,
            // and their labels must give way to the older ones.
            if (set == nullptr || !set->NeedsPlacement())
                continue;
            std::vector<TileLabelSet_t*> neighbours;
            // The limits are cut off at the edges of the grid: a corner tile has at most three
            // neighbours, an inner one eight.
            for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, columns_ - 1); ++nc)
                for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, rows_ - 1); ++nr)
                    if ((nc != c || nr != r) && cell(nr, nc) != nullptr)
                        neighbours.push_back(cell(nr, nc));
            PlaceTile(*set, neighbours);
        }
    placementDue_ = false;
}

void TileLabeler_t::PlaceTile(TileLabelSet_t& set, const std::vector<TileLabelSet_t*>& neighbours)
{
    auto& labeler = set.GetTile()->GetLabeler();
    auto offer = [&](FeatureRecord_t& record) {
        if (record.text.empty())
            return;
        // An id is placed once per tile; records with id 0 have no identity and skip this test.
        if (record.id != 0 && set.GetCell().HasKey(record.id))
            return;
        PlacedLabel_t placed{record, projector_.MapToScreen(record.position)};
        placed.ComputeBounds(renderer_, static_cast<float>(projector_.GetAngle()));
        if (!set.GetCell().MayPlace(placed))
            return;
        for (auto* neighbour : neighbours)
            if (!neighbour->GetCell().MayPlace(placed, LabelCell_t::Beside))
                return;
        set.GetCell().Insert(placed);
    };
    // The highest priority is offered first, since a label once inserted is not displaced here.
    // Lines and areas all come before points, whatever their priorities. The sorting reorders the
    // tile's own lists.
    auto byPriority = [](const FeatureRecord_t& a, const FeatureRecord_t& b) { return a.priority > b.priority; };
    labeler.GetLinesAndAreas().sort(byPriority);
    labeler.GetPoints().sort(byPriority);
    for (auto& record : labeler.GetLinesAndAreas())
        offer(record);
    for (auto& record : labeler.GetPoints())
        offer(record);
    // Also done when no label found room, so that the tile is not tried again at each placement.
    set.FinishPlacement();
}

void TileLabeler_t::Reposition()
{
    // A set awaiting placement has no valid reference position yet; FinishPlacement will take one.
    for (auto& [descriptor, set] : sets_)
        if (!set->NeedsPlacement())
            set->Reposition();
}

void TileLabeler_t::OnViewChanged(const View_t& view)
{
    const auto angle = static_cast<std::int32_t>(std::round(view.angle));
    // Rounded angles are compared: from 30.2 to 30.4 the labels only move, at 30.6 they are placed
    // again. The last value that counted is kept, so a slow turn adds up until it crosses a step.
    if (angle != lastAngle_) {
        lastAngle_ = angle;
        for (auto& [descriptor, set] : sets_)
            set->Reset();
        placementDue_ = true;
        return;
    }
    // Not only a pan moves the tiles on the screen: a window that changes its size keeps the centre of its view,
    // and its tiles move by half the change.
    Reposition();
}

void TileLabeler_t::Draw(std::int32_t minimumPriority)
{
    // However many turns came since the last drawing, they cost one placement.
    if (placementDue_)
        Place();
    const RotatedRect_t screen{projector_.GetScreenRect()};
    for (auto& [descriptor, set] : sets_)
        for (const auto& placed : set->GetCell().GetLabels()) {
            // Leaving the loop here relies on the cell listing its labels by descending priority.
            if (placed.GetRecord().priority < minimumPriority)
                break;
            if (placed.GetRectangle().Overlaps(screen))
                renderer_.Draw(placed.GetRecord(), placed.GetOrigin(), placed.GetRectangle(), placed.GetAngle());
        }
}

std::size_t TileLabeler_t::GetPlacedCount() const
{
    std::size_t count = 0;
    for (const auto& [descriptor, set] : sets_)
        count += set->GetCell().GetLabels().size();
    return count;
}

TextLabelRenderer_t::TextLabelRenderer_t() : scratch_(TileLayerFactory_t::Instance().CreateLayer({1, 1})) {}

TextLabelRenderer_t::~TextLabelRenderer_t() = default;

gdi::SizeF TextLabelRenderer_t::Measure(FeatureRecord_t& record)
{
    auto size = fonts_.MeasureText(FormatLabelText(record), record.sizeCode, record.labelKind, scratch_->GetRenderer());
    // A text of 30 by 12 gets a shield of 38 by 20; one of 8 by 12 would get 16 by 20 and is
    // widened to 20 by 20.
    if (record.type >= FirstShieldType && record.type <= LastShieldType) {
        const float height = size.height + 2 * ShieldMargin;
        size = {std::max(size.width + 2 * ShieldMargin, height), height};
    }
    return size;
}

void TextLabelRenderer_t::Draw(FeatureRecord_t& record, const gdi::PointF& origin, const RotatedRect_t& rectangle,
                               float angle)
{
    if (target_ == nullptr)
        return;
    auto& target = *target_;
    const auto& text = FormatLabelText(record);
    target.SetLogFont(fonts_.GetFont(record.sizeCode, record.labelKind));
    if (record.type >= FirstShieldType && record.type <= LastShieldType) {
        const gdi::RectF plate = rectangle.GetBounds();
        // Measured again without the margins, because a widened plate has more room beside the
        // text than the margin: on a plate 20 wide, a text of 8 starts 6 from the left. Shield
        // texts are drawn upright at any angle.
        const gdi::SizeF textSize =
            fonts_.MeasureText(text, record.sizeCode, record.labelKind, scratch_->GetRenderer());
        target.DrawImage(plate, ImageList_t::Instance().GetShield(record.type));
        target.SetSolidBrush(ShieldTextColor(record.type));
        target.DrawText({origin.x + (plate.width - textSize.width) / 2, origin.y + ShieldMargin}, text);
        return;
    }
    target.SetSolidBrush(record.color);
    if (angle != 0)
        target.DrawRotatedText(origin, text, angle, true);
    else
        target.DrawText(origin, text, true);
}

} // namespace map
