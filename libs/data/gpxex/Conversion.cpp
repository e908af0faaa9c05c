#include "gpxex/impl/Conversion.h"

#include "geo/Box.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/VersionInfo.h"
#include "gpxex/Strings.h"

#include <algorithm>

namespace gpxex {

namespace {

/// The file that a link names inside the folder, when it is a plain relative path that stays there.
glo::Optional_t<std::wstring> PathInFolder(const std::wstring& folder, std::wstring link)
{
    std::replace(link.begin(), link.end(), L'\\', L'/');
    if (folder.empty() || link.find_first_of(L":*?") != std::wstring::npos)
        return {};
    return win::ConfinePath(folder, link);
}

} // namespace

void ReadWaypointLinks(const ReadContext_t& context, const zgb::WaypointId_t& key,
                       const std::vector<std::wstring>& links, zgb::Waypoint_t& waypoint)
{
    waypoint.AssignLinks(links);
    // The links come from the file: only an image that lies in the file's own folder becomes the picture, so that a
    // file cannot have the program read whatever image it names elsewhere on the computer or fetch one from the web.
    for (const std::wstring& link : waypoint.GetLinks()) {
        // A web address names no file here.
        if (!zgb::HasImageExtension(link) || link.find(L"://") != std::wstring::npos)
            continue;
        const auto picture = PathInFolder(context.folder, link);
        if (!picture) {
            win::DebugServer_t::Log(L"The picture " + link + L" of the waypoint " + key.GetName().GetText() +
                                    L" is not read: it is not a file in the folder of the GPX file\n");
            continue;
        }
        if (zgb::IsImageFile(*picture)) {
            waypoint.SetThumbnail(zgb::Thumbnail_t{*picture});
            return;
        }
    }
}

zgb::WaypointId_t MakeWaypointKey(zgb::Database_t& store, const glo::Optional_t<std::wstring>& name)
{
    zgb::WaypointId_t key;
    if (name) {
        zgb::KeyName_t keyName;
        keyName = *name;
        key.SetName(keyName);
    } else {
        store.MakeDefaultWaypointName(key);
    }
    return key;
}

std::wstring ReadComment(const glo::Optional_t<std::wstring>& cmt, const glo::Optional_t<std::wstring>& desc)
{
    const glo::Optional_t<std::wstring>& from = cmt ? cmt : desc;
    if (!from)
        return {};
    std::wstring comment = ReadText(*from);
    comment.erase(comment.find_last_not_of(L' ') + 1);
    return comment;
}

zgb::TrackId_t MakeTrackKey(zgb::Database_t& store, const glo::Optional_t<std::wstring>& name)
{
    static const std::wstring defaultName = win::ResourceString_t{strings::DefaultTrackName}.GetText();
    if (!name)
        return store.MakeTrackId(defaultName);
    zgb::KeyName_t keyName;
    keyName = *name;
    zgb::TrackId_t key{keyName};
    if (store.FindTrack(key) != store.GetTracks().end())
        store.MakeUniqueTrackId(key);
    return key;
}

zgb::WaypointId_t InsertRoutePoint(zgb::Database_t& store, zgb::WaypointId_t key, const zgb::Waypoint_t& waypoint)
{
    constexpr zgb::WaypointType_t::Type_t RoutePointKind = 8;
    key.SetType(RoutePointKind);
    const auto entry = InsertReadWaypoint(store, key, waypoint);
    zgb::WaypointId_t stored = entry->first;
    if (stored.GetType() == RoutePointKind) {
        zgb::Waypoint_t symbolOnly = entry->second;
        symbolOnly.displayMode = zgb::DisplayMode_t::Symbol;
        store.UpdateWaypoint(stored, symbolOnly);
    }
    return stored;
}

geo::Position_t GetLastPosition(zgb::Database_t& store, zgb::Route_t& route)
{
    return route.GetLastPoint().GetPosition(zgb::DatabaseWaypointPosition_t{store});
}

bool IsWrittenAsWaypoint(const zgb::WaypointId_t& key)
{
    return key.GetType() == zgb::WaypointType_t::User || key.GetType() == zgb::WaypointType_t::Photo;
}

glo::Optional_t<Bounds_t> GetBounds(const zgb::Database_t& store)
{
    const geo::Box_t box = store.GetBoundingBox();
    // A store with nothing in it has no box; its file is still written, without the bounds that GPX leaves optional,
    // so that an empty store can replace the items of a file or a unit rather than fail to be written at all.
    if (box.IsEmpty())
        return {};
    const geo::Position_t northEast = box.GetNorthEast();
    const geo::Position_t southWest = box.GetSouthWest();
    return Bounds_t{southWest.GetLatitudeDegrees(), southWest.GetLongitudeDegrees(), northEast.GetLatitudeDegrees(),
                    northEast.GetLongitudeDegrees()};
}

std::wstring GetCreator()
{
    const win::VersionInfo_t& version = win::VersionInfo_t::Get();
    return version.GetProductName() + L" " + version.GetVersionText();
}

} // namespace gpxex
