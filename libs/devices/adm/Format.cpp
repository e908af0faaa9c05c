/*
 * Holds the rules that tie file fields to store values: which fields each kind of record has and
 * how large they are, and how class, display and color bytes map to the store's kinds. Field sizes
 * come from the record types' own Members, and the default tables are built from those sizes, so
 * both follow a change of the records. The tables are shared constants; callers get copies, in
 * which they may raise the text sizes. Most conversions fall back to a default for an unknown
 * value, while CheckFieldSize raises for a known field of the wrong size.
 */
#include "adm/Format.h"

#include "adm/Exception.h"
#include "adm/impl/Fields.h"
#include "glo/Assert.h"
#include "iog/MapWaypointRecord.h"

#include <fmt/xchar.h>

#include <map>

namespace adm {

namespace {

using field::City, field::Class, field::Comment, field::DataKind, field::Depth, field::DetailByte, field::DetailBytes,
    field::DetailCode, field::DetailWord1, field::DetailWord2, field::Display, field::Identifier, field::Latitude,
    field::Longitude, field::Name, field::PointAltitude, field::PointLatitude, field::PointLongitude,
    field::PointNewSegment, field::PointDepth, field::PointTime, field::Proximity, field::RouteName,
    field::RoutePointCount, field::RoutePointOffset, field::StreetAddress, field::Symbol, field::Temperature,
    field::Time, field::TrackColor, field::TrackDisplay, field::TrackName, field::TrackPointCount,
    field::TrackPointOffset;

/// Every field that this program knows, by id: the size that one of fixed size must have, 0 for a text.
const std::map<std::uint16_t, std::uint16_t>& GetFieldSizes()
{
    // Default-made records are enough, as only ids and sizes are gathered. An id reported twice
    // keeps its first size, since the map ignores later ones.
    static const std::map<std::uint16_t, std::uint16_t> sizes = [] {
        impl::FieldSizes_t fields;
        Waypoint_t{}.Members(fields);
        Route_t{}.Members(fields);
        Track_t{}.Members(fields);
        Trackpoint_t{}.Members(fields);
        return std::map<std::uint16_t, std::uint16_t>{fields.GetAll().begin(), fields.GetAll().end()};
    }();
    return sizes;
}

// An id that no record's Members reports makes at() throw. The tables are built during static
// initialisation, so such a mistake ends the program at its start.
DescriptorTable_t MakeTable(std::initializer_list<std::uint16_t> ids)
{
    DescriptorTable_t table;
    for (const std::uint16_t id : ids)
        table.push_back({id, GetFieldSizes().at(id)});
    return table;
}

const std::vector<DescriptorTable_t>& GetTables()
{
    // The position of a table is the numeric value of its TableKey_t, so the two orders must
    // change together. Text fields have size 0 here until a writer fits them.
    static const std::vector<DescriptorTable_t> tables{
        MakeTable({DataKind, Latitude, Longitude, Name, Comment, Symbol, Display, Depth, Temperature, Time}),
        MakeTable({DataKind,    Latitude,    Longitude,     Name,      Comment,     Symbol,     Display,
                   Depth,       Identifier,  StreetAddress, City,      DetailCode,  DetailByte, DetailWord1,
                   DetailWord2, DetailBytes, Class,         Proximity, Temperature, Time}),
        MakeTable({DataKind, Latitude, Longitude, Name, Comment, Symbol, Display, Depth, Identifier, StreetAddress,
                   City, DetailCode, DetailByte, DetailWord1, DetailWord2, DetailBytes, Class, Temperature, Time}),
        MakeTable({RouteName, RoutePointCount, RoutePointOffset}),
        MakeTable({TrackName, TrackPointCount, TrackDisplay, TrackColor, TrackPointOffset}),
        MakeTable({PointLatitude, PointLongitude, PointTime, PointAltitude, PointNewSegment, PointDepth}),
    };
    return tables;
}

/// Pairs of class byte and store kind.
constexpr std::array<std::pair<std::uint8_t, zgb::WaypointType_t::Type_t>, 13> ClassTable{{
    {0, 0},
    {1, 8},
    {2, 9},
    {3, 10},
    {4, 11},
    {5, 12},
    {6, 1},
    {7, 2},
    {8, 3},
    {9, 4},
    {10, 5},
    {11, 6},
    {12, 7},
}};

// Built before any thread reads them.
[[maybe_unused]] const auto& builtTables = GetTables();
[[maybe_unused]] const auto& builtSizes = GetFieldSizes();

} // namespace

// Returns a copy, so that fitting texts for one file does not widen the fields of the next.
DescriptorTable_t GetDescriptorTable(TableKey_t key)
{
    const auto index = static_cast<std::size_t>(key);
    glo::Assert(index < GetTables().size());
    return GetTables()[index];
}

// For a fitted table only: sizes 1, 8 and a text of 0 give 9, but 21 once the text field is raised
// to 12.
std::uint32_t GetRecordSize(const DescriptorTable_t& table)
{
    std::uint32_t size = 0;
    for (const Descriptor_t& descriptor : table)
        size += descriptor.size;
    return size;
}

bool IsTextField(std::uint16_t id)
{
    const auto known = GetFieldSizes().find(id);
    return known != GetFieldSizes().end() && known->second == 0;
}

// Lets unknown ids pass with any size, and texts too, as their size varies by file. A field known
// to have 4 bytes but described with 8 raises.
void CheckFieldSize(const Descriptor_t& descriptor)
{
    const auto known = GetFieldSizes().find(descriptor.id);
    if (known != GetFieldSizes().end() && known->second != 0 && known->second != descriptor.size)
        throw InvalidFileFormat_t{fmt::format(L"Descriptor of field 0x{:04X}: size {}, expected {}", descriptor.id,
                                              descriptor.size, known->second)};
}

DisplayOption_t ReadDisplayOption(std::uint8_t byte)
{
    // Both bits of a pair must be set, and the name is tested first: 0x07 satisfies both tests and
    // gives the name, 0x05 gives the comment, and 0x01, 0x04 or 0x06 give the symbol alone.
    if ((byte & 0x3) == 0x3)
        return DisplayOption_t::SymbolAndName;
    if ((byte & 0x5) == 0x5)
        return DisplayOption_t::SymbolAndComment;
    return DisplayOption_t::Symbol;
}

zgb::DisplayMode_t ToStore(DisplayOption_t option)
{
    switch (option) {
    case DisplayOption_t::Symbol:
        return zgb::DisplayMode_t::Symbol;
    case DisplayOption_t::SymbolAndComment:
        return zgb::DisplayMode_t::SymbolAndComment;
    case DisplayOption_t::SymbolAndName:
        break;
    }
    // Stands behind the switch so that a value outside the enumeration also gets a result.
    return zgb::DisplayMode_t::SymbolAndName;
}

DisplayOption_t ToDisplayOption(zgb::DisplayMode_t mode)
{
    switch (mode) {
    case zgb::DisplayMode_t::Symbol:
        return DisplayOption_t::Symbol;
    case zgb::DisplayMode_t::SymbolAndComment:
        return DisplayOption_t::SymbolAndComment;
    default:
        return DisplayOption_t::SymbolAndName;
    }
}

// Class 5 gives kind 12; a byte above 12 is not in the table and becomes a user waypoint.
zgb::WaypointType_t::Type_t ClassToStore(std::uint8_t waypointClass)
{
    for (const auto& [byte, kind] : ClassTable) {
        if (byte == waypointClass)
            return kind;
    }
    return zgb::WaypointType_t::User;
}

// Kinds outside the table share class 0 with kind 0. Kind 14 is one of them, so ClassToStore
// brings it back as kind 0.
std::uint8_t ToClass(zgb::WaypointType_t::Type_t kind)
{
    for (const auto& [byte, stored] : ClassTable) {
        if (stored == kind)
            return byte;
    }
    return 0;
}

bool IsUserKind(zgb::WaypointType_t::Type_t kind)
{
    return kind == zgb::WaypointType_t::User || kind == zgb::WaypointType_t::Photo;
}

// These are the kinds that the class table pairs with classes 1 to 5.
bool IsMapKind(zgb::WaypointType_t::Type_t kind)
{
    return kind >= 8 && kind <= 12;
}

zgb::Color_t ColorToStore(std::uint8_t color)
{
    const auto& table = iog::GetTrackColor110Table();
    // An unknown byte takes the color of byte 0. That fallback is looked up on every call, even
    // when the byte is known, so the table must keep an entry for 0.
    return static_cast<zgb::Color_t>(table.FindStore(color).GetOr(*table.FindStore(0)));
}

std::uint8_t ToColorByte(zgb::Color_t color)
{
    return static_cast<std::uint8_t>(iog::ToUnit(iog::GetTrackColor110Table(), static_cast<std::int32_t>(color), 255));
}

// Values that are never set must not pass for a measured 0, for instance the proximity of a record
// whose table lacks that field.
Waypoint_t::Waypoint_t() : depth(iog::NoValue()), temperature(iog::NoValue()), proximity(iog::NoValue()) {}

Trackpoint_t::Trackpoint_t() : altitude(iog::NoValue()), depth(iog::NoValue()) {}

} // namespace adm
