/*
 * Reverses recorded changes to a store, and removes the files of erased items once their erase is
 * final. Undo works from the copies in the action: an insert is erased by its key, an erased item
 * is inserted again, and a change gets its old value back. A series of actions has to be undone
 * from last to first, as each expects the store as its own change left it.
 */
#include "zgb/Actions.h"

#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Locale.h"
#include "glo/win/Path.h"
#include "zgb/Database.h"
#include "zgb/Folders.h"
#include "zgb/Geocache.h"

namespace zgb {

void StartTransaction_t::Undo()
{
    GetDatabase().EndTransaction();
}

void WptInsert_t::Undo()
{
    GetDatabase().EraseWaypoint(key_);
}

void WptErase_t::Undo()
{
    GetDatabase().InsertWaypoint(key_, waypoint_);
}

void WptErase_t::Discard()
{
    try {
        const auto& links = waypoint_.GetLinks();
        if (!links.empty()) {
            const win::SplitPath_t parts{links.front()};
            // The whole folder must match, so a photo in a subfolder stays. Only the first link is
            // looked at.
            if (glo::NoCaseEqual(parts.GetFolder(), GetGeotaggedPhotosFolder(), win::UserDefaultLcid()))
                win::DeleteFile(links.front());
        }
    } catch (...) {
        // Removing the geotagged photo is best effort: the waypoint goes whether its photo does or not.
    }
    waypoint_.GetThumbnail().DeleteFile();
    // Null for a waypoint that is no geocache, which has no side file to delete.
    if (Geocache_t* geocache = waypoint_.GetGeocache())
        geocache->DeleteSideFile();
}

void WptUpdate_t::Undo()
{
    GetDatabase().UpdateWaypoint(key_, waypoint_);
}

void WptChangeKey_t::Undo()
{
    // The store now holds the item under the new key, so the keys swap places.
    GetDatabase().ChangeWaypointKey(newKey_, oldKey_);
}

void RteInsert_t::Undo()
{
    GetDatabase().EraseRoute(key_);
}

void RteErase_t::Undo()
{
    // Local copies keep the recorded key and route unchanged, whatever the call does to its
    // arguments.
    RouteId_t key = key_;
    Route_t route = route_;
    GetDatabase().InsertRoute(key, route);
}

void RteChangeKey_t::Undo()
{
    RouteId_t oldKey = oldKey_;
    GetDatabase().ChangeRouteKey(newKey_, oldKey);
}

void Rt0Insert_t::Undo()
{
    GetDatabase().EraseRouteListEntry();
}

void Rt0Erase_t::Undo()
{
    GetDatabase().InsertRouteListEntry(entry_);
}

void TrkInsert_t::Undo()
{
    GetDatabase().EraseTrack(key_);
}

void TrkErase_t::Undo()
{
    GetDatabase().InsertTrack(key_, track_);
}

void TrkErase_t::Discard()
{
    track_.DeleteSegmentFile();
}

void MapInsert_t::Undo()
{
    GetDatabase().EraseMap(map_);
}

void MapErase_t::Undo()
{
    GetDatabase().InsertMap(map_);
}

void KovlInsert_t::Undo()
{
    GetDatabase().EraseKmlOverlay(key_);
}

void KovlErase_t::Undo()
{
    GetDatabase().InsertKmlOverlay(key_, overlay_, groundOverlays_);
}

void KovlErase_t::Discard()
{
    // The erased overlay has already left the store, so a match means that another overlay still
    // needs the image.
    for (auto& [id, groundOverlay] : groundOverlays_)
        if (GetDatabase().FindKmlOverlaysUsingGroundOverlay(id.id).empty())
            groundOverlay.DeleteImage();
    // After the images, since they would keep the folder from being empty.
    overlay_.DeleteFolder();
}

void ZovlInsert_t::Undo()
{
    GetDatabase().EraseZjxOverlay(key_);
}

void ZovlErase_t::Undo()
{
    GetDatabase().InsertZjxOverlay(key_, overlay_);
}

void ZovlErase_t::Discard()
{
    overlay_.DeleteTileFolder();
    overlay_.DeleteFileCopy();
}

void VolUpdate_t::Undo()
{
    GetDatabase().SetVol(old_);
}

} // namespace zgb
