#pragma once

#include "gpxex/Elements.h"
#include "gpxex/Rules.h"
#include "zgb/Database.h"

#include <string>
#include <utility>

// What the readers of both versions share.
namespace gpxex {

/// What one conversion of a file reads once.
struct ReadContext_t {
    zgb::Database_t& store;
    glo::CodePage_t codePage;
    /// Where the file lies; the only folder from which its waypoints take pictures.
    std::wstring folder;
    CategoryNames_t categories;
};

/// A key of the text as written, or the store's next default name for none.
zgb::WaypointId_t MakeWaypointKey(zgb::Database_t& store, const glo::Optional_t<std::wstring>& name);
/// Gives the waypoint the links and, from the first of them that names an image file inside the file's folder, its
/// picture. A link to an image elsewhere, by an absolute path or by "..", is a file that the GPX file may not make
/// us read: it stays a link, and the debug log says that it was not read.
void ReadWaypointLinks(const ReadContext_t& context, const zgb::WaypointId_t& key,
                       const std::vector<std::wstring>& links, zgb::Waypoint_t& waypoint);
/// A comment from "cmt", else "desc": stored line ends, no trailing blanks.
std::wstring ReadComment(const glo::Optional_t<std::wstring>& cmt, const glo::Optional_t<std::wstring>& desc);
/// A track key of the name, or of the default track name; unique in the store.
zgb::TrackId_t MakeTrackKey(zgb::Database_t& store, const glo::Optional_t<std::wstring>& name);
/// Inserts a route point's waypoint as kind 8, shown by its symbol alone unless an equal user waypoint stands
/// for it. The key of the entry that the route names.
zgb::WaypointId_t InsertRoutePoint(zgb::Database_t& store, zgb::WaypointId_t key, const zgb::Waypoint_t& waypoint);
/// The position of the route's last point.
geo::Position_t GetLastPosition(zgb::Database_t& store, zgb::Route_t& route);

/// The store's user and photo waypoints, which are written as wpt.
bool IsWrittenAsWaypoint(const zgb::WaypointId_t& key);
/// The box of the whole store in degrees; none for a store without a position, whose file is then written without
/// bounds (they are optional in both versions) rather than not at all: emptying a unit's file is a transfer too.
struct Bounds_t {
    double minLatitude, minLongitude, maxLatitude, maxLongitude;
};
glo::Optional_t<Bounds_t> GetBounds(const zgb::Database_t& store);
/// Product name, a blank and the version.
std::wstring GetCreator();

/// A waypoint of what the wpt elements of both versions carry: position, elevation, comment, symbol and time.
template <class Wpt>
zgb::Waypoint_t ReadWaypointBasics(const Wpt& wpt)
{
    zgb::Waypoint_t waypoint;
    waypoint.position = PositionFromDegrees(wpt.lat, wpt.lon);
    if (wpt.ele)
        waypoint.altitude = wpt.ele->Get();
    waypoint.comment = ReadComment(wpt.cmt, wpt.desc);
    if (wpt.sym)
        waypoint.symbol = zgb::Symbol_t{GetSymbolId(*wpt.sym)};
    if (wpt.time)
        waypoint.time = FromXmlDateTimeOrNothing(*wpt.time);
    return waypoint;
}

/// Writes into a wpt element of either version what both carry of a waypoint: position, elevation, time, name, the
/// comment as both "cmt" and "desc", and symbol.
template <class Wpt>
void WriteWaypointBasics(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint, Wpt& wpt)
{
    wpt.lat = MakeDecimal(waypoint.position.GetLatitudeDegrees());
    wpt.lon = MakeDecimal(waypoint.position.GetLongitudeDegrees());
    if (waypoint.altitude)
        wpt.ele = MakeDecimal(*waypoint.altitude);
    if (waypoint.time)
        wpt.time = ToXmlDateTime(*waypoint.time);
    wpt.name = key.GetName().GetText();
    if (!waypoint.comment.empty()) {
        wpt.cmt = waypoint.comment;
        wpt.desc = waypoint.comment;
    }
    wpt.sym = GetSymbolName(static_cast<std::int32_t>(waypoint.symbol));
}

/// Reads a document's waypoints, then its routes and then its tracks into the context's store, with the readers of
/// its version; each waypoint is inserted as `InsertReadWaypoint` says.
template <class Root, class ReadWaypoint, class ReadRoute, class ReadTrack>
void ReadDocument(const Root& root, ReadContext_t& context, ReadWaypoint readWaypoint, ReadRoute readRoute,
                  ReadTrack readTrack)
{
    for (const auto& wpt : root.wpt) {
        auto [key, waypoint] = readWaypoint(context, wpt);
        InsertReadWaypoint(context.store, std::move(key), waypoint);
    }
    for (const auto& rte : root.rte)
        readRoute(context, rte);
    for (const auto& trk : root.trk)
        readTrack(context, trk);
}

} // namespace gpxex
