/*
 * Converts GPX 1.0 documents to and from the store. Reading hands three converters, for waypoints,
 * routes and tracks, to the shared ReadDocument; writing builds a new root from the store's items
 * and replaces the document's content with it at the very end. The format has no extensions
 * element, so of the extras only the geocache listing is read, and none are written. An item has
 * room for one url, so a list of links shrinks to its first on export.
 */
#include "gpxex/Documents.h"

#include "gpxex/Elements.h"
#include "gpxex/impl/Conversion.h"
#include "gpxex/impl/Geocache.h"

namespace gpxex {
namespace {

// Gives a list of one link or none, the form in which the store holds links.
std::vector<std::wstring> ReadUrl(const glo::Optional_t<std::wstring>& url, glo::CodePage_t codePage)
{
    if (!url)
        return {};
    return {ReadLink(*url, codePage)};
}

std::pair<zgb::WaypointId_t, zgb::Waypoint_t> ReadWaypoint(ReadContext_t& context, const gpx10::Wpt_t& wpt)
{
    zgb::WaypointId_t key = MakeWaypointKey(context.store, wpt.name);
    zgb::Waypoint_t waypoint = ReadWaypointBasics(wpt);
    // Must come before the geocache is read, because ReadGeocache searches the waypoint's links.
    ReadWaypointLinks(context, key, ReadUrl(wpt.url, context.codePage), waypoint);
    for (const xml::WildcardPtr_t& element : wpt.foreign) {
        if (const auto* cache = element.Find<groundspeak::Cache_t>()) {
            ReadGeocache(waypoint, *cache);
            // Only the first listing counts; a further one would replace it.
            break;
        }
    }
    return {std::move(key), std::move(waypoint)};
}

void ReadRoute(ReadContext_t& context, const gpx10::Rte_t& rte)
{
    zgb::Database_t& store = context.store;
    zgb::Route_t route;
    glo::Optional_t<zgb::WaypointId_t> last;
    for (const gpx10::Wpt_t& rtept : rte.rtept) {
        auto [key, waypoint] = ReadWaypoint(context, rtept);
        // The key under which the point is stored need not be the one proposed, so the route and
        // the next link use the returned one.
        const zgb::WaypointId_t stored = InsertRoutePoint(store, key, waypoint);
        // The first point has no predecessor and gets an empty link. Points A, B and C thus give
        // the links none, A to B and B to C.
        const zgb::Path_t link = last ? zgb::Path_t{*last, stored, store} : zgb::Path_t{};
        route.AppendWaypoint(zgb::RouteWaypoint_t{stored, zgb::Path_t{}}, link);
        last = stored;
    }
    // A route without points is not stored, whatever name it has.
    if (route.GetSegments().empty())
        return;
    zgb::RouteId_t key;
    if (rte.name) {
        zgb::KeyName_t name;
        name = *rte.name;
        key = zgb::RouteId_t{name};
    }
    if (rte.desc)
        route.text = ReadText(*rte.desc);
    route.links = ReadUrl(rte.url, context.codePage);
    // A name already taken gets a new unique key, so that the route does not collide with the one
    // in the store.
    if (!key.IsAutomatic() && store.FindRoute(key) != store.GetRoutes().end())
        store.MakeUniqueRouteId(key);
    store.InsertRoute(key, route);
}

void ReadTrack(ReadContext_t& context, const gpx10::Trk_t& trk)
{
    zgb::Track_t track;
    // Segments are run together: one of three points and one of four give a single track of seven.
    for (const gpx10::Trkseg_t& segment : trk.trkseg) {
        for (const gpx10::Trkpt_t& trkpt : segment.trkpt) {
            zgb::TrackPoint_t point{PositionFromDegrees(trkpt.lat, trkpt.lon)};
            if (trkpt.ele)
                point.altitude = trkpt.ele->Get();
            if (trkpt.time)
                point.time = FromXmlDateTimeOrNothing(*trkpt.time);
            track.AddPoint(point);
        }
    }
    // Tested before a key is made, so an empty track uses up no name.
    if (track.pointCount == 0)
        return;
    // The description becomes the track's name, while the element's name goes into the key below.
    if (trk.desc)
        track.name = ReadText(*trk.desc);
    track.links = ReadUrl(trk.url, context.codePage);
    context.store.InsertTrack(MakeTrackKey(context.store, trk.name), track);
}

glo::Optional_t<std::wstring> FirstUri(const std::vector<std::wstring>& links)
{
    if (links.empty())
        return {};
    // Can still be empty if the link has no form as a URI; the element is then left out.
    return LinkToUri(links.front());
}

gpx10::Wpt_t WriteWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    gpx10::Wpt_t wpt;
    WriteWaypointBasics(key, waypoint, wpt);
    wpt.url = FirstUri(waypoint.GetLinks());
    return wpt;
}

} // namespace

void Document10_t::ToDatabase(zgb::Database_t& store) const
{
    ReadContext_t context{store, GetCodePage(), GetFolder(), {}};
    ReadDocument(GetRoot(), context, ReadWaypoint, ReadRoute, ReadTrack);
}

void Document10_t::FromDatabase(zgb::Database_t& store)
{
    auto root = std::make_unique<gpx10::Gpx_t>();
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        // Points that fail this test can still appear in the file, as the points of a route.
        if (IsWrittenAsWaypoint(key))
            root->wpt.push_back(WriteWaypoint(key, waypoint));
    }
    for (const auto& [key, route] : store.GetRoutes()) {
        gpx10::Rte_t& rte = root->rte.emplace_back();
        rte.name = key.GetName().GetText();
        if (!route.text.empty())
            rte.desc = route.text;
        rte.url = FirstUri(route.links);
        for (const zgb::RouteSegment_t& segment : route.GetSegments()) {
            const auto stored = store.FindWaypoint(segment.waypoint.key);
            // Every point of a route must be in the store, as the route holds just the key.
            glo::Assert(stored != store.GetWaypoints().end());
            rte.rtept.push_back(WriteWaypoint(stored->first, stored->second));
        }
    }
    for (const auto& [key, constTrack] : store.GetTracks()) {
        // The store is ours to change: iterating loads the points.
        auto& track = const_cast<zgb::Track_t&>(constTrack);
        gpx10::Trk_t& trk = root->trk.emplace_back();
        trk.name = key.GetName().GetText();
        if (!track.name.empty())
            trk.desc = track.name;
        trk.url = FirstUri(track.links);
        // All points go into one segment, added even when the track has no points.
        auto& points = trk.trkseg.emplace_back().trkpt;
        for (auto point = track.Begin(); point != track.End(); ++point) {
            gpx10::Trkpt_t& trkpt = points.emplace_back();
            trkpt.lat = MakeDecimal(point->GetPosition().GetLatitudeDegrees());
            trkpt.lon = MakeDecimal(point->GetPosition().GetLongitudeDegrees());
            if (point->altitude)
                trkpt.ele = MakeDecimal(*point->altitude);
            if (point->time)
                trkpt.time = ToXmlDateTime(*point->time);
        }
    }
    // Without bounds the element is omitted, since its four attributes cannot be left empty.
    if (const auto bounds = GetBounds(store))
        root->bounds = gpx10::Bounds_t{MakeDecimal(bounds->minLatitude), MakeDecimal(bounds->minLongitude),
                                       MakeDecimal(bounds->maxLatitude), MakeDecimal(bounds->maxLongitude)};
    root->creator = GetCreator();
    root->url = GetMakerSite();
    root->urlname = L"Velmor International";
    root->time = ToXmlDateTime(glo::Time_t{});
    // Ownership passes to the document here, so the root must be complete by now and cannot be
    // touched afterwards.
    Replace(xml::WildcardPtr_t{root.release()});
}

} // namespace gpxex
