/*
 * Keeps the KML and ZJX overlays of the database: inserting, erasing, clearing and looking them
 * up. An insert or erase first checks the key, then opens a transaction, marks the kinds of data
 * it changes, alters the containers and tells the broadcaster. Inserts record their change before
 * the container is altered, erases after it, with copies of what went. KML overlays share ground
 * overlays, and groundOverlayReferences_ holds one entry for each use, which decides when a ground
 * overlay can go.
 */
#include "glo/Time.h"
#include "zgb/Actions.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

namespace zgb {

Database_t::KmlOverlays_t::iterator Database_t::AddKmlOverlay(const KmlOverlayDataId_t& key, KmlOverlayData_t& overlay,
                                                              const KmlOverlayData_t::GroundOverlays_t& groundOverlays)
{
    // The overlay comes in by non-const reference, so the caller's own object has its time reset
    // as well.
    overlay.time = glo::Time_t{};
    return InsertKmlOverlay(key, overlay, groundOverlays);
}

Database_t::KmlOverlays_t::iterator
Database_t::InsertKmlOverlay(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay,
                             const KmlOverlayData_t::GroundOverlays_t& groundOverlays)
{
    // Refused before BeginTransaction, so a duplicate key leaves the containers, the change mask
    // and the listeners untouched.
    if (kmlOverlays_.contains(key))
        throw KeyExists_t{key};
    BeginTransaction();
    SetMask(change::KmlOverlays | change::GroundOverlays);
    Record<KovlInsert_t>(key);
    const auto added = kmlOverlays_.Add(key, overlay);
    glo::Assert(added.second);
    for (const auto& [id, groundOverlay] : groundOverlays) {
        // A ground overlay that another KML overlay already brought in is not stored again: the
        // held value stays and the passed one is not put in its place. The reference is added
        // either way, because EraseKmlOverlay looks for one entry per user.
        if (!groundOverlays_.contains(id))
            glo::Assert(groundOverlays_.Add(id, groundOverlay).second);
        groundOverlayReferences_.emplace(id.id, key);
    }
    broadcaster_.NotifyKmlOverlayInserted(key, overlay, groundOverlays);
    return added.first;
}

std::size_t Database_t::EraseKmlOverlay(const KmlOverlayDataId_t& key)
{
    const auto stored = kmlOverlays_.find(key);
    if (stored == kmlOverlays_.end())
        return 0;
    // The key and value are copied because the stored entry is gone after Erase, while the
    // listeners and the record still need both.
    const KmlOverlayDataId_t erasedKey = stored->first;
    const KmlOverlayData_t erased = stored->second;
    KmlOverlayData_t::GroundOverlays_t copies;
    std::set<KmlGroundOverlayId_t> freed;
    BeginTransaction();
    SetMask(change::KmlOverlays | change::GroundOverlays);
    for (const KmlGroundOverlayId_t& id : erased.groundOverlays) {
        const auto groundOverlay = groundOverlays_.find(id);
        if (groundOverlay == groundOverlays_.end())
            continue;
        copies.emplace(id, groundOverlay->second);
        // The index works as a use count. If A and B both name g, it holds (g, A) and (g, B):
        // erasing A removes the first entry and g stays, erasing B then leaves no entry, so g is
        // erased and listed in freed.
        auto [begin, end] = groundOverlayReferences_.equal_range(id.id);
        if (begin == end)
            throw KeyNotFound_t{id.Describe()};
        for (auto entry = begin; entry != end; ++entry)
            if (entry->second == erasedKey) {
                groundOverlayReferences_.erase(entry);
                // The erased iterator can no longer be advanced, so the loop has to end here.
                break;
            }
        if (!groundOverlayReferences_.contains(id.id)) {
            groundOverlays_.Erase(groundOverlay);
            freed.insert(id);
        }
    }
    kmlOverlays_.Erase(stored);
    ++removals_;
    // Listeners are told after the containers have changed, the freed ground overlays before the
    // KML overlay that used them.
    for (const KmlGroundOverlayId_t& id : freed)
        broadcaster_.NotifyGroundOverlayErased(id);
    broadcaster_.NotifyKmlOverlayErased(erasedKey);
    Record<KovlErase_t>(erasedKey, erased, copies);
    return 1;
}

void Database_t::ClearKmlOverlays()
{
    if (kmlOverlays_.empty())
        return;
    BeginTransaction();
    SetMask(change::KmlOverlays | change::GroundOverlays);
    kmlOverlays_.Clear();
    groundOverlays_.Clear();
    groundOverlayReferences_.clear();
    // A clear raises the count by one, however many overlays it removes.
    ++removals_;
    broadcaster_.NotifyGroundOverlaysCleared();
    broadcaster_.NotifyKmlOverlaysCleared();
}

std::set<KmlOverlayDataId_t> Database_t::FindKmlOverlaysUsingGroundOverlay(const std::string& id) const
{
    std::set<KmlOverlayDataId_t> overlays;
    // An id without entries gives an empty range, and so an empty set.
    const auto [begin, end] = groundOverlayReferences_.equal_range(id);
    for (auto entry = begin; entry != end; ++entry)
        overlays.insert(entry->second);
    return overlays;
}

void Database_t::GetGroundOverlays(const std::set<KmlGroundOverlayId_t>& ids,
                                   KmlOverlayData_t::GroundOverlays_t& out) const
{
    for (const KmlGroundOverlayId_t& id : ids) {
        const auto found = groundOverlays_.find(id);
        // The first unknown id ends the call with an exception; what was found before it stays in
        // out.
        if (found == groundOverlays_.end())
            throw KeyNotFound_t{id.Describe()};
        out.insert(*found);
    }
}

Database_t::ZjxOverlays_t::iterator Database_t::InsertZjxOverlay(const ZjxOverlayDataId_t& key,
                                                                 const ZjxOverlayData_t& overlay)
{
    if (zjxOverlays_.contains(key))
        throw KeyExists_t{key};
    BeginTransaction();
    SetMask(change::ZjxOverlays);
    Record<ZovlInsert_t>(key);
    const auto added = zjxOverlays_.Add(key, overlay);
    glo::Assert(added.second);
    broadcaster_.NotifyZjxOverlayInserted(key, overlay);
    return added.first;
}

std::size_t Database_t::EraseZjxOverlay(const ZjxOverlayDataId_t& key)
{
    const auto stored = zjxOverlays_.find(key);
    if (stored == zjxOverlays_.end())
        return 0;
    const ZjxOverlayDataId_t erasedKey = stored->first;
    // Copied before Erase, for the record made at the end.
    const ZjxOverlayData_t erased = stored->second;
    BeginTransaction();
    SetMask(change::ZjxOverlays);
    zjxOverlays_.Erase(stored);
    ++removals_;
    broadcaster_.NotifyZjxOverlayErased(erasedKey);
    Record<ZovlErase_t>(erasedKey, erased);
    return 1;
}

void Database_t::ClearZjxOverlays()
{
    if (zjxOverlays_.empty())
        return;
    BeginTransaction();
    SetMask(change::ZjxOverlays | change::ZjxTiles);
    // Tiles and their references go together with the overlays, so no index entry is left that
    // names an erased overlay.
    zjxOverlays_.Clear();
    zjxTiles_.Clear();
    tileReferences_.clear();
    ++removals_;
    broadcaster_.NotifyZjxOverlaysCleared();
}

std::set<ZjxOverlayDataId_t> Database_t::FindZjxOverlaysUsingTile(const std::string& id) const
{
    std::set<ZjxOverlayDataId_t> overlays;
    const auto [begin, end] = tileReferences_.equal_range(id);
    for (auto entry = begin; entry != end; ++entry)
        overlays.insert(entry->second);
    return overlays;
}

} // namespace zgb
