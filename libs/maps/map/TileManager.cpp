/*
 * Keeps the tiles that one view needs. Update computes the descriptors of the view, lets go of
 * tiles outside it, takes what the factory has in memory and requests the rest; changes of product
 * or view and a reload all lead there. A descriptor is pending from its request until its tile
 * arrives or the request is cancelled, and the tile then counts as held. The listener is told
 * which tiles went and came, and that all are ready once nothing is pending.
 */
#include "map/TileManager.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "map/DisplaySettings.h"
#include "map/MapContent.h"
#include "map/Scale.h"

#include <algorithm>

namespace map {

namespace {

/// The medium of a product's detail maps went away while they were being checked.
GLO_EXCEPTION(DetailedMapCheckFailed_t, glo::Exception_t);

constexpr float SmallestScreen = 1.1920929e-7F;

bool IsMarine(const tdb::Product_t& product)
{
    return product.GetChartKind() == 0 || product.GetChartKind() == 1;
}

} // namespace

TileManager_t::TileManager_t(TileManagerListener_t& listener, tdb::ProductSelection_t& selection, Scale_t& scale,
                             gdi::LayerFactoryIntf_t& layers, std::int32_t variant)
    : listener_(listener), selection_(selection), scale_(scale), layers_(layers), variant_(variant)
{
    OverlayManager_t::Instance().AddListener(&overlays_);
}

TileManager_t::~TileManager_t()
{
    // Unregistered first, and whatever the cancels do: a listener left registered by a failed cancel would be called
    // after its manager went.
    OverlayManager_t::Instance().RemoveListener(&overlays_);
    try {
        CancelAll();
    } catch (...) {
        // Nothing may escape a destructor; the requests go with the manager anyway.
    }
}

void TileManager_t::OverlayListener_t::OnOverlaysChanged(const std::vector<geo::Box_t>& areas)
{
    std::vector<OverlayChange_t> changes;
    changes.reserve(areas.size());
    for (const auto& area : areas)
        changes.push_back({area});
    manager_.OnOverlaysChanged(changes);
}

void TileManager_t::CancelAll()
{
    // The factory keeps bare pointers to its requesters, so requests must be withdrawn before the
    // manager goes or forgets them.
    for (const auto& descriptor : pending_)
        TileFactory_t::Instance().CancelRequest(descriptor, this);
    pending_.clear();
}

void TileManager_t::ClearAll()
{
    CancelAll();
    held_.Clear();
    // With no area and no resolution remembered, the next update is not mistaken for an unchanged
    // view.
    covered_ = {};
    lastResolution_ = 0;
    listener_.OnTilesCleared();
}

bool TileManager_t::DetailedMapsApply() const
{
    if (!DisplaySettings_t::Instance().GetDrawDetailedMaps())
        return false;
    const auto bits = ComputeResolutionBits(scale_.GetProjector());
    // The lower of the two bounds decides. With top bits of 18 and a threshold of 16, detail
    // applies from 16 on; with a threshold of 22 it applies from 19 on.
    return bits > baseTopBits_ || bits >= selection_.GetProduct().GetDetailThreshold();
}

bool TileManager_t::CheckDetailedMaps()
{
    if (!DetailedMapsApply())
        return false;
    // A successful check holds until the product selection changes; after an unsuccessful one the
    // flag stays set and the next update asks again.
    if (!detailCheckPending_)
        return true;
    switch (GetMapSource()->CheckDetailMaps(selection_.GetProduct().GetProductId())) {
    case DetailMapCheck_t::Openable:
        detailCheckPending_ = false;
        return true;
    case DetailMapCheck_t::NoneOpenable:
        return false;
    case DetailMapCheck_t::MediumUnavailable:
        break;
    }
    // Thrown rather than returned as false, which would make Update replace the display with tiles
    // requested without the detail maps.
    throw DetailedMapCheckFailed_t{L"The medium of the detailed maps of product " +
                                   std::to_wstring(selection_.GetProduct().GetProductId()) + L" is unavailable"};
}

void TileManager_t::Update(bool force)
{
    const auto& projector = scale_.GetProjector();
    const auto& screen = projector.GetScreenRect();
    if (!selection_.HasProduct() || selection_.GetProduct().GetProductId() == 0 || !GetMapSource() ||
        screen.width <= SmallestScreen || screen.height <= SmallestScreen) {
        ClearAll();
        return;
    }
    const auto& product = selection_.GetProduct();
    bool compose = false;
    try {
        compose = CheckDetailedMaps();
    } catch (const DetailedMapCheckFailed_t&) {
        // The medium of the detail maps is gone: the display stays as it is until it returns.
        return;
    }
    const double resolution = projector.GetScale();
    const auto productBounds = GetProductBounds(product);
    std::vector<TileDescriptor_t> needed;
    const auto covered =
        ComputeTileDescriptors(projector.GetMapBox(), resolution, static_cast<std::uint32_t>(scale_.GetLevel()),
                               DisplaySettings_t::Instance().GetDetail(), product.GetProductId(), productBounds,
                               GetProductReferenceLatitude(product), needed);
    if (covered.IsEmpty()) {
        ClearAll();
        return;
    }
    // Only scale and area are compared. Callers for whom something else changed, such as the
    // product, must force the update.
    if (!force && resolution == lastResolution_ && covered == covered_)
        return;
    for (auto& descriptor : needed) {
        descriptor.variant = variant_;
        descriptor.compose = compose;
    }

    DescriptorSet_t released;
    // Starts with everything held; each needed tile is struck off below and the rest is let go.
    // Holding A, B, C and needing B, C, D releases A and leaves D missing.
    for (const auto& [descriptor, tile] : held_.GetEntries())
        released.insert(descriptor);
    // A view of nearly the whole world reaches the cell where its two sides end from both sides, so that cell
    // comes twice: it is needed once.
    DescriptorSet_t seen;
    std::vector<TileDescriptor_t> missing;
    for (const auto& descriptor : needed) {
        // The test for a repeat must come first: on its second appearance a held tile is already
        // struck off and would be taken for missing.
        if (seen.insert(descriptor).second && released.erase(descriptor) == 0)
            missing.push_back(descriptor);
    }
    for (const auto& descriptor : released)
        held_.Remove(descriptor);
    const DescriptorSet_t missingSet{missing.begin(), missing.end()};
    for (auto pending = pending_.begin(); pending != pending_.end();) {
        if (!missingSet.contains(*pending) && !held_.GetEntries().contains(*pending)) {
            // Cancelled before it is erased, since the descriptor passed lives in the set.
            TileFactory_t::Instance().CancelRequest(*pending, this);
            pending = pending_.erase(pending);
        } else {
            ++pending;
        }
    }
    DescriptorSet_t arrived;
    std::vector<TileDescriptor_t> requests;
    for (const auto& descriptor : missing) {
        // Requested by an earlier update and still awaited, so it is not requested again.
        if (pending_.contains(descriptor))
            continue;
        // A tile from memory is held at once and reported with the arrivals, without a call of
        // OnTileReady.
        if (auto tile = TileFactory_t::Instance().LookupTile(descriptor)) {
            held_.Insert(descriptor, tile);
            arrived.insert(descriptor);
        } else {
            requests.push_back(descriptor);
        }
    }
    // The needed descriptors came in grid order, columns and then rows ascending, which is their own order: ties
    // keep it.
    const auto centre = scale_.GetCentre();
    // Tiles with compose come first, then those nearest the centre of the view. The place in this
    // order becomes the priority: of three requests the first gets 3, the last 1.
    std::ranges::stable_sort(requests, [&](const TileDescriptor_t& a, const TileDescriptor_t& b) {
        if (a.compose != b.compose)
            return a.compose;
        return a.DistanceTo(centre) < b.DistanceTo(centre);
    });
    // The draw orders follow from the product's kind alone: made with the requests, they are those of the product
    // selected, with nothing kept from the one before.
    const auto orders = BuildDrawOrders(IsMarine(product));
    const auto count = static_cast<std::int32_t>(requests.size());
    for (std::int32_t k = 0; k < count; ++k) {
        TileRequest_t request;
        request.descriptor = requests[static_cast<std::size_t>(k)];
        request.orders = orders;
        request.layers = &layers_;
        request.chartKind = product.GetChartKind();
        request.referenceLatitude = GetProductReferenceLatitude(product);
        request.productBounds = productBounds;
        request.ownMapUnclipped = product.IsUnclipped();
        request.ownMapKeeps =
            static_cast<std::uint8_t>((product.KeepsBaseMapAreas() ? 1 : 0) | (product.KeepsBaseMapLines() ? 2 : 0) |
                                      (product.KeepsBaseMapPoints() ? 4 : 0));
        request.coverage = product.IsCardProduct();
        request.detailThreshold = product.GetDetailThreshold();
        TileFactory_t::Instance().RequestTile(request, this, count - k);
        pending_.insert(request.descriptor);
    }
    covered_ = covered;
    lastResolution_ = resolution;
    // The changes are reported before readiness, so that a listener has taken up the new tiles
    // when it is told that the view is complete.
    listener_.OnTilesChanged(released, arrived);
    if (pending_.empty())
        listener_.OnAllTilesReady();
}

void TileManager_t::OnTileReady(const TilePtr_t& tile)
{
    glo::Assert(tile != nullptr);
    const auto& descriptor = tile->GetDescriptor();
    // A tile that is no longer awaited, for instance because the view has moved on, is ignored.
    if (!pending_.contains(descriptor))
        return;
    // The index keeps the tile it already has under an equal descriptor, so without this removal
    // the new one would be dropped.
    held_.Remove(descriptor);
    held_.Insert(descriptor, tile);
    // Erased before the listener is told, so that the last tile to arrive finds the set empty and
    // completes the view.
    pending_.erase(descriptor);
    listener_.OnTileReady(tile);
    if (pending_.empty())
        listener_.OnAllTilesReady();
}

void TileManager_t::Reload()
{
    if (!selection_.HasProduct())
        return;
    CancelAll();
    held_.Clear();
    listener_.OnTilesCleared();
    // Forced, because the remembered area and resolution still match the view and the update would
    // otherwise return with nothing held.
    Update(true);
}

void TileManager_t::OnProductSelectionChanged()
{
    // The assembler also calls this before any product is chosen; the update then clears the display.
    const auto source = GetMapSource();
    if (selection_.HasProduct() && selection_.GetProduct().GetProductId() != 0 && source) {
        const auto& product = selection_.GetProduct();
        // The top bits and the pending check must be those of the new product before the update
        // below decides about detail maps.
        baseTopBits_ = source->GetTopLevelBits(product.GetProductId());
        detailCheckPending_ = product.ChecksDetail();
        // Products of type code 1 hold so many maps that their compose tiles share a budget.
        TileQueueManager_t::Instance().SelectProduct(product.GetProductId(), product.GetProductTypeCode() == 1);
    } else {
        detailCheckPending_ = false;
    }
    Update(true);
}

void TileManager_t::OnViewChanged()
{
    if (!selection_.HasProduct())
        return;
    Update(false);
    // After an update that cleared the display, the covered area and so the visible region are
    // empty.
    OverlayManager_t::Instance().SetVisibleRegion(geo::Region_t{covered_}, static_cast<int>(scale_.GetLevel()));
    // Reports readiness for an unchanged view too, where the update returned early. After a change
    // that left nothing pending the listener hears it twice, so it must bear a repeat; in the
    // labeler the second call finds the sets already placed.
    if (pending_.empty())
        listener_.OnAllTilesReady();
}

void TileManager_t::RefreshAll()
{
    DescriptorSet_t all;
    for (const auto& [descriptor, tile] : held_.GetEntries())
        all.insert(descriptor);
    // The tiles are only marked for drawing again; none is released or requested.
    if (!all.empty())
        listener_.OnTilesDirty(all);
}

void TileManager_t::OnOverlaysChanged(const std::vector<OverlayChange_t>& changes)
{
    const auto level = static_cast<std::uint32_t>(scale_.GetLevel());
    DescriptorSet_t dirty;
    for (const auto& change : changes) {
        // Both limits belong to the range: with 3 and 5, the levels 3, 4 and 5 are affected.
        if (change.levelsApply && (level < change.lowestLevel || level > change.highestLevel))
            continue;
        // An entry may be found twice or under several changes; the set reports it once.
        for (const auto& entry : held_.FindOverlapping(change.box))
            dirty.insert(entry->first);
    }
    if (!dirty.empty())
        listener_.OnTilesDirty(dirty);
}

std::uint32_t TileManager_t::GetProgress() const
{
    const auto held = static_cast<std::uint32_t>(held_.GetCount());
    const auto pending = static_cast<std::uint32_t>(pending_.size());
    // Three held and one pending give 75. The division rounds down, so 100 appears only when
    // nothing is pending, which includes having no tiles at all.
    return held + pending == 0 ? 100 : held * 100 / (held + pending);
}

} // namespace map
