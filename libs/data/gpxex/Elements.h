/*
 * Describes the elements of a GPX file as plain structs, with one namespace for each schema, which
 * the conversions fill when reading and build when writing. Each struct names its children,
 * attributes and text in a Members template, and the binder passed to it decides what happens to
 * each entry. Structs that derive from xml::Root_t also carry a namespace and a RootName, so they
 * can be a document's root or be looked up by type among the extensions or foreign elements of a
 * point, route or track. The others are reached only as members of another struct. A value the
 * file may leave out is an optional, and an element that may repeat is a vector.
 */
#pragma once

#include "glo/Bytes.h"
#include "gpxex/Namespaces.h"
#include "xml/Element.h"

#include <cstdint>
#include <string>

// The element classes of GPX 1.0 and 1.1 and of the extensions that the store's items carry. Only what the
// conversions read or write is named; everything else in a file is ignored. Times are kept as the file's text, so
// that the conversions decide what a time out of range becomes.
namespace gpxex {

/// Up to 15 decimals, without trailing zeros: 47.5, 12, 0.000000083819032.
struct DecimalConverter_t {
    using Value_t = double;
    // Doubles near 180 lie about 0.00000000000003 apart, so 15 decimals are fine enough to tell
    // neighbouring coordinates apart.
    static std::wstring ToString(double value);
    static double FromString(std::wstring_view text);
};
using Decimal_t = xml::SchemaBuiltIn_t<DecimalConverter_t>;
// The writers fill coordinates, altitudes and bounds through this, going straight from number to
// wrapper without a detour through text.
inline Decimal_t MakeDecimal(double value)
{
    return Decimal_t::Unchecked(value);
}

/// hexBinary in upper case.
struct HexConverter_t {
    using Value_t = glo::Bytes_t;
    // Each byte gives two digits, so the bytes 10 and 255 become 0AFF. The point subclasses are
    // carried this way.
    static std::wstring ToString(const glo::Bytes_t& value);
    static glo::Bytes_t FromString(std::wstring_view text);
};
using Hex_t = xml::SchemaBuiltIn_t<HexConverter_t>;

/// "SymbolOnly" 0, "SymbolAndName" 1, "SymbolAndDescription" 2; another word makes its element unreadable
/// (`xml::ParseException_t`), so that the extension is passed over.
struct DisplayModeConverter_t {
    using Value_t = std::int32_t;
    // The reader casts this number straight to zgb::DisplayMode_t and the writer casts it back, so
    // the three values have to stay in step with that enumeration.
    static std::wstring ToString(std::int32_t mode);
    static std::int32_t FromString(std::wstring_view text);
};
using DisplayMode_t = xml::SchemaBuiltIn_t<DisplayModeConverter_t>;

} // namespace gpxex

namespace gpx11 {

using gpxex::Decimal_t;

// The readers take only href. The text is filled for the link in the metadata and left unset for
// the links of items.
struct Link_t {
    std::wstring href;
    glo::Optional_t<std::wstring> text;

    // An entry missing here is neither read nor written, whatever the struct holds, so a new
    // member needs its line in this list too.
    void Members(auto& bind)
    {
        bind.Child("text", text);
        bind.Attribute("href", href);
    }
};

/// wpt and rtept.
struct Wpt_t {
    // The schema requires both coordinates, which is why they are not optional like the rest.
    Decimal_t lat;
    Decimal_t lon;
    glo::Optional_t<Decimal_t> ele;
    glo::Optional_t<std::wstring> time;
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> cmt;
    glo::Optional_t<std::wstring> desc;
    // GPX 1.1 lets a point have several links, whereas 1.0 has a single url.
    xml::Vector_t<Link_t> link;
    glo::Optional_t<std::wstring> sym;
    // Holds elements of other namespaces. The readers test that it is present and then ask it for
    // one element class at a time.
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        // The children stand in the order of the schema's sequence, in which extensions comes
        // last. Put a new child in its schema place, not at the end.
        bind.Child("ele", ele);
        bind.Child("time", time);
        bind.Child("name", name);
        bind.Child("cmt", cmt);
        bind.Child("desc", desc);
        bind.Child("link", link);
        bind.Child("sym", sym);
        bind.Child("extensions", extensions);
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

// Fitness values, temperature and depth have no member here; they come from one of the track point
// extensions.
struct Trkpt_t {
    Decimal_t lat;
    Decimal_t lon;
    glo::Optional_t<Decimal_t> ele;
    glo::Optional_t<std::wstring> time;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("ele", ele);
        bind.Child("time", time);
        bind.Child("extensions", extensions);
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

// Segments do not survive a round trip: reading joins the points of all segments into one track,
// and writing puts a track's points into one segment.
struct Trkseg_t {
    xml::Vector_t<Trkpt_t> trkpt;

    void Members(auto& bind) { bind.Child("trkpt", trkpt); }
};

struct Rte_t {
    glo::Optional_t<std::wstring> name;
    // Becomes the route's text, while name becomes its key.
    glo::Optional_t<std::wstring> desc;
    xml::Vector_t<Link_t> link;
    glo::Optional_t<xml::Extensions_t> extensions;
    xml::Vector_t<Wpt_t> rtept;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("desc", desc);
        bind.Child("link", link);
        bind.Child("extensions", extensions);
        // The points follow the route's own values and extensions, as the schema's sequence has
        // it.
        bind.Child("rtept", rtept);
    }
};

struct Trk_t {
    // The name goes into the track's key and desc into the track's own name, so the two must not
    // be swapped.
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> desc;
    xml::Vector_t<Link_t> link;
    glo::Optional_t<xml::Extensions_t> extensions;
    xml::Vector_t<Trkseg_t> trkseg;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("desc", desc);
        bind.Child("link", link);
        bind.Child("extensions", extensions);
        bind.Child("trkseg", trkseg);
    }
};

// All four values are attributes and all are required, so the writers create the element only when
// the store yields bounds.
struct Bounds_t {
    Decimal_t minlat;
    Decimal_t minlon;
    Decimal_t maxlat;
    Decimal_t maxlon;

    void Members(auto& bind)
    {
        bind.Attribute("minlat", minlat);
        bind.Attribute("minlon", minlon);
        bind.Attribute("maxlat", maxlat);
        bind.Attribute("maxlon", maxlon);
    }
};

// Version 1.1 gathers here what version 1.0 places directly under gpx.
struct Metadata_t {
    xml::Vector_t<Link_t> link;
    glo::Optional_t<std::wstring> time;
    glo::Optional_t<Bounds_t> bounds;

    void Members(auto& bind)
    {
        bind.Child("link", link);
        bind.Child("time", time);
        bind.Child("bounds", bounds);
    }
};

// Passing the struct itself to xml::Root_t ties the element name and the 1.1 namespace to this
// type. The 1.0 root has the same name, and only the namespace tells them apart.
struct Gpx_t : xml::Root_t<Gpx_t, gpxex::Gpx11Namespace> {
    static constexpr std::wstring_view RootName = L"gpx";

    // Preset, so the writer leaves it alone; creator has no default and must be filled before the
    // document is complete.
    std::wstring version = L"1.1";
    std::wstring creator;
    glo::Optional_t<Metadata_t> metadata;
    xml::Vector_t<Wpt_t> wpt;
    xml::Vector_t<Rte_t> rte;
    xml::Vector_t<Trk_t> trk;

    void Members(auto& bind)
    {
        bind.Child("metadata", metadata);
        // The schema wants all waypoints before the routes and all routes before the tracks.
        bind.Child("wpt", wpt);
        bind.Child("rte", rte);
        bind.Child("trk", trk);
        bind.Attribute("version", version);
        bind.Attribute("creator", creator);
    }
};

} // namespace gpx11

namespace gpx10 {

using gpxex::Decimal_t;

/// wpt and rtept; its foreign elements are where the geocache listing stands.
struct Wpt_t {
    // Members shared with the 1.1 waypoint keep the same names, as the conversions pass both types
    // to the same ReadWaypointBasics and WriteWaypointBasics.
    Decimal_t lat;
    Decimal_t lon;
    glo::Optional_t<Decimal_t> ele;
    glo::Optional_t<std::wstring> time;
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> cmt;
    glo::Optional_t<std::wstring> desc;
    // One address at most; of a waypoint's links the writer uses the first.
    glo::Optional_t<std::wstring> url;
    glo::Optional_t<std::wstring> sym;
    // Version 1.0 has no extensions element, so elements of other namespaces stand directly among
    // the point's children and are collected here.
    std::vector<xml::WildcardPtr_t> foreign;

    void Members(auto& bind)
    {
        bind.Child("ele", ele);
        bind.Child("time", time);
        bind.Child("name", name);
        bind.Child("cmt", cmt);
        bind.Child("desc", desc);
        bind.Child("url", url);
        bind.Child("sym", sym);
        bind.Foreign(foreign);
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

// Has no room for extensions, so a track point in 1.0 carries position, altitude and time only.
struct Trkpt_t {
    Decimal_t lat;
    Decimal_t lon;
    glo::Optional_t<Decimal_t> ele;
    glo::Optional_t<std::wstring> time;

    void Members(auto& bind)
    {
        bind.Child("ele", ele);
        bind.Child("time", time);
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

// As in 1.1, segments are joined on reading and a track is written as one.
struct Trkseg_t {
    xml::Vector_t<Trkpt_t> trkpt;

    void Members(auto& bind) { bind.Child("trkpt", trkpt); }
};

struct Rte_t {
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> desc;
    glo::Optional_t<std::wstring> url;
    // Route points are full waypoints, so one read as part of a route can bring its own geocache
    // listing.
    xml::Vector_t<Wpt_t> rtept;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("desc", desc);
        bind.Child("url", url);
        bind.Child("rtept", rtept);
    }
};

// Has no extensions member, so a track's colour is not carried in 1.0.
struct Trk_t {
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> desc;
    glo::Optional_t<std::wstring> url;
    xml::Vector_t<Trkseg_t> trkseg;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("desc", desc);
        bind.Child("url", url);
        bind.Child("trkseg", trkseg);
    }
};

// Same shape as the 1.1 struct, but it stands directly under gpx here.
struct Bounds_t {
    Decimal_t minlat;
    Decimal_t minlon;
    Decimal_t maxlat;
    Decimal_t maxlon;

    void Members(auto& bind)
    {
        bind.Attribute("minlat", minlat);
        bind.Attribute("minlon", minlon);
        bind.Attribute("maxlat", maxlat);
        bind.Attribute("maxlon", maxlon);
    }
};

struct Gpx_t : xml::Root_t<Gpx_t, gpxex::Gpx10Namespace> {
    static constexpr std::wstring_view RootName = L"gpx";

    std::wstring version = L"1.0";
    std::wstring creator;
    // The url, its name, the time and the bounds sit at the top level, before the points, since
    // 1.0 has no metadata element.
    glo::Optional_t<std::wstring> url;
    glo::Optional_t<std::wstring> urlname;
    glo::Optional_t<std::wstring> time;
    glo::Optional_t<Bounds_t> bounds;
    xml::Vector_t<Wpt_t> wpt;
    xml::Vector_t<Rte_t> rte;
    xml::Vector_t<Trk_t> trk;

    void Members(auto& bind)
    {
        bind.Child("url", url);
        bind.Child("urlname", urlname);
        bind.Child("time", time);
        bind.Child("bounds", bounds);
        bind.Child("wpt", wpt);
        bind.Child("rte", rte);
        bind.Child("trk", trk);
        bind.Attribute("version", version);
        bind.Attribute("creator", creator);
    }
};

} // namespace gpx10

// The maker's extensions. Versions 2 and 3 of the GPX extensions share their element classes, told apart by the
// namespace they are instantiated with.
namespace gpxx {

using gpxex::Decimal_t;

// Holds category names, not numbers. The reader maps each to a bit through CategoryNames_t and
// passes over a name it does not find.
struct Categories_t {
    xml::Vector_t<std::wstring> category;

    void Members(auto& bind) { bind.Child("Category", category); }
};

struct Address_t {
    // One entry for each line. Reading joins them with line feeds; writing splits at the first
    // line feed and so gives two entries at most.
    xml::Vector_t<std::wstring> streetAddress;
    glo::Optional_t<std::wstring> city;
    glo::Optional_t<std::wstring> state;
    glo::Optional_t<std::wstring> country;
    glo::Optional_t<std::wstring> postalCode;

    void Members(auto& bind)
    {
        bind.Child("StreetAddress", streetAddress);
        bind.Child("City", city);
        bind.Child("State", state);
        bind.Child("Country", country);
        bind.Child("PostalCode", postalCode);
    }
};

struct PhoneNumber_t {
    // The number is the element's own text, while the category is an attribute beside it.
    std::wstring number;
    glo::Optional_t<std::wstring> category;

    void Members(auto& bind)
    {
        bind.Text(number);
        bind.Attribute("Category", category);
    }
};

/// The waypoint values that version 2 and 3 of the GPX extensions and version 1 of the waypoint extension share;
/// version 2 has no address or phone numbers, and only version 1 the samples and expiration.
struct WaypointValues_t {
    // When one of these is missing, the reader leaves the waypoint's value as it was.
    glo::Optional_t<double> proximity;
    glo::Optional_t<double> temperature;
    glo::Optional_t<double> depth;
    // When it is missing, the reader takes 1, "SymbolAndName".
    glo::Optional_t<gpxex::DisplayMode_t> displayMode;
    glo::Optional_t<Categories_t> categories;
    glo::Optional_t<Address_t> address;
    xml::Vector_t<PhoneNumber_t> phoneNumber;
    // Samples and expiration are what make the writer add a version 1 element beside the version 3
    // one.
    glo::Optional_t<std::uint32_t> samples;
    glo::Optional_t<std::wstring> expiration;

    // One list serves all versions, so an address found in a version 2 element is bound as well;
    // the reader's withAddress argument keeps it out of the waypoint.
    void Members(auto& bind)
    {
        bind.Child("Proximity", proximity);
        bind.Child("Temperature", temperature);
        bind.Child("Depth", depth);
        bind.Child("DisplayMode", displayMode);
        bind.Child("Categories", categories);
        bind.Child("Address", address);
        bind.Child("PhoneNumber", phoneNumber);
        bind.Child("Samples", samples);
        bind.Child("Expiration", expiration);
    }
};

// The parameter is a reference to a namespace constant, so each constant yields a type of its own
// and a lookup by type finds exactly one version. The constant must have static storage duration.
// ReadValues and WriteValues take the base WaypointValues_t, so they work for every version.
template <const std::wstring_view& Namespace>
struct WaypointExtension_t : WaypointValues_t, xml::Root_t<WaypointExtension_t<Namespace>, Namespace> {
    static constexpr std::wstring_view RootName = L"WaypointExtension";

    // Passes the binder on to the shared list; the versions have no entries of their own.
    void Members(auto& bind) { WaypointValues_t::Members(bind); }
};

template <const std::wstring_view& Namespace>
struct RouteExtension_t : xml::Root_t<RouteExtension_t<Namespace>, Namespace> {
    static constexpr std::wstring_view RootName = L"RouteExtension";

    // Not optional: without the element the route counts as named by its user, and the name in the
    // file is kept.
    bool isAutoNamed = false;
    // A colour name as text. The reader looks it up in the colour table and falls back to magenta
    // for one it does not know.
    glo::Optional_t<std::wstring> displayColor;

    void Members(auto& bind)
    {
        bind.Child("IsAutoNamed", isAutoNamed);
        bind.Child("DisplayColor", displayColor);
    }
};

// A point between two route points. With a subclass it is a node of the route; without one it is a
// shape point of the link to the next node or route point.
struct Rpt_t {
    Decimal_t lat;
    Decimal_t lon;
    glo::Optional_t<gpxex::Hex_t> subclass;

    void Members(auto& bind)
    {
        bind.Child("Subclass", subclass);
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

// Defined for version 3 only, unlike the waypoint and route extensions.
struct RoutePointExtension_t : xml::Root_t<RoutePointExtension_t, gpxex::GpxExtensionsV3Namespace> {
    static constexpr std::wstring_view RootName = L"RoutePointExtension";

    glo::Optional_t<gpxex::Hex_t> subclass;
    // The order is the path of the route: a run of shape points belongs to the link that ends at
    // whatever follows it.
    xml::Vector_t<Rpt_t> rpt;

    void Members(auto& bind)
    {
        bind.Child("Subclass", subclass);
        bind.Child("rpt", rpt);
    }
};

struct TrackExtension_t : xml::Root_t<TrackExtension_t, gpxex::GpxExtensionsV3Namespace> {
    static constexpr std::wstring_view RootName = L"TrackExtension";

    // A name missing from the colour table is read as white, where a route takes magenta.
    glo::Optional_t<std::wstring> displayColor;

    void Members(auto& bind) { bind.Child("DisplayColor", displayColor); }
};

template <const std::wstring_view& Namespace>
struct TrackPointExtension_t : xml::Root_t<TrackPointExtension_t<Namespace>, Namespace> {
    // Version 1 of the track point extension uses this same element name, so only the namespace
    // separates them.
    static constexpr std::wstring_view RootName = L"TrackPointExtension";

    // One temperature without saying of what; version 1 of the track point extension keeps air and
    // water apart.
    glo::Optional_t<double> temperature;
    glo::Optional_t<double> depth;

    void Members(auto& bind)
    {
        bind.Child("Temperature", temperature);
        bind.Child("Depth", depth);
    }
};

using WaypointExtensionV2_t = WaypointExtension_t<gpxex::GpxExtensionsV2Namespace>;
using WaypointExtensionV3_t = WaypointExtension_t<gpxex::GpxExtensionsV3Namespace>;
using WaypointExtensionV1_t = WaypointExtension_t<gpxex::WaypointExtensionV1Namespace>;
using RouteExtensionV2_t = RouteExtension_t<gpxex::GpxExtensionsV2Namespace>;
using RouteExtensionV3_t = RouteExtension_t<gpxex::GpxExtensionsV3Namespace>;
using TrackPointExtensionV2_t = TrackPointExtension_t<gpxex::GpxExtensionsV2Namespace>;
using TrackPointExtensionV3_t = TrackPointExtension_t<gpxex::GpxExtensionsV3Namespace>;

/// Version 1 of the track point extension.
struct FitnessTrackPointExtension_t : xml::Root_t<FitnessTrackPointExtension_t, gpxex::TrackPointExtensionV1Namespace> {
    static constexpr std::wstring_view RootName = L"TrackPointExtension";

    glo::Optional_t<double> atemp;
    glo::Optional_t<double> wtemp;
    glo::Optional_t<double> depth;
    // Eight bits without a sign, so heart rate and cadence range from 0 to 255.
    glo::Optional_t<std::uint8_t> hr;
    glo::Optional_t<std::uint8_t> cad;

    void Members(auto& bind)
    {
        bind.Child("atemp", atemp);
        bind.Child("wtemp", wtemp);
        bind.Child("depth", depth);
        bind.Child("hr", hr);
        bind.Child("cad", cad);
    }
};

} // namespace gpxx

namespace groundspeak {

/// A text with an "id" attribute: an owner or a finder.
struct Identified_t {
    // The name comes first here, whereas the store's pairs hold the id first; both conversions
    // swap them.
    std::wstring text;
    glo::Optional_t<std::wstring> id;

    void Members(auto& bind)
    {
        bind.Text(text);
        bind.Attribute("id", id);
    }
};

struct Description_t {
    std::wstring text;
    // Kept as text because the spelling varies: "True" and "true" both count as HTML, and a
    // missing attribute means plain text.
    glo::Optional_t<std::wstring> html;

    void Members(auto& bind)
    {
        bind.Text(text);
        bind.Attribute("html", html);
    }
};

struct LogText_t {
    std::wstring text;
    // Carried through as text in both directions, without being interpreted.
    glo::Optional_t<std::wstring> encoded;

    void Members(auto& bind)
    {
        bind.Text(text);
        bind.Attribute("encoded", encoded);
    }
};

// The coordinates are text, not Decimal_t, so that the conversion decides what becomes of one that
// is no number. A log position lacking either of them is skipped.
struct LogWpt_t {
    glo::Optional_t<std::wstring> lat;
    glo::Optional_t<std::wstring> lon;

    void Members(auto& bind)
    {
        bind.Attribute("lat", lat);
        bind.Attribute("lon", lon);
    }
};

struct Log_t {
    glo::Optional_t<std::wstring> date;
    glo::Optional_t<std::wstring> type;
    // Lists, even where one entry is usual, so that repeated elements are all kept.
    xml::Vector_t<Identified_t> finder;
    xml::Vector_t<LogText_t> text;
    xml::Vector_t<LogWpt_t> logWpt;
    glo::Optional_t<std::wstring> id;

    void Members(auto& bind)
    {
        bind.Child("date", date);
        bind.Child("type", type);
        bind.Child("finder", finder);
        bind.Child("text", text);
        bind.Child("log_wpt", logWpt);
        bind.Attribute("id", id);
    }
};

// Each of these elements becomes a log group of its own in the store, so two in one cache stay
// two.
struct Logs_t {
    xml::Vector_t<Log_t> log;

    void Members(auto& bind) { bind.Child("log", log); }
};

// The name is a child element, while id and ref are attributes.
struct TravelBug_t {
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> id;
    glo::Optional_t<std::wstring> ref;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Attribute("id", id);
        bind.Attribute("ref", ref);
    }
};

struct TravelBugs_t {
    xml::Vector_t<TravelBug_t> travelbug;

    void Members(auto& bind) { bind.Child("travelbug", travelbug); }
};

// Found both among the extensions of a 1.1 point and among the foreign elements of a 1.0 point,
// which lets one pair of conversions serve both formats.
struct Cache_t : xml::Root_t<Cache_t, gpxex::GeocacheNamespace> {
    static constexpr std::wstring_view RootName = L"cache";

    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> placedBy;
    xml::Vector_t<Identified_t> owner;
    glo::Optional_t<std::wstring> type;
    glo::Optional_t<std::wstring> container;
    // Ratings are kept as the file's text and are not turned into numbers.
    glo::Optional_t<std::wstring> difficulty;
    glo::Optional_t<std::wstring> terrain;
    glo::Optional_t<std::wstring> country;
    glo::Optional_t<std::wstring> state;
    xml::Vector_t<Description_t> shortDescription;
    xml::Vector_t<Description_t> longDescription;
    glo::Optional_t<std::wstring> encodedHints;
    xml::Vector_t<Logs_t> logs;
    xml::Vector_t<TravelBugs_t> travelbugs;
    glo::Optional_t<std::wstring> id;
    // Text rather than bool, so a file's own spelling comes back unchanged on export.
    glo::Optional_t<std::wstring> available;
    glo::Optional_t<std::wstring> archived;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("placed_by", placedBy);
        bind.Child("owner", owner);
        bind.Child("type", type);
        bind.Child("container", container);
        bind.Child("difficulty", difficulty);
        bind.Child("terrain", terrain);
        bind.Child("country", country);
        bind.Child("state", state);
        bind.Child("short_description", shortDescription);
        bind.Child("long_description", longDescription);
        bind.Child("encoded_hints", encodedHints);
        bind.Child("logs", logs);
        bind.Child("travelbugs", travelbugs);
        bind.Attribute("id", id);
        bind.Attribute("available", available);
        bind.Attribute("archived", archived);
    }
};

} // namespace groundspeak
