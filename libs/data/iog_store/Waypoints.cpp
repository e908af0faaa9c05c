/*
 * Carries waypoints and computed route points between the store's form and the records exchanged
 * with a unit, and puts received ones into the store. On the way out a record is filled from the
 * store, Normalise cuts its texts and clears what its class does not carry, and a few fields are
 * written again afterwards. On the way in the conversion checks latitude and class, and throws on
 * a bad one. A factory picks the record for a protocol and data type, and the last function
 * settles clashes with a waypoint already stored.
 */
#include "iog_store/Waypoints.h"

#include "iog_store/LegacyWaypoints.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "ioa/Exception.h"
#include "ioa/UnitTime.h"
#include "iog/Exception.h"
#include "iog/Tables.h"
#include "iog/Text.h"
#include "zgb/Database.h"

#include <algorithm>
#include <cmath>

namespace iog {

namespace {

constexpr std::int32_t MaxLatitude = 1 << 30;
constexpr std::size_t CommentLength = 50;
constexpr std::size_t FacilityLength = 30;
constexpr std::size_t CityLength = 24;
constexpr std::size_t AddressLength = 50;
constexpr std::size_t CrossRoadLength = 50;
constexpr std::uint32_t MapAddress = 11;
constexpr std::uint32_t MapIntersection = 10;
constexpr std::uint32_t D110Class1 = 13;

// The bounds are inclusive, so type 13 (D110Class1) is not a map type and StoreReceivedWaypoint
// has to test for it separately.
bool IsMapType(std::uint32_t type)
{
    return type >= 8 && type <= 12;
}

MapWaypointRecord_t::Layout_t LayoutOf(MapWaypoint_t::Kind_t kind)
{
    switch (kind) {
    case MapWaypoint_t::Kind_t::D108:
        return MapWaypointRecord_t::Layout_t::D108;
    case MapWaypoint_t::Kind_t::D110:
        return MapWaypointRecord_t::Layout_t::D110;
    default:
        return MapWaypointRecord_t::Layout_t::D109;
    }
}

// An absent value travels as the NoValue float, which FromFloat turns back into an empty optional.
// Narrowing from double may cost digits.
float ToFloat(const glo::Optional_t<double>& value)
{
    return value ? static_cast<float>(*value) : NoValue();
}

glo::Optional_t<double> FromFloat(float value)
{
    return IsNoValue(value) ? glo::Optional_t<double>{} : glo::Optional_t<double>{double{value}};
}

// Only the end is trimmed: L" AB  " becomes L" AB", and a text of nothing but spaces becomes
// empty.
std::wstring TrimSpaces(std::wstring text)
{
    while (!text.empty() && text.back() == L' ')
        text.pop_back();
    return text;
}

} // namespace

MapWaypoint_t::MapWaypoint_t(Kind_t kind, iol::PacketId_t id) : MapWaypointRecord_t(LayoutOf(kind), id), kind_(kind)
{
    Normalise();
}

// Texts are first cut to their field lengths, then whatever the type behind unitClass does not use
// is reset. The class must therefore be set before the call, and a value that has to survive for
// any class must be written after it.
void MapWaypoint_t::Normalise()
{
    identifier = CutBytes(identifier, IdentifierBytes);
    comment = CutCharacters(comment, CommentLength);
    facility = CutCharacters(facility, FacilityLength);
    city = CutCharacters(city, CityLength);
    address = CutCharacters(address, AddressLength);
    crossRoad = CutCharacters(crossRoad, CrossRoadLength);
    const auto& types = kind_ == Kind_t::D110 ? GetType110Table() : GetType108Table();
    const auto type = static_cast<std::uint32_t>(types.FindStore(unitClass).GetOr(0));
    // The reference is reset to zeros, with all ones in the second word and in the tail.
    // IsRouteNodeRecord therefore answers false for a record reset here.
    if (!IsMapType(type)) {
        subclassValue = 0;
        subclassHigh = 0;
        subclassWord1 = 0;
        subclassWord2 = 0xFFFFFFFF;
        subclassTail.assign(8, 0xFF);
    }
    if (type != zgb::WaypointType_t::User && type != zgb::WaypointType_t::Photo)
        comment.clear();
    // Types 1 to 7 keep facility and city, 11 keeps address and 10 keeps crossRoad. A type 9 point
    // keeps its subclass but none of these texts.
    if (type < 1 || type > 7) {
        facility.clear();
        city.clear();
    }
    if (type != MapAddress)
        address.clear();
    if (type != MapIntersection)
        crossRoad.clear();
}

void MapWaypoint_t::FromDatabaseWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    // A map point whose reference a byte cannot carry goes to a D108 unit as a plain user waypoint.
    if (kind_ == Kind_t::D108 && waypoint.subclassLow >= 256) {
        // Only these six values and the name carry over; altitude, city, state, country and the
        // subclass stay at their defaults. Because plain does not take the wide subclassLow, the
        // call below follows the ordinary path instead of coming back here.
        zgb::Waypoint_t plain;
        plain.position = waypoint.position;
        plain.comment = waypoint.comment;
        plain.proximity = waypoint.proximity;
        plain.displayMode = waypoint.displayMode;
        plain.symbol = waypoint.symbol;
        plain.depth = waypoint.depth;
        FromDatabaseWaypoint(zgb::WaypointId_t{key.GetName(), zgb::WaypointType_t::User}, plain);
        return;
    }
    const bool d110 = kind_ == Kind_t::D110;
    latitude = waypoint.position.GetLatitude();
    longitude = waypoint.position.GetLongitude();
    unitClass = ToUnit(d110 ? GetType110Table() : GetType108Table(), static_cast<std::int32_t>(key.GetType()), 0);
    if (kind_ == Kind_t::D108)
        colour = ToUnit(GetColor108Table(), 0, 255);
    else if (d110)
        colour = ToUnit(GetColor110Table(), 0, 0);
    else
        colour = ToUnit(GetColor109Table(), 0, 31);
    // One display table serves D108, D109 and D110 alike: their rows are the same.
    display = ToUnit(GetDisplay109Table(), static_cast<std::int32_t>(waypoint.displayMode), 0);
    symbol.code = *GetSymbol102Table().FindUnit(static_cast<std::int32_t>(waypoint.symbol));
    subclassValue = kind_ == Kind_t::D108 ? (waypoint.subclassLow & 0xFF) : waypoint.subclassLow;
    subclassHigh = waypoint.subclassHigh;
    subclassWord1 = waypoint.subclassWord1;
    // D110 prefers the override unless it is all ones. Being set before Normalise, it lasts only
    // for the map types; D109B gets its override after that call.
    subclassWord2 =
        d110 && waypoint.subclassWord2Override != 0xFFFFFFFF ? waypoint.subclassWord2Override : waypoint.subclassWord2;
    subclassTail = waypoint.subclassTail;
    altitude = ToFloat(waypoint.altitude);
    depth = ToFloat(waypoint.depth);
    proximity = ToFloat(waypoint.proximity);
    state = waypoint.state;
    country = waypoint.country;
    identifier = glo::ToNarrow(key.GetName().GetText(), win::GetUserAnsiCodePage());
    comment = waypoint.comment;
    // ToDatabaseWaypoint folds facility into streetAddress and crossRoad into city. Both are
    // cleared here so that no text from an earlier fill of the record stays.
    facility.clear();
    city = waypoint.city;
    address = waypoint.streetAddress;
    crossRoad.clear();
    if (kind_ != Kind_t::D108)
        estimatedTime = 0;
    Normalise();
    // Has to follow Normalise, which resets the word to all ones for a type outside 8 to 12. An
    // override of 5 on a user waypoint thus goes out as 5.
    if (kind_ == Kind_t::D109B && waypoint.subclassWord2Override != 0xFFFFFFFF)
        subclassWord2 = waypoint.subclassWord2Override;
    if (d110) {
        temperature = ToFloat(waypoint.temperature);
        // No time, or one before the unit's epoch, goes out as 0xFFFFFFFF, which
        // ToDatabaseWaypoint reads as no time.
        time = waypoint.time && *waypoint.time >= ioa::GetUnitEpoch() ? ioa::ToUnitTime(*waypoint.time) : 0xFFFFFFFF;
        categories = static_cast<std::uint16_t>(waypoint.categories.to_ulong() & 0xFFFF);
    }
}

// The outputs are reset before the first check, so after a throw they hold nothing of a waypoint
// converted earlier.
void MapWaypoint_t::ToDatabaseWaypoint(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const
{
    const bool d110 = kind_ == Kind_t::D110;
    name.clear();
    key = zgb::WaypointId_t{};
    waypoint = zgb::Waypoint_t{};
    // A waypoint that the store cannot take is named in the failure, so that the user can tell which to delete.
    if (latitude < -MaxLatitude || latitude > MaxLatitude)
        throw InvalidUserData_t{0, identifier, InvalidUserData_t::DescribeLatitude(L"waypoint", latitude)};
    waypoint.position = geo::Position_t{latitude, longitude};
    // Class 0xFF passes the record's checks, but the store has no type for it.
    const auto type = (d110 ? GetType110Table() : GetType108Table()).FindStore(unitClass);
    if (!type)
        throw InvalidUserData_t{0, identifier,
                                L"The unit's waypoint has the class " + std::to_wstring(unitClass) +
                                    L", which no type stands for"};
    key.SetType(static_cast<zgb::WaypointType_t::Type_t>(*type));
    // D108 and D110 read their display through this table too: the display tables of the three types hold the
    // same rows. Reading refuses a display without a row, so only a value set by hand misses; it shows symbol and
    // name, the store's default, rather than stopping the transfer. Likewise reading has already replaced a symbol
    // without a row by unit symbol 18, which is store symbol 18; a code set by hand that misses becomes the same.
    waypoint.displayMode = static_cast<zgb::DisplayMode_t>(GetDisplay109Table().FindStore(display).GetOr(1));
    waypoint.symbol = zgb::Symbol_t{GetSymbol102Table().FindStore(symbol.code).GetOr(18)};
    waypoint.subclassLow = subclassValue;
    waypoint.subclassHigh = subclassHigh;
    waypoint.subclassWord1 = subclassWord1;
    waypoint.subclassWord2 = subclassWord2;
    waypoint.subclassTail = subclassTail;
    // These two kinds keep the second word in the override and fill the plain field with ones;
    // D108 and D109 use the plain field and leave the override alone. A word of 7 from a D109B is
    // stored as override 7.
    if (d110 || kind_ == Kind_t::D109B) {
        waypoint.subclassWord2Override = subclassWord2;
        waypoint.subclassWord2 = 0xFFFFFFFF;
    }
    waypoint.altitude = FromFloat(altitude);
    waypoint.depth = FromFloat(depth);
    waypoint.proximity = FromFloat(proximity);
    waypoint.state = state;
    waypoint.country = country;
    name = identifier;
    waypoint.comment = TrimSpaces(comment);
    // Cross road and facility are used only where the city or the street address is empty. With
    // both present the city wins and the cross road is dropped.
    waypoint.city = city.empty() && !crossRoad.empty() ? crossRoad : city;
    waypoint.streetAddress = address.empty() && !facility.empty() ? facility : address;
    if (d110) {
        waypoint.temperature = FromFloat(temperature);
        if (time != 0xFFFFFFFF)
            if (const auto when = ioa::FromUnitTime(time))
                waypoint.time = *when;
        waypoint.categories = std::bitset<16>{categories};
    }
}

// The node's smallNumber, firstNumber, secondNumber and code go into the subclass value, first
// word, second word and tail, and ToRouteNode takes them back from there.
void MapWaypoint_t::FromRouteNode(const zgb::RouteNode_t& node)
{
    if (kind_ == Kind_t::D108 && node.smallNumber >= 256) {
        zgb::Waypoint_t plain;
        plain.position = node.position;
        FromDatabaseWaypoint(zgb::WaypointId_t{}, plain);
        return;
    }
    const bool d110 = kind_ == Kind_t::D110;
    latitude = node.position.GetLatitude();
    longitude = node.position.GetLongitude();
    unitClass = ToUnit(d110 ? GetType110Table() : GetType108Table(), static_cast<std::int32_t>(node.nodeClass), 0);
    colour = kind_ == Kind_t::D108 ? 255 : d110 ? 0 : 31;
    display = ToUnit(GetDisplay109Table(), 0, 0);
    symbol.code = DefaultUnitSymbol;
    subclassValue = kind_ == Kind_t::D108 ? (node.smallNumber & 0xFF) : node.smallNumber;
    subclassHigh = 0;
    // The cast keeps the bits: -1 goes out as 0xFFFFFFFF, and ToRouteNode casts it back to -1.
    subclassWord1 = static_cast<std::uint32_t>(node.firstNumber);
    subclassWord2 = 0xFFFFFFFF;
    subclassTail.assign(node.code.begin(), node.code.end());
    altitude = depth = proximity = NoValue();
    state.clear();
    country.clear();
    identifier.clear();
    comment.clear();
    facility.clear();
    city.clear();
    address.clear();
    crossRoad.clear();
    if (kind_ != Kind_t::D108)
        // The field holds 32 bits; a travel time past either end goes out at that end rather than wrapping.
        estimatedTime = static_cast<std::uint32_t>(std::clamp(std::round(node.value), 0.0, 4294967295.0));
    Normalise();
    const auto word2 = static_cast<std::uint32_t>(node.secondNumber);
    // Written after Normalise so that the second number goes out whatever the node's class. D108
    // and D109 do not get it and keep all ones.
    if ((kind_ == Kind_t::D109B && word2 != 0xFFFFFFFF) || d110)
        subclassWord2 = word2;
    if (d110) {
        temperature = NoValue();
        time = 0xFFFFFFFF;
        categories = 0;
    }
}

void MapWaypoint_t::ToRouteNode(zgb::RouteNode_t& node) const
{
    node = zgb::RouteNode_t{};
    if (latitude < -MaxLatitude || latitude > MaxLatitude)
        throw InvalidUserData_t{0, {}, InvalidUserData_t::DescribeLatitude(L"route point", latitude)};
    node.position = geo::Position_t{latitude, longitude};
    const auto type = (kind_ == Kind_t::D110 ? GetType110Table() : GetType108Table()).FindStore(unitClass);
    if (!type)
        throw InvalidUserData_t{
            0, {}, L"The unit's waypoint has the class " + std::to_wstring(unitClass) + L", which no type stands for"};
    node.nodeClass = static_cast<zgb::WaypointType_t::Type_t>(*type);
    node.smallNumber = subclassValue;
    node.firstNumber = static_cast<std::int32_t>(subclassWord1);
    // The smaller size bounds the copy: a short tail leaves the rest of the code at its default,
    // and a long one is cut.
    std::copy_n(subclassTail.begin(), std::min<std::size_t>(subclassTail.size(), node.code.size()), node.code.begin());
    if (kind_ == Kind_t::D109B || kind_ == Kind_t::D110)
        node.secondNumber = static_cast<std::int32_t>(subclassWord2);
}

bool MapWaypoint_t::IsRouteNodeRecord() const
{
    return !subclassTail.empty() && (subclassTail.front() == 0x1F || subclassTail.front() == 0x21);
}

// The protocol settles the packet id and the data type settles the record; 100 and 400 occur in
// both with separate meanings. A protocol outside the four fails an assertion, while an unknown
// data type throws. listsA904 counts for data type 109 alone.
std::unique_ptr<WaypointInterface_t> CreateWaypointType(std::uint16_t protocol, std::uint16_t dataType, bool listsA904)
{
    iol::PacketId_t id = 0;
    switch (protocol) {
    case 100:
        id = WaypointId;
        break;
    case 200:
    case 201:
        id = RouteWaypointId;
        break;
    case 400:
        id = ProximityWaypointId;
        break;
    default:
        glo::FailAssertion();
    }
    switch (dataType) {
    case 108:
        return std::make_unique<MapWaypoint_t>(MapWaypoint_t::Kind_t::D108, id);
    case 109:
        return std::make_unique<MapWaypoint_t>(listsA904 ? MapWaypoint_t::Kind_t::D109B : MapWaypoint_t::Kind_t::D109,
                                               id);
    case 110:
        return std::make_unique<MapWaypoint_t>(MapWaypoint_t::Kind_t::D110, id);
    default:
        break;
    }
    using Legacy_t = LegacyWaypoint_t::Kind_t;
    switch (dataType) {
    case 100:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D100, id);
    case 101:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D101, id);
    case 102:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D102, id);
    case 103:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D103, id);
    case 104:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D104, id);
    case 105:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D105, id);
    case 106:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D106, id);
    case 107:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D107, id);
    case 150:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D150, id);
    case 151:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D151, id);
    case 152:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D152, id);
    case 154:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D154, id);
    case 155:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D155, id);
    case 400:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D400, id);
    case 403:
        return std::make_unique<LegacyWaypoint_t>(Legacy_t::D403, id);
    default:
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"waypoint", dataType)};
    }
}

zgb::WaypointId_t StoreReceivedWaypoint(zgb::Database_t& store, zgb::WaypointId_t key, const zgb::Waypoint_t& waypoint,
                                        bool mergesByName)
{
    const auto stored = store.FindWaypoint(key);
    if (stored == store.GetWaypoints().end()) {
        store.InsertWaypoint(key, waypoint);
        return key;
    }
    // This comes before the renaming, so receiving the same waypoint twice does not add a second
    // copy under a new name.
    if (stored->second.EqualExceptTimeSubclassLowAndAttachments(waypoint))
        return stored->first;
    // Map points and type 13 are kept beside the waypoint that holds the name, even when the
    // record merges by name. MakeUniqueWaypointId changes key, which is then inserted and
    // returned.
    if (!mergesByName || IsMapType(key.GetType()) || key.GetType() == D110Class1) {
        store.MakeUniqueWaypointId(key);
        store.InsertWaypoint(key, waypoint);
        return key;
    }
    // The received waypoint is of no map type from here on. If the stored one is not either, the
    // stored data stays and the received data is dropped.
    if (!IsMapType(stored->first.GetType()))
        return stored->first;
    // The map point moves to a new key first, which frees the name; inserting before that would
    // meet the name still taken.
    zgb::WaypointId_t moved = stored->first;
    store.MakeUniqueWaypointId(moved);
    store.ChangeWaypointKey(stored->first, moved);
    store.InsertWaypoint(key, waypoint);
    return key;
}

} // namespace iog
