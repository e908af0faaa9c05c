#pragma once

// Record files of a unit's user-data image, written byte by byte from the file format alone, for the tests of the
// reader and the writer. Nothing here comes from the library: its field ids, tables, layout and checksum are spelt
// out again, so that a misreading in the library shows as a difference.
//
// A record is a list of fields, each an id and its bytes. A list's descriptor table is taken from its first record
// (ids in order, the sizes of their bytes, text columns widened to the longest text of the list), as the library's
// writer does, unless the test gives one; a record then lays out its fields by that table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace adm::testing {

using Bytes_t = std::vector<std::uint8_t>;

/// The float that stands for a missing value, 1.0e25 (bits 0x69045951).
inline constexpr float NoValue = 1.0e25F;
inline constexpr std::uint32_t NoTime = 0xFFFFFFFF;

/// The file kinds of the header.
enum class Kind_t : std::uint8_t { Waypoints = 0, Proximity = 1, Routes = 2, Tracks = 3 };

struct Field_t {
    std::uint16_t id = 0;
    Bytes_t bytes;
    /// Zero-padded to the size of its column, or cut to it.
    bool text = false;
};
using Record_t = std::vector<Field_t>;
/// Descriptors as field id and size.
using Table_t = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

Field_t U8(std::uint16_t id, std::uint8_t value);
Field_t U16(std::uint16_t id, std::uint16_t value);
Field_t U32(std::uint16_t id, std::uint32_t value);
Field_t S32(std::uint16_t id, std::int32_t value);
Field_t F32(std::uint16_t id, float value);
/// The bytes of the text as the file holds them (code page 1252).
Field_t Text(std::uint16_t id, const std::string& text);
Field_t Raw(std::uint16_t id, Bytes_t bytes);

/// A waypoint's fields as raw values; the defaults are those of a unit's empty fields.
struct Waypoint_t {
    std::uint8_t dataKind = 0;
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::string name;
    std::string comment;
    std::uint16_t symbol = 18;
    std::uint8_t display = 3;
    float depth = NoValue;
    float temperature = NoValue;
    std::uint32_t time = NoTime;
    /// Fields 40 to 63, which the proximity and route point records carry.
    std::string identifier;
    std::string streetAddress;
    std::string city;
    std::uint16_t detailCode = 0;
    std::uint8_t detailByte = 0;
    std::uint32_t detailWord1 = 0;
    std::uint32_t detailWord2 = 0xFFFFFFFF;
    std::array<std::uint8_t, 8> detailBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint8_t waypointClass = 0;
    /// Only in the proximity records.
    float proximity = NoValue;
};

struct Trackpoint_t {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::uint32_t time = 0;
    /// Fields 503 and 505.
    float first = NoValue;
    bool newSegment = false;
    float second = NoValue;
};

/// The records of the standard tables: a waypoint file's, a proximity file's, a route point's, a track point's.
Record_t WaypointRecord(const Waypoint_t& waypoint);
Record_t ProximityRecord(const Waypoint_t& waypoint);
Record_t RoutePointRecord(const Waypoint_t& waypoint);
Record_t TrackpointRecord(const Trackpoint_t& point);
/// A route record and a track record; the point count and offset are filled in when the file is made.
Record_t RouteRecord(const std::string& name);
Record_t TrackRecord(const std::string& name, bool display = true, std::uint8_t color = 255);

/// A route or track with its points.
struct Item_t {
    Record_t record;
    std::vector<Record_t> points;
};

/// The list of a waypoint or proximity file. `count` stands in for the number of records in the header.
struct WaypointList_t {
    std::vector<Record_t> records;
    std::optional<Table_t> table;
    std::optional<std::uint32_t> count;
};
/// The list of a route or track file. Fields 201 and 202 (301 and 304) of each record get the count and offset of
/// its points, in the size that the record gives them.
struct ItemList_t {
    std::vector<Item_t> items;
    std::optional<Table_t> table;
    std::optional<Table_t> pointTable;
};

/// The list bytes, for a list that starts at offset 15.
Bytes_t MakeList(Kind_t kind, const WaypointList_t& list);
Bytes_t MakeList(Kind_t kind, const ItemList_t& list);

/// Header, list and footer with its checksum.
Bytes_t MakeFile(Kind_t kind, const Bytes_t& list, std::uint32_t version = 100);
Bytes_t MakeFile(Kind_t kind, const WaypointList_t& list);
Bytes_t MakeFile(Kind_t kind, const ItemList_t& list);

/// The sum of the bytes, in 32 bits that wrap.
std::uint32_t Sum(const Bytes_t& bytes, std::size_t count);

} // namespace adm::testing
