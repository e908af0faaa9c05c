/*
 * Converts GPX 1.1 documents to and from the store, including the extensions for waypoints, routes
 * and tracks. Reading passes three converters to the shared ReadDocument, and each takes the basic
 * values first and then looks up the extension classes it knows. Writing turns each item into its
 * element, wraps the extensions with their prefixes and replaces the document's root at the end.
 * The two directions depend on each other, above all in the order of route points, nodes and shape
 * points and in which extension wins when several are present.
 */
#include "gpxex/Documents.h"

#include "gpxex/Elements.h"
#include "gpxex/impl/Conversion.h"
#include "gpxex/impl/Geocache.h"
#include "thr/CancelRequested.h"
#include "zgb/Geocache.h"
#include "zgb/WaypointPreferences.h"

namespace gpxex {
namespace {

using namespace gpxx;

// Only the address of each link is kept; its text is dropped.
std::vector<std::wstring> ReadLinks(const xml::Vector_t<gpx11::Link_t>& links, glo::CodePage_t codePage)
{
    std::vector<std::wstring> read;
    for (const gpx11::Link_t& link : links)
        read.push_back(ReadLink(link.href, codePage));
    return read;
}

/// Steps that the version 3 and version 1 waypoint extensions share, and version 2 in part.
void ReadValues(const WaypointValues_t& values, bool withAddress, const CategoryNames_t& names,
                zgb::Waypoint_t& waypoint)
{
    // A missing value changes nothing, so when two extensions are read in turn, the second
    // overrides only the numbers it states.
    if (values.proximity)
        waypoint.proximity = *values.proximity;
    if (values.temperature)
        waypoint.temperature = *values.temperature;
    if (values.depth)
        waypoint.depth = *values.depth;
    // Set even when the element is missing: 1 is "SymbolAndName".
    waypoint.displayMode = static_cast<zgb::DisplayMode_t>(values.displayMode ? values.displayMode->Get() : 1);
    if (values.categories) {
        for (const std::wstring& category : values.categories->category) {
            // Bits are only added here, never cleared, and a category name that is not known is
            // skipped.
            if (const auto bit = names.Find(category))
                waypoint.categories.set(static_cast<std::size_t>(*bit));
        }
    }
    // Version 2 has neither address nor phone numbers, so the waypoint's own must not be cleared
    // below.
    if (!withAddress)
        return;
    if (values.address) {
        // Cleared first, so that the lines replace an earlier street instead of being added to it.
        waypoint.streetAddress.clear();
        // The lines "Mill Lane 1" and "Flat 2" become one text with a line feed between them;
        // there is none before the first.
        for (const std::wstring& line : values.address->streetAddress)
            waypoint.streetAddress += (waypoint.streetAddress.empty() ? L"" : L"\n") + line;
        if (values.address->city)
            waypoint.city = *values.address->city;
        if (values.address->state)
            waypoint.state = *values.address->state;
        if (values.address->country)
            waypoint.country = *values.address->country;
        if (values.address->postalCode)
            waypoint.postalCode = *values.address->postalCode;
    }
    // The list is replaced as a whole: an extension without phone numbers leaves the waypoint with
    // none.
    waypoint.phoneNumbers.clear();
    for (const PhoneNumber_t& phone : values.phoneNumber)
        waypoint.phoneNumbers.emplace_back(phone.number, phone.category);
}

void ReadWaypointExtensions(const glo::Optional_t<xml::Extensions_t>& extensions, const CategoryNames_t& names,
                            zgb::Waypoint_t& waypoint)
{
    if (!extensions)
        return;
    // Relies on the links having been read already, as the geocache's flag is derived from them.
    if (const auto* cache = extensions->Find<groundspeak::Cache_t>())
        ReadGeocache(waypoint, *cache);
    // When both versions are present, version 2 is used and version 3 ignored.
    if (const auto* v2 = extensions->Find<WaypointExtensionV2_t>())
        ReadValues(*v2, false, names, waypoint);
    else if (const auto* v3 = extensions->Find<WaypointExtensionV3_t>())
        ReadValues(*v3, true, names, waypoint);
    // Read last and not as an alternative, so its values win over those of version 2 or 3.
    if (const auto* v1 = extensions->Find<WaypointExtensionV1_t>()) {
        ReadValues(*v1, true, names, waypoint);
        if (v1->samples)
            waypoint.samples = *v1->samples;
        // An expiration out of range is left unset, as a time is: one value that the store cannot hold must not end
        // the reading of every item after it.
        if (v1->expiration)
            waypoint.expiration = FromXmlDateTimeOrNothing(*v1->expiration);
    }
}

std::pair<zgb::WaypointId_t, zgb::Waypoint_t> ReadWaypoint(ReadContext_t& context, const gpx11::Wpt_t& wpt)
{
    zgb::WaypointId_t key = MakeWaypointKey(context.store, wpt.name);
    zgb::Waypoint_t waypoint = ReadWaypointBasics(wpt);
    // Links come before the extensions, because reading a geocache looks at them.
    ReadWaypointLinks(context, key, ReadLinks(wpt.link, context.codePage), waypoint);
    ReadWaypointExtensions(wpt.extensions, context.categories, waypoint);
    return {std::move(key), std::move(waypoint)};
}

// The result points into the route point's own extensions, so it is valid only as long as that
// element lives.
const RoutePointExtension_t* FindRoutePointExtension(const gpx11::Wpt_t& rtept)
{
    return rtept.extensions ? rtept.extensions->Find<RoutePointExtension_t>() : nullptr;
}

void ReadRoute(ReadContext_t& context, const gpx11::Rte_t& rte)
{
    zgb::Database_t& store = context.store;
    zgb::Route_t route;
    // The shape points after the last node of a route point are the inner points of the link from that node (or
    // from the route point itself) to the next route point: the writer puts them there. They make that link a
    // routed one through them; reaching the next point by the great circle instead would drop them, and a route
    // exported and read back would be drawn differently. Without any, the link stays direct.
    geo::Polyline_t shape;
    for (const gpx11::Wpt_t& rtept : rte.rtept) {
        auto [key, waypoint] = ReadWaypoint(context, rtept);
        const RoutePointExtension_t* extension = FindRoutePointExtension(rtept);
        // Decoded before the point is inserted, so that the stored waypoint already has what the
        // subclass says.
        if (extension && extension->subclass)
            DecodeWaypointSubclass(extension->subclass->Get(), waypoint);
        const zgb::WaypointId_t stored = InsertRoutePoint(store, key, waypoint);
        zgb::Path_t link;
        // The first route point has nothing before it, so its link stays empty.
        if (!route.GetSegments().empty()) {
            const zgb::Waypoint_t& to = store.FindWaypoint(stored)->second;
            if (shape.empty()) {
                // The route may end in a node, which is no stored waypoint, so a temporary one is
                // made from its position.
                zgb::Waypoint_t from;
                from.position = GetLastPosition(store, route);
                link = zgb::Path_t{from, to};
            } else {
                link = zgb::Path_t{GetLastPosition(store, route), to.position, shape};
            }
        }
        shape = {};
        // Has to precede the nodes below, since GetLastPosition takes the start of their links
        // from the end of the route.
        route.AppendWaypoint(zgb::RouteWaypoint_t{stored, zgb::Path_t{}}, link);
        if (!extension)
            continue;
        const auto& rpts = extension->rpt;
        // The counter is advanced inside, by a whole run of shape points or by one node; both
        // paths move it by at least one, so the loop ends.
        for (std::size_t i = 0; i < rpts.size();) {
            // For the sequence node, shape, shape, node, the first node is appended, the two shape
            // points are gathered, and the second node gets a link that runs through them.
            if (!rpts[i].subclass) {
                shape = {};
                for (; i < rpts.size() && !rpts[i].subclass; ++i)
                    shape.Add(PositionFromDegrees(rpts[i].lat, rpts[i].lon));
                continue;
            }
            zgb::RouteNode_t node;
            node.position = PositionFromDegrees(rpts[i].lat, rpts[i].lon);
            DecodeNodeSubclass(rpts[i].subclass->Get(), node);
            // The shape may be empty here; the link then has just its two ends.
            const zgb::Path_t routed{GetLastPosition(store, route), node.position, shape};
            // Used up by this link; left in place, the points would turn up again in the next one.
            shape = {};
            route.AppendPoint(node, routed);
            ++i;
        }
    }
    // A route without points is dropped before a key is made for it.
    if (route.GetSegments().empty())
        return;
    if (rte.desc)
        route.text = ReadText(*rte.desc);
    route.links = ReadLinks(rte.link, context.codePage);

    bool automatic = false;
    const RouteExtensionV3_t* v3 = nullptr;
    if (rte.extensions) {
        v3 = rte.extensions->Find<RouteExtensionV3_t>();
        // Version 2 has precedence for this mark, while the colour further down is taken from
        // version 3 alone.
        if (const auto* v2 = rte.extensions->Find<RouteExtensionV2_t>())
            automatic = v2->isAutoNamed;
        else if (v3)
            automatic = v3->isAutoNamed;
    }
    zgb::RouteId_t key;
    // An automatic name is not taken from the file; the key stays at its default, as it does
    // without a name.
    if (rte.name && !automatic) {
        zgb::KeyName_t name;
        name = *rte.name;
        key = zgb::RouteId_t{name};
        if (store.FindRoute(key) != store.GetRoutes().end())
            store.MakeUniqueRouteId(key);
    }
    // Without the element the route keeps its default colour; magenta is only for a name that the
    // table does not have.
    if (v3 && v3->displayColor) {
        const auto& colors = GetColorNames();
        const auto found = colors.FindByB(*v3->displayColor);
        route.color = found == colors.end() ? zgb::Color_t::Magenta : found->first;
    }
    store.InsertRoute(key, route);
}

zgb::TrackPoint_t ReadTrackPoint(const gpx11::Trkpt_t& trkpt)
{
    zgb::TrackPoint_t point{PositionFromDegrees(trkpt.lat, trkpt.lon)};
    if (trkpt.ele)
        point.altitude = trkpt.ele->Get();
    if (trkpt.time)
        point.time = FromXmlDateTimeOrNothing(*trkpt.time);
    if (!trkpt.extensions)
        return point;
    // One extension is used, the first found in the order version 2, version 3, fitness; values
    // are not merged across them.
    if (const auto* v2 = trkpt.extensions->Find<TrackPointExtensionV2_t>()) {
        point.temperature = v2->temperature;
        point.depth = v2->depth;
    } else if (const auto* v3 = trkpt.extensions->Find<TrackPointExtensionV3_t>()) {
        point.temperature = v3->temperature;
        point.depth = v3->depth;
    } else if (const auto* v1 = trkpt.extensions->Find<FitnessTrackPointExtension_t>()) {
        // This version separates air from water, so the plain temperature stays unset.
        point.airTemperature = v1->atemp;
        point.waterTemperature = v1->wtemp;
        point.depth = v1->depth;
        point.heartRate = v1->hr;
        point.cadence = v1->cad;
    }
    return point;
}

void ReadTrack(ReadContext_t& context, const gpx11::Trk_t& trk)
{
    zgb::Track_t track;
    for (const gpx11::Trkseg_t& segment : trk.trkseg) {
        // The points of all segments follow one another in a single track; the breaks between them
        // are not kept.
        for (const gpx11::Trkpt_t& trkpt : segment.trkpt)
            track.AddPoint(ReadTrackPoint(trkpt));
    }
    // A track without points is dropped before it can claim a name.
    if (track.pointCount == 0)
        return;
    if (trk.desc)
        track.name = ReadText(*trk.desc);
    track.links = ReadLinks(trk.link, context.codePage);
    const zgb::TrackId_t key = MakeTrackKey(context.store, trk.name);
    if (trk.extensions) {
        if (const auto* extension = trk.extensions->Find<TrackExtension_t>(); extension && extension->displayColor) {
            const auto& colors = GetColorNames();
            const auto found = colors.FindByB(*extension->displayColor);
            // An unknown colour name gives white here, not the magenta of a route.
            track.color = found == colors.end() ? zgb::Color_t::White : found->first;
        }
    }
    context.store.InsertTrack(key, track);
}

// Writing.

template <class T>
xml::WildcardPtr_t Prefixed(T element, std::wstring_view prefix)
{
    // The prefix has to be set while the element still has its own type, before it is moved into
    // the wrapper.
    element.SetPrefix(prefix);
    return xml::MakeWildcard(std::move(element));
}

void WriteValues(const zgb::Waypoint_t& waypoint, const CategoryNames_t& names, WaypointValues_t& values)
{
    values.proximity = waypoint.proximity;
    values.temperature = waypoint.temperature;
    values.depth = waypoint.depth;
    values.displayMode = DisplayMode_t::Unchecked(static_cast<std::int32_t>(waypoint.displayMode));
    // With no category set, the element is left out instead of being written empty.
    if (waypoint.categories.any()) {
        Categories_t& categories = values.categories.Emplace();
        for (int i = 0; i < zgb::WaypointCategoryNames_t::Count; ++i) {
            if (waypoint.categories.test(static_cast<std::size_t>(i)))
                categories.category.push_back(names.GetName(i));
        }
    }
    Address_t address;
    const std::wstring& street = waypoint.streetAddress;
    // Splits at the first line feed only: three lines a, b and c give the entries "a" and "b",
    // line feed, "c". Joining them on reading restores the text. Without a line feed the whole
    // text is the first entry, and the empty second one is skipped.
    const auto feed = street.find(L'\n');
    for (const std::wstring& line :
         {street.substr(0, feed), feed == std::wstring::npos ? L"" : street.substr(feed + 1)})
        if (!line.empty())
            address.streetAddress.push_back(line);
    const auto nonEmpty = [](const std::wstring& text) -> glo::Optional_t<std::wstring> {
        if (text.empty())
            return {};
        return text;
    };
    address.city = nonEmpty(waypoint.city);
    address.state = nonEmpty(waypoint.state);
    address.country = nonEmpty(waypoint.country);
    address.postalCode = nonEmpty(waypoint.postalCode);
    // An address element is written only if at least one part of it has content.
    if (!address.streetAddress.empty() || address.city || address.state || address.country || address.postalCode)
        values.address = std::move(address);
    for (const zgb::ContactInfo_t& phone : waypoint.phoneNumbers)
        values.phoneNumber.push_back({phone.text, phone.category});
}

// Shared by waypoints and route points. A link without a form as a URI is skipped, and the others
// are written without a text.
void WriteCommon(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint, gpx11::Wpt_t& wpt)
{
    WriteWaypointBasics(key, waypoint, wpt);
    for (const std::wstring& link : waypoint.GetLinks()) {
        if (const auto uri = LinkToUri(link))
            wpt.link.push_back({*uri, {}});
    }
}

gpx11::Wpt_t WriteWaypoint(const zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint, const CategoryNames_t& names)
{
    gpx11::Wpt_t wpt;
    WriteCommon(key, waypoint, wpt);
    xml::Extensions_t& extensions = wpt.extensions.Emplace();
    // Every waypoint gets this extension, even when there is little to say, as the display mode is
    // part of it.
    WaypointExtensionV3_t v3;
    WriteValues(waypoint, names, v3);
    extensions.elements.push_back(Prefixed(std::move(v3), GpxExtensionsPrefix));
    // Tested here because MakeGeocache requires the geocache to exist.
    if (waypoint.GetGeocache())
        extensions.elements.push_back(Prefixed(MakeGeocache(waypoint), GeocachePrefix));
    if (waypoint.samples || waypoint.expiration) {
        WaypointExtensionV1_t v1;
        // The shared values are repeated on purpose of the reading order: version 1 is read last,
        // and without them it would set the display mode back to 1 and empty the list of phone
        // numbers.
        WriteValues(waypoint, names, v1);
        v1.samples = waypoint.samples;
        if (waypoint.expiration)
            v1.expiration = ToXmlDateTime(*waypoint.expiration);
        extensions.elements.push_back(Prefixed(std::move(v1), WaypointExtensionV1Prefix));
    }
    return wpt;
}

std::wstring ColorName(zgb::Color_t color, std::wstring_view fallback)
{
    const auto& colors = GetColorNames();
    const auto found = colors.FindByA(color);
    return found == colors.end() ? std::wstring{fallback} : found->second;
}

gpx11::Rte_t WriteRoute(const zgb::RouteId_t& key, const zgb::Route_t& route, zgb::Database_t& store)
{
    gpx11::Rte_t rte;
    rte.name = key.GetName().GetText();
    if (!route.text.empty())
        rte.desc = route.text;
    for (const std::wstring& link : route.links) {
        if (const auto uri = LinkToUri(link))
            rte.link.push_back({*uri, {}});
    }
    for (const zgb::RouteSegment_t& segment : route.GetSegments()) {
        const auto stored = store.FindWaypoint(segment.waypoint.key);
        // A route holds only the keys of its points, so each must be found in the store.
        glo::Assert(stored != store.GetWaypoints().end());
        gpx11::Wpt_t& rtept = rte.rtept.emplace_back();
        // A route point gets the basics, the links and the subclass, but not the waypoint
        // extension.
        WriteCommon(stored->first, stored->second, rtept);
        RoutePointExtension_t extension;
        extension.subclass = Hex_t::Unchecked(EncodeWaypointSubclass(stored->second));
        for (const zgb::RouteNode_t& node : segment.nodes) {
            // A node always has a subclass, and the shape points below never do; this is how the
            // reader tells them apart.
            extension.rpt.push_back({MakeDecimal(node.position.GetLatitudeDegrees()),
                                     MakeDecimal(node.position.GetLongitudeDegrees()),
                                     Hex_t::Unchecked(EncodeNodeSubclass(node))});
            const auto& shape = node.GetLink().shape;
            // The shape includes both ends of the link. These are written as nodes or route points
            // anyway, so only what lies between them is added: a shape of five points gives three,
            // a shape of two none.
            if (shape.size() > 2) {
                for (std::size_t i = 1; i + 1 < shape.size(); ++i)
                    extension.rpt.push_back(
                        {MakeDecimal(shape[i].GetLatitudeDegrees()), MakeDecimal(shape[i].GetLongitudeDegrees()), {}});
            }
        }
        rtept.extensions.Emplace().elements.push_back(Prefixed(std::move(extension), GpxExtensionsPrefix));
    }
    RouteExtensionV3_t extension;
    // The name is written either way; with this mark set, the reader ignores it and makes an
    // automatic key.
    extension.isAutoNamed = key.IsAutomatic();
    extension.displayColor = ColorName(route.color, L"Magenta");
    rte.extensions.Emplace().elements.push_back(Prefixed(std::move(extension), GpxExtensionsPrefix));
    return rte;
}

gpx11::Trk_t WriteTrack(const zgb::TrackId_t& key, zgb::Track_t& track)
{
    gpx11::Trk_t trk;
    trk.name = key.GetName().GetText();
    if (!track.name.empty())
        trk.desc = track.name;
    for (const std::wstring& link : track.links) {
        if (const auto uri = LinkToUri(link))
            trk.link.push_back({*uri, {}});
    }
    auto& points = trk.trkseg.emplace_back().trkpt;
    // A negative count would turn into a huge size when cast, so it is held at 0.
    points.reserve(static_cast<std::size_t>(std::max(track.pointCount, 0)));
    for (auto point = track.Begin(); point != track.End(); ++point) {
        gpx11::Trkpt_t& trkpt = points.emplace_back();
        trkpt.lat = MakeDecimal(point->GetPosition().GetLatitudeDegrees());
        trkpt.lon = MakeDecimal(point->GetPosition().GetLongitudeDegrees());
        if (point->altitude)
            trkpt.ele = MakeDecimal(*point->altitude);
        if (point->time)
            trkpt.time = ToXmlDateTime(*point->time);
        // Points with neither value get no extensions element.
        if (point->temperature || point->depth) {
            TrackPointExtensionV3_t extension;
            extension.temperature = point->temperature;
            extension.depth = point->depth;
            trkpt.extensions.Emplace().elements.push_back(Prefixed(std::move(extension), GpxExtensionsPrefix));
        }
    }
    const auto& colors = GetColorNames();
    // A colour missing from the table is not written, whereas a route falls back to the name
    // "Magenta".
    if (const auto found = colors.FindByA(track.color); found != colors.end()) {
        TrackExtension_t extension;
        extension.displayColor = found->second;
        trk.extensions.Emplace().elements.push_back(Prefixed(std::move(extension), GpxExtensionsPrefix));
    }
    return trk;
}

// A null pointer means that the caller offers no way to cancel.
bool Cancelled(const thr::CancelRequested_t* cancel)
{
    return cancel && cancel->IsCancelRequested();
}

} // namespace

void Document11_t::ToDatabase(zgb::Database_t& store) const
{
    ReadContext_t context{store, GetCodePage(), GetFolder(), {}};
    ReadDocument(GetRoot(), context, ReadWaypoint, ReadRoute, ReadTrack);
}

void Document11_t::FromDatabase(zgb::Database_t& store)
{
    // The same conversion without a way to cancel.
    FromDatabase(store, nullptr);
}

void Document11_t::FromDatabase(zgb::Database_t& store, const thr::CancelRequested_t* cancel)
{
    auto root = std::make_unique<gpx11::Gpx_t>();
    const CategoryNames_t names;
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        // Checked before each item, so a request takes effect once the current item is done. The
        // loops end early, but the document is still completed with what was written so far; the
        // caller has to ask whether it was cancelled.
        if (Cancelled(cancel))
            break;
        // The cast is needed because MakeGeocache takes a waypoint that is not const.
        if (IsWrittenAsWaypoint(key))
            root->wpt.push_back(WriteWaypoint(key, const_cast<zgb::Waypoint_t&>(waypoint), names));
    }
    for (const auto& [key, route] : store.GetRoutes()) {
        if (Cancelled(cancel))
            break;
        root->rte.push_back(WriteRoute(key, route, store));
    }
    for (const auto& [key, track] : store.GetTracks()) {
        if (Cancelled(cancel))
            break;
        root->trk.push_back(WriteTrack(key, const_cast<zgb::Track_t&>(track)));
    }
    gpx11::Metadata_t& metadata = root->metadata.Emplace();
    metadata.link.push_back({GetMakerSite(), std::wstring{L"Velmor International"}});
    metadata.time = ToXmlDateTime(glo::Time_t{});
    // Taken from the whole store, not from the items written, so after a cancelled run the bounds
    // can be wider than the content.
    if (const auto bounds = GetBounds(store))
        metadata.bounds = gpx11::Bounds_t{MakeDecimal(bounds->minLatitude), MakeDecimal(bounds->minLongitude),
                                          MakeDecimal(bounds->maxLatitude), MakeDecimal(bounds->maxLongitude)};
    root->creator = GetCreator();
    // The old content stays until this line; if something above throws, the document is unchanged
    // and the unfinished root is freed.
    Replace(xml::WildcardPtr_t{root.release()});
}

} // namespace gpxex
