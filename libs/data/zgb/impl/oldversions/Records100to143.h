/*
 * Declares plain value types that carry what an old store holds between parsing and conversion,
 * with public members and next to no logic. Containers follow the nesting of the stream: routes
 * own their points, points own a waypoint id, and waypoints may own a geocache. Member defaults
 * are part of the format handling, since they are what remains when a store is too old to have a
 * field. Waypoint ids come with two orderings, one by name alone and one by all members, and a map
 * of them behaves quite differently depending on which it uses.
 */
#pragma once

#include "geo/Box.h"
#include "geo/PositionWithAlt.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "zgb/Keys.h"
#include "zgb/KmlOverlay.h"
#include "zgb/Route.h"
#include "zgb/RoutePreferences.h"
#include "zgb/Track.h"
#include "zgb/Waypoint.h"
#include "zgb_color/Color.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The records of store files of versions 1.00 to 1.43, as the importer reads them before it turns them into
// current items. Each `Read` fills a fresh record and replaces its target only when the stream is still good.
namespace zgb {

class ReadContext_t;

/// The first byte of a waypoint reference that marks a computed route point rather than a stored waypoint.
bool IsComputedPoint(const std::vector<std::uint8_t>& subclassTail);

// Identifies a waypoint by its name and a set of class and subclass values. Several ids may share
// a name, so the name alone does not tell which waypoint a route point means.
class WaypointId100to143_t {
public:
    WaypointId100to143_t() = default;
    // Gives every other member its default. Such an id finds any entry of that name in a map
    // ordered by FolderedLess_t, but in one ordered by FullLess_t only an entry whose other
    // members are at their defaults too.
    explicit WaypointId100to143_t(const KeyName_t& name_) : name(name_) {}

    /// Asserts a store version of at most 1.43.
    void Read(ReadContext_t& context);
    /// Every member in stored order, the name folded.
    friend bool FullLess(const WaypointId100to143_t& a, const WaypointId100to143_t& b);

    KeyName_t name;
    std::int32_t waypointClass = 0;
    std::wstring country;
    std::uint32_t subclassWord1 = 0;
    std::uint32_t subclassWord2 = 0xFFFFFFFF;
    // Eight bytes, the length that the stream holds. As 0xFF is no mark of a computed point, a
    // default id is not taken for one.
    std::vector<std::uint8_t> subclassTail = std::vector<std::uint8_t>(8, 0xFF);
    std::uint16_t subclassLow = 0;
    // Not in the stream before 1.03, where it stays 0xFFFFFFFF except for computed points of 1.02.
    std::uint32_t subclassWord2Override = 0xFFFFFFFF;
};

// Two ids with equal names are one key here, whatever their class, so a map with this order holds
// one waypoint for each name.
struct FolderedLess_t {
    bool operator()(const WaypointId100to143_t& a, const WaypointId100to143_t& b) const { return a.name < b.name; }
};
// Keeps ids with equal names apart as long as any other member differs; two ids named HOME with
// classes 0 and 5 are two keys.
struct FullLess_t {
    bool operator()(const WaypointId100to143_t& a, const WaypointId100to143_t& b) const { return FullLess(a, b); }
};

struct GeocacheLog100to143_t {
    glo::Optional_t<std::wstring> date;
    glo::Optional_t<std::wstring> type;
    std::vector<std::pair<std::wstring, std::wstring>> finders;
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    std::vector<geo::PositionWithAlt_t> positions;
    glo::Optional_t<std::wstring> id;
};

struct TravelBug100to143_t {
    glo::Optional_t<std::wstring> name;
    std::wstring id;
    std::wstring ref;
};

// Optional texts tell an absent value from an empty one; the plain strings id, available and
// archived cannot. In stores below 1.11 a waypoint has no geocache.
class Geocache100to143_t {
public:
    void Read(ReadContext_t& context);

    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> placedBy;
    std::vector<std::pair<std::wstring, std::wstring>> owners;
    glo::Optional_t<std::wstring> type;
    glo::Optional_t<std::wstring> container;
    glo::Optional_t<std::wstring> difficulty;
    glo::Optional_t<std::wstring> terrain;
    glo::Optional_t<std::wstring> country;
    glo::Optional_t<std::wstring> state;
    // The number beside the text is 1 for HTML and 0 for plain text, here and in the long
    // descriptions.
    std::vector<std::pair<std::wstring, std::int32_t>> shortDescriptions;
    std::vector<std::pair<std::wstring, std::uint8_t>> longDescriptions;
    glo::Optional_t<std::wstring> encodedHints;
    // One inner list for each stored group of logs; a group may be empty. The travel bugs are
    // grouped in the same way.
    std::vector<std::vector<GeocacheLog100to143_t>> logs;
    std::vector<std::vector<TravelBug100to143_t>> travelBugs;
    std::wstring id;
    std::wstring available;
    std::wstring archived;
};

// Holds the fields of all old versions at once. An empty text or optional can mean that the
// waypoint had no value or that the store version did not have the field.
class Waypoint100to143_t {
public:
    /// Asserts a store version of at most 1.43.
    void Read(ReadContext_t& context);

    geo::Position_t position;
    glo::Optional_t<double> altitude;
    std::wstring comment;
    glo::Optional_t<double> proximity;
    DisplayMode_t displayMode = DisplayMode_t::SymbolAndName;
    Color_t color = Color_t::Default;
    Symbol_t symbol = DefaultWaypointSymbol;
    glo::Optional_t<double> temperature;
    glo::Optional_t<glo::Time_t> time;
    std::wstring city;
    std::wstring state;
    std::wstring altStreet;
    std::uint8_t subclassHigh = 0;
    glo::Optional_t<double> depth;
    std::wstring streetAddress;
    std::wstring altCity;
    double nodeValue = 0;
    std::wstring nodeName;
    glo::Optional_t<std::uint8_t> nodeKind;
    std::vector<std::wstring> links;
    std::uint32_t categories = 0;
    std::vector<ContactInfo_t> phoneNumbers;
    std::wstring country;
    std::wstring postalCode;
    Thumbnail_t thumbnail;
    glo::Optional_t<Geocache100to143_t> geocache;
    glo::Optional_t<std::int32_t> samples;
    glo::Optional_t<glo::Time_t> expiration;
};

// One stop of a route. It names its waypoint by id and does not hold it, so the id has to be
// matched with a waypoint after reading.
class RouteWaypoint100to143_t {
public:
    /// Asserts a store version of at most 1.43.
    void Read(ReadContext_t& context);

    WaypointId100to143_t id;
    Path_t path;
    glo::Optional_t<glo::Time_t> firstTime;
    glo::Optional_t<double> firstNumber;
    glo::Optional_t<glo::Time_t> secondTime;
    glo::Optional_t<double> secondNumber;
    glo::Optional_t<double> thirdNumber;
    // Empty if the stream had none, otherwise 0 or 1; empty and 0 are different answers.
    glo::Optional_t<std::uint8_t> marker;
};

// Points stay in stored order, which is the order of the route.
class Route100to143_t {
public:
    /// Asserts a store version of at most 1.43.
    void Read(ReadContext_t& context);

    std::list<RouteWaypoint100to143_t> points;
    geo::Box_t box;
    std::vector<std::wstring> links;
    // Stays at this default for stores below 1.09, which have no route colour.
    Color_t color = Route_t::DefaultColor;
    std::wstring text;
    std::uint8_t flag = 0;
    // Read from 1.15 on; empty in older stores, as is the box after it.
    geo::Polyline_t storedShape;
    geo::Box_t storedBox;
    glo::Optional_t<RoutePreferences_t> preferences;
    glo::Optional_t<std::uint64_t> identifier;
};

class Track100to143_t {
public:
    /// Asserts a store version of at most 1.43.
    void Read(ReadContext_t& context);

    bool display = true;
    Color_t color = Color_t::Default;
    std::wstring name;
    // In track order; a new chunk starts only once the one before has reached its capacity.
    std::list<TrackChunk_t> chunks;
    std::uint32_t pointCount = 0;
    std::vector<std::wstring> links;
};

struct OldLevel100to143_t {
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::uint32_t key = 0;
};

struct OldTileSet100to143_t {
    std::uint32_t first = 0;
    std::uint32_t key = 0;
    geo::Box_t bounds;
    std::uint32_t third = 0;
    // The stream holds a time for every tile set; it is filled in once the whole set has been
    // read.
    glo::Optional_t<glo::Time_t> time;
    std::uint32_t values[3] = {0, 0, 0};
    std::vector<std::uint8_t> bytes;
};

class FileDescription100to143_t {
public:
    /// Fills the record as it goes.
    void Read(ReadContext_t& context);

    std::wstring identifier;
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::int16_t fileValue = 0;
    geo::Box_t bounds;
    // Keyed by the key member of the level itself, so both must stay equal; the tile sets do the
    // same.
    std::map<std::uint32_t, OldLevel100to143_t> levels;
    std::map<std::uint32_t, OldTileSet100to143_t> tileSets;
};

class OverlayData100to143_t {
public:
    /// Reads nothing below version 1.26.
    void Read(ReadContext_t& context);

    std::vector<std::wstring> itemNames;
    geo::Box_t box;
    std::wstring folder;
    glo::Optional_t<FileDescription100to143_t> fileDescription;
    // A number from the stream; it is not tied to the size of itemNames.
    std::int32_t count = 0;
    bool flag = false;
    glo::Optional_t<glo::Time_t> time;
};

struct TilePart100to143_t {
    double value = 0;
    std::int32_t number = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::wstring text;
    geo::Box_t tileBounds;

    void Read(ReadContext_t& context);
};

struct OldView100to143_t {
    glo::Optional_t<geo::PositionWithAlt_t> position;
    glo::Optional_t<double> heading;
    glo::Optional_t<double> tilt;
    glo::Optional_t<double> range;
};

// Each edge may be missing on its own, so code that needs a whole box must test all four.
struct OldLatLonBox100to143_t {
    glo::Optional_t<double> north;
    glo::Optional_t<double> south;
    glo::Optional_t<double> east;
    glo::Optional_t<double> west;
    glo::Optional_t<double> rotation;
};

// Combines KML values, which are mostly optional, with data about the image, which is present in
// every record read.
class GroundOverlay100to143_t {
public:
    /// Reads nothing below version 1.26.
    void Read(ReadContext_t& context);

    glo::Optional_t<std::wstring> name;
    bool visible = true;
    glo::Optional_t<bool> open;
    glo::Optional_t<std::wstring> address;
    glo::Optional_t<std::wstring> phoneNumber;
    glo::Optional_t<std::wstring> snippet;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<OldView100to143_t> view;
    glo::Optional_t<std::wstring> styleUrl;
    glo::Optional_t<std::uint32_t> color;
    glo::Optional_t<std::int32_t> drawOrder;
    glo::Optional_t<KmlIcon_t> icon;
    glo::Optional_t<double> altitude;
    glo::Optional_t<std::int32_t> altitudeMode;
    glo::Optional_t<OldLatLonBox100to143_t> latLonBox;
    std::wstring sourcePath;
    std::wstring imagePath;
    bool relative = false;
    bool remote = false;
    std::int32_t imageState = 0;
    float imageWidth = 0;
    float imageHeight = 0;
    std::uint64_t imageFileSize = 0;
    geo::Box_t imageBounds;
    geo::Box_t clipBounds;
    glo::Optional_t<TilePart100to143_t> tilePart;
};

} // namespace zgb
