#pragma once

// The user-data record files that a unit's user-data image holds: one list of waypoints, proximity waypoints,
// routes or tracks a file.
//
// A file is a header, one list and a footer. The list carries one or two tables of field descriptors (a 16-bit
// field id and a size in bytes); a record is its fields in table order, unaligned, so every record of a table has
// the table's size. Integers are little-endian; positions are signed 32-bit semicircles, latitude first; times are
// seconds since the units' epoch; measured values are 32-bit floats, 1.0e25 meaning none; texts are code page 1252,
// zero-padded to their size, cut without a terminator when longer. The footer holds the plain sum of the bytes
// before it. Readers walk the table that the file carries, checking the sizes of the fields they know and skipping
// the others; the writer always writes the built-in tables, their text sizes fitted to the data. Each record names
// its fields in `Members` (see adm/impl/Fields.h).

#include "iog/Tables.h"
#include "zgb/Keys.h"
#include "zgb/Waypoint.h"
#include "zgb_color/Color.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace adm {

/// The kinds of file, as the header names them.
enum class FileKind_t : std::uint8_t { Waypoints = 0, ProximityWaypoints = 1, Routes = 2, Tracks = 3 };

inline constexpr std::uint16_t FileHeaderTag = 0;
inline constexpr std::uint16_t FooterTag = 1;
inline constexpr std::uint16_t ListHeaderTag = 2;
inline constexpr std::uint32_t FileHeaderSize = 15;
inline constexpr std::uint32_t FooterSize = 10;
inline constexpr std::uint32_t WaypointListHeaderSize = 22;
inline constexpr std::uint32_t ItemListHeaderSize = 30;
inline constexpr std::uint32_t DescriptorSize = 4;
/// What this program writes; it reads every version below 200.
inline constexpr std::uint32_t FormatVersion = 100;
inline constexpr std::uint32_t LastReadableMajorVersion = 1;
/// The value of a time field without a time.
inline constexpr std::uint32_t NoTime = 0xFFFFFFFF;

/// The field ids.
namespace field {
inline constexpr std::uint16_t DataKind = 0;
inline constexpr std::uint16_t Latitude = 1;
inline constexpr std::uint16_t Longitude = 2;
inline constexpr std::uint16_t Name = 20;
inline constexpr std::uint16_t Comment = 21;
inline constexpr std::uint16_t Symbol = 22;
inline constexpr std::uint16_t Display = 23;
inline constexpr std::uint16_t Depth = 24;
inline constexpr std::uint16_t Temperature = 25;
inline constexpr std::uint16_t Time = 26;
inline constexpr std::uint16_t Identifier = 40;
inline constexpr std::uint16_t StreetAddress = 41;
inline constexpr std::uint16_t City = 42;
inline constexpr std::uint16_t DetailCode = 43;
inline constexpr std::uint16_t DetailByte = 44;
inline constexpr std::uint16_t OldDetails = 45;
inline constexpr std::uint16_t DetailWord1 = 60;
inline constexpr std::uint16_t DetailWord2 = 61;
inline constexpr std::uint16_t DetailBytes = 62;
inline constexpr std::uint16_t Class = 63;
inline constexpr std::uint16_t Proximity = 100;
inline constexpr std::uint16_t RouteName = 200;
inline constexpr std::uint16_t RoutePointCount = 201;
inline constexpr std::uint16_t RoutePointOffset = 202;
inline constexpr std::uint16_t TrackName = 300;
inline constexpr std::uint16_t TrackPointCount = 301;
inline constexpr std::uint16_t TrackDisplay = 302;
inline constexpr std::uint16_t TrackColor = 303;
inline constexpr std::uint16_t TrackPointOffset = 304;
inline constexpr std::uint16_t PointLatitude = 500;
inline constexpr std::uint16_t PointLongitude = 501;
inline constexpr std::uint16_t PointTime = 502;
/// The point's altitude, as units record it.
inline constexpr std::uint16_t PointAltitude = 503;
inline constexpr std::uint16_t PointNewSegment = 504;
/// The point's depth.
inline constexpr std::uint16_t PointDepth = 505;
} // namespace field

struct Descriptor_t {
    std::uint16_t id = 0;
    std::uint16_t size = 0;

    friend bool operator==(const Descriptor_t&, const Descriptor_t&) = default;
};
using DescriptorTable_t = std::vector<Descriptor_t>;

/// The keys of the built-in tables.
enum class TableKey_t {
    Waypoints = 0,
    ProximityWaypoints = 1,
    RoutePoints = 2,
    Routes = 3,
    Tracks = 4,
    TrackPoints = 5
};

/// A copy of a built-in table; text fields have size 0 until the writer fits them.
DescriptorTable_t GetDescriptorTable(TableKey_t key);
/// The sum of the sizes.
std::uint32_t GetRecordSize(const DescriptorTable_t& table);
/// Whether the id is that of a text, which takes any size.
bool IsTextField(std::uint16_t id);
/// Raises InvalidFileFormat_t when a field of fixed size has another.
void CheckFieldSize(const Descriptor_t& descriptor);

/// The display option byte and the store's display modes: 1 symbol, 3 with name, 5 with comment.
enum class DisplayOption_t : std::uint8_t { Symbol = 1, SymbolAndName = 3, SymbolAndComment = 5 };
/// By its bits: 0 and 1 give 3, else 0 and 2 give 5, else 1.
DisplayOption_t ReadDisplayOption(std::uint8_t byte);
zgb::DisplayMode_t ToStore(DisplayOption_t option);
/// A mode outside the table is written as 3.
DisplayOption_t ToDisplayOption(zgb::DisplayMode_t mode);

/// The class byte and the store's waypoint kinds: 0 user, 1 to 5 the map kinds 8 to 12, 6 to 12 the aviation
/// kinds 1 to 7. A byte outside the table reads as 0, and a kind outside it (13, 14) is written as 0.
zgb::WaypointType_t::Type_t ClassToStore(std::uint8_t waypointClass);
std::uint8_t ToClass(zgb::WaypointType_t::Type_t kind);
/// Kinds 0 and 14.
bool IsUserKind(zgb::WaypointType_t::Type_t kind);
/// Kinds 8 to 12, which a unit names by their identifier.
bool IsMapKind(zgb::WaypointType_t::Type_t kind);

/// A track's colour byte: 0 to 16 are the store colours 1 to 17, 255 the default colour; a byte outside reads as
/// the colour of byte 0.
zgb::Color_t ColorToStore(std::uint8_t color);
std::uint8_t ToColorByte(zgb::Color_t color);

/// The detail values of map kinds: two words and eight bytes.
struct Details_t {
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0xFFFFFFFF;
    std::array<std::uint8_t, 8> bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

/// A waypoint as a record holds it.
struct Waypoint_t {
    std::uint8_t dataKind = 0;
    std::uint8_t waypointClass = 0;
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::wstring name;
    std::wstring comment;
    std::wstring identifier;
    std::wstring streetAddress;
    std::wstring city;
    std::int32_t symbol = 18;
    DisplayOption_t display = DisplayOption_t::SymbolAndName;
    float depth;
    float temperature;
    float proximity;
    std::uint32_t time = NoTime;
    std::uint16_t detailCode = 0;
    std::uint8_t detailByte = 0;
    /// From field 45, which only older files have.
    Details_t oldDetails;
    Details_t details;

    Waypoint_t();

    /// The fields of the record, each once: reading, writing and the sizes of the fields follow from them.
    void Members(auto& bind)
    {
        bind.Field(field::DataKind, dataKind);
        bind.Field(field::Latitude, latitude);
        bind.Field(field::Longitude, longitude);
        bind.Text(field::Name, name);
        bind.Text(field::Comment, comment);
        bind.Symbol(field::Symbol, symbol);
        bind.Field(field::Display, display);
        bind.Field(field::Depth, depth);
        bind.Field(field::Temperature, temperature);
        bind.Field(field::Time, time);
        bind.Text(field::Identifier, identifier);
        bind.Text(field::StreetAddress, streetAddress);
        bind.Text(field::City, city);
        bind.Field(field::DetailCode, detailCode);
        bind.Field(field::DetailByte, detailByte);
        bind.Field(field::OldDetails, oldDetails);
        bind.Field(field::DetailWord1, details.word1);
        bind.Field(field::DetailWord2, details.word2);
        bind.Field(field::DetailBytes, details.bytes);
        bind.Field(field::Class, waypointClass);
        bind.Field(field::Proximity, proximity);
    }
};

struct Route_t {
    std::wstring name;
    /// As the record holds them: how many points follow and where they start.
    std::uint32_t pointCount = 0;
    std::uint32_t pointOffset = 0;
    std::vector<Waypoint_t> points;

    void Members(auto& bind)
    {
        bind.Text(field::RouteName, name);
        bind.Field(field::RoutePointCount, pointCount);
        bind.Field(field::RoutePointOffset, pointOffset);
    }
};

struct Trackpoint_t {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::uint32_t time = 0;
    float altitude;
    float depth;
    bool newSegment = false;

    Trackpoint_t();

    void Members(auto& bind)
    {
        bind.Field(field::PointLatitude, latitude);
        bind.Field(field::PointLongitude, longitude);
        bind.Field(field::PointTime, time);
        bind.Field(field::PointAltitude, altitude);
        bind.Field(field::PointNewSegment, newSegment);
        bind.Field(field::PointDepth, depth);
    }
};

struct Track_t {
    std::wstring name;
    bool display = true;
    std::uint8_t color = 0;
    /// As the record holds them: how many points follow and where they start.
    std::uint16_t pointCount = 0;
    std::uint32_t pointOffset = 0;
    std::vector<Trackpoint_t> points;

    void Members(auto& bind)
    {
        bind.Text(field::TrackName, name);
        bind.Field(field::TrackPointCount, pointCount);
        bind.Field(field::TrackDisplay, display);
        bind.Field(field::TrackColor, color);
        bind.Field(field::TrackPointOffset, pointOffset);
    }
};

} // namespace adm
