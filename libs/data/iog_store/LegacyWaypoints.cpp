/*
 * Converts a family of binary waypoint records to and from a unit's byte stream and the store's
 * waypoints and route nodes, with the kind given at construction picking the layout. On receive,
 * ReadFrom fills and checks a copy, tidies it and only then replaces the record, after which
 * ToDatabaseWaypoint or ToRouteNode converts it. On send, FromDatabaseWaypoint or FromRouteNode
 * fills the record and WriteTo puts it out. The kinds share one set of fields, and a read leaves
 * those outside the kind's layout as they were.
 */
#include "iog_store/LegacyWaypoints.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "iog/Exception.h"
#include "iog/Tables.h"
#include "iog/Text.h"
#include "iol/FrameStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace iog {

namespace {

using Kind_t = LegacyWaypoint_t::Kind_t;

// The bound is inclusive on both sides: 1073741824 and -1073741824 pass, and one step beyond
// either is refused when the record is converted for the store. ReadFrom does not test it.
constexpr std::int32_t MaxLatitude = 1 << 30;
// These widths are part of the layout: changing one shifts the fields that follow it, in reading
// and writing alike.
constexpr std::size_t IdentifierSize = 6;
constexpr std::size_t CommentSize = 40;
constexpr std::size_t FacilitySize = 30;
constexpr std::size_t CitySize = 24;
constexpr std::size_t BoundedLimit = 64;
// Replaces a display byte of 0 on reading and is the fallback for a display mode on sending, so it
// must stay one of the codes that IsValidDisplay104 accepts.
constexpr std::int32_t DefaultDisplay104 = 3;

// Only trailing spaces go: "AB C  " becomes "AB C". A text of spaces alone becomes empty, which
// ToDatabaseWaypoint relies on when it looks for a missing comment.
std::wstring TrimSpaces(std::wstring text)
{
    while (!text.empty() && text.back() == L' ')
        text.pop_back();
    return text;
}

// An absent altitude gives 0, since the record's field is a plain number. The fraction is cut
// toward zero: 1234.9 gives 1234, -3.7 gives -3, and 40000 ends at 32767.
std::int16_t ClampAltitude(const glo::Optional_t<double>& altitude)
{
    if (!altitude)
        return 0;
    // Beyond 16 bits an altitude is held at the nearest end rather than wrapped round: a wrapped value would send a
    // summit above 32767 m (a typing slip, or a stored value in feet) to the unit as a depth far below the sea, while
    // the nearest end keeps at least its sign and its order among the others.
    const double value = std::trunc(*altitude);
    // The clamp works on the double, before the cast, because converting a double outside the
    // 16-bit range is undefined.
    return static_cast<std::int16_t>(std::clamp(value, double{std::numeric_limits<std::int16_t>::min()},
                                                double{std::numeric_limits<std::int16_t>::max()}));
}

// The codes have gaps, so a range test would let 2 and 4 through. Code 0 fails as well, which is
// why ReadFrom replaces it before asking.
bool IsValidDisplay104(std::int32_t code)
{
    return code == 1 || code == 3 || code == 5;
}

// Each value accepted here has a case in the switch of ToDatabaseWaypoint, so the two lists must
// change together.
bool IsValidD106Class(std::int32_t value)
{
    return value == 0 || (value >= 129 && value <= 131) || (value >= 144 && value <= 148);
}

// The highest class that ReadFrom accepts for the kinds it checks by range; D152 and D155 take the
// default of 5. For the aviation kinds this is also the class that IsLocked looks for, so a locked
// record passes the range check and is then raised by Tidy as WaypointLocked_t, not refused as bad
// data.
std::int32_t LastClass(Kind_t kind)
{
    switch (kind) {
    case Kind_t::D150:
        return 6;
    case Kind_t::D151:
        return 3;
    case Kind_t::D154:
        return 9;
    default:
        return 5;
    }
}

} // namespace

// display and unitClass depend on the kind, so they are set here and not in the class. The class
// values of the D15x kinds, 2 for D151 and 4 for the rest, are the same fallbacks that
// FromDatabaseWaypoint uses for a store type.
LegacyWaypoint_t::LegacyWaypoint_t(Kind_t kind, iol::PacketId_t id)
    : iol::Packet_t(id),
      display(kind == Kind_t::D104 || kind == Kind_t::D155 ? DefaultDisplay104 : 0),
      unitClass(kind == Kind_t::D150 || kind == Kind_t::D152 || kind == Kind_t::D154 || kind == Kind_t::D155 ? 4
                : kind == Kind_t::D151                                                                       ? 2
                                                                                                             : 0),
      kind_(kind)
{
    // These kinds use a symbol table of their own, and ReadFrom accepts codes 0 to 15 for them, so
    // the code starts inside that range whatever Smbl102_t begins with.
    if (kind_ == Kind_t::D103 || kind_ == Kind_t::D107 || kind_ == Kind_t::D403)
        symbol.code = 0;
}

// Wider than the name suggests: D151 to D155, D400 and D403 count too. RemoveSpaces uses it to
// pick the kinds whose identifiers lose their spaces.
bool LegacyWaypoint_t::IsD100Family() const
{
    return kind_ != Kind_t::D105 && kind_ != Kind_t::D106 && kind_ != Kind_t::D150;
}

// Decides whether the conversions move a proximity distance. It has to agree with the layouts: the
// kinds listed as false are those for which ReadFrom and WriteTo pass no proximity field.
bool LegacyWaypoint_t::HasProximity() const
{
    switch (kind_) {
    case Kind_t::D100:
    case Kind_t::D103:
    case Kind_t::D105:
    case Kind_t::D106:
    case Kind_t::D150:
        return false;
    default:
        return true;
    }
}

// D150 is left out although it has a class and a facility, since its fields lie in another order
// and are handled in branches of their own.
bool LegacyWaypoint_t::IsAviation() const
{
    return kind_ == Kind_t::D151 || kind_ == Kind_t::D152 || kind_ == Kind_t::D154 || kind_ == Kind_t::D155;
}

// Null for the kinds without a class table, D106 among them, whose classes go through a switch.
// Each aviation kind has a table, which lets ToDatabaseWaypoint use the result in its aviation
// branch without a test.
const CodeTable_t* LegacyWaypoint_t::GetTypeTable() const
{
    switch (kind_) {
    case Kind_t::D150:
        return &GetType150Table();
    case Kind_t::D151:
        return &GetType151Table();
    case Kind_t::D152:
    case Kind_t::D155:
        return &GetType152Table();
    case Kind_t::D154:
        return &GetType154Table();
    default:
        return nullptr;
    }
}

bool LegacyWaypoint_t::IsLocked() const
{
    // The class alone does not tell, as its meaning depends on the kind: 5 locks a D152 or D155
    // but not a D154, and 3 locks only a D151.
    return (kind_ == Kind_t::D151 && unitClass == 3) ||
           ((kind_ == Kind_t::D152 || kind_ == Kind_t::D155) && unitClass == 5) ||
           (kind_ == Kind_t::D154 && unitClass == 9);
}

// Removes every space, not just padding: "MY CAMP" becomes "MYCAMP". D104 and D155 keep theirs, as
// do the kinds outside the family.
void LegacyWaypoint_t::RemoveSpaces()
{
    if (IsD100Family() && kind_ != Kind_t::D104 && kind_ != Kind_t::D155)
        std::erase(identifier, L' ');
}

// Brings the fields in line with the class. A locked class raises before anything is changed, and
// kinds without a type table are left alone.
void LegacyWaypoint_t::Tidy()
{
    const auto* table = GetTypeTable();
    if (table == nullptr)
        return;
    if (IsLocked())
        throw WaypointLocked_t{};
    // Class 8 of D154 is forced to type 0 without asking the table, and a class without a row
    // gives 0 too. ToDatabaseWaypoint follows the same rule, so both must change together.
    const std::int32_t type = kind_ == Kind_t::D154 && unitClass == 8 ? 0 : table->FindStore(unitClass).GetOr(0);
    if (type != 1)
        altitude = 0;
    // Type 14 clears the address fields in the aviation kinds only; a D150 of that type keeps
    // them. The comment stays in either case.
    if (type == 0 || (IsAviation() && type == 14)) {
        city.clear();
        state.clear();
        facility.clear();
        country.clear();
    }
}

void LegacyWaypoint_t::ReadFrom(iol::FrameStream_t& stream)
{
    // Reading into a copy means that a refused stream, or a locked waypoint raised by Tidy, leaves
    // this record untouched. It has to be a copy and not a new record, because RemoveSpaces and
    // Tidy depend on its kind_.
    LegacyWaypoint_t read{*this};
    // Set before the first text is read; WriteTo sets the same code page, so texts go out as they
    // came in.
    stream.SetCodePage(win::GetUserAnsiCodePage());
    const auto readSymbol16 = [&] { read.symbol.Read(stream); };
    if (kind_ == Kind_t::D105 || kind_ == Kind_t::D106) {
        if (kind_ == Kind_t::D106) {
            read.unitClass = stream.Get<std::uint8_t>();
            stream >> read.subclass1 >> read.subclass2 >> read.subclass3 >> read.subclass4 >> read.subclass5;
            stream.Check(IsValidD106Class(read.unitClass) &&
                         ((read.subclass3 >= 160 && read.subclass3 <= 167) || read.subclass3 == 255));
        }
        stream >> read.latitude >> read.longitude;
        readSymbol16();
        read.identifier = ReadBoundedText(stream, BoundedLimit);
        if (kind_ == Kind_t::D106)
            stream >> read.linkIdentifier;
    } else if (kind_ == Kind_t::D150) {
        read.identifier = ReadFixedField(stream, IdentifierSize);
        // Country and class come before the position here, and the altitude right after it, unlike
        // in the aviation kinds further down.
        read.country = ReadFixedField(stream, 2);
        read.unitClass = stream.Get<std::uint8_t>();
        // The class was read as an unsigned byte, so it cannot be negative and the upper bound is
        // enough.
        stream.Check(read.unitClass <= LastClass(kind_));
        stream >> read.latitude >> read.longitude >> read.altitude;
        read.city = ReadFixedField(stream, CitySize);
        read.state = ReadFixedField(stream, 2);
        read.facility = ReadFixedField(stream, FacilitySize);
        read.comment = ReadFixedField(stream, CommentSize);
    } else {
        read.identifier = ReadFixedField(stream, IdentifierSize);
        stream >> read.latitude >> read.longitude >> read.reserved;
        read.comment = ReadFixedField(stream, CommentSize);
        if (kind_ == Kind_t::D103 || kind_ == Kind_t::D107 || kind_ == Kind_t::D403) {
            read.symbol.code = stream.Get<std::uint8_t>();
            read.display = stream.Get<std::uint8_t>();
            stream.Check(read.symbol.code <= 15 && read.display <= 2);
            // D103 ends here. D107 and D403 go on with a proximity, and D107 alone with a colour.
            if (kind_ != Kind_t::D103)
                stream >> read.proximity;
            if (kind_ == Kind_t::D107) {
                read.colour = stream.Get<std::uint8_t>();
                stream.Check(read.colour <= 3);
            }
        } else if (kind_ != Kind_t::D100) {
            // D400 takes the proximity and nothing more, as none of the tests below holds for it.
            stream >> read.proximity;
            if (kind_ == Kind_t::D101) {
                // D101 has a symbol form of its own on the stream. Its code is kept in the shared
                // symbol field, so the conversions can treat it like D102.
                Smbl101_t oneByte;
                oneByte.Read(stream);
                read.symbol.code = oneByte.code;
            } else if (kind_ == Kind_t::D102 || kind_ == Kind_t::D104) {
                readSymbol16();
            }
            if (kind_ == Kind_t::D104) {
                read.display = stream.Get<std::uint8_t>();
                // A byte of 0 is taken as the default and has to be replaced before the check,
                // which would refuse it: 0 becomes 3, while 2 is refused.
                if (read.display == 0)
                    read.display = DefaultDisplay104;
                stream.Check(IsValidDisplay104(read.display));
            }
            if (IsAviation()) {
                read.facility = ReadFixedField(stream, FacilitySize);
                read.city = ReadFixedField(stream, CitySize);
                read.state = ReadFixedField(stream, 2);
                stream >> read.altitude;
                read.country = ReadFixedField(stream, 2);
                // Kept so that WriteTo can send back the byte that came; filling the record from
                // the store sets it to 0.
                stream >> read.reservedByte;
                read.unitClass = stream.Get<std::uint8_t>();
                stream.Check(read.unitClass <= LastClass(kind_));
                if (kind_ == Kind_t::D154 || kind_ == Kind_t::D155)
                    readSymbol16();
                if (kind_ == Kind_t::D155) {
                    read.display = stream.Get<std::uint8_t>();
                    if (read.display == 0)
                        read.display = DefaultDisplay104;
                    stream.Check(IsValidDisplay104(read.display));
                }
            }
        }
    }
    // The last fields of several layouts have no check of their own, so the stream is tested once
    // more before the values are used.
    stream.Check();
    read.RemoveSpaces();
    read.Tidy();
    *this = read;
}

// Mirrors ReadFrom branch by branch, so a change of order or width in one has to be made in the
// other. Values are not checked here: class, display, colour and the symbol code of the D103 group
// are cut to eight bits, so whoever sets the fields by hand has to keep them in range.
void LegacyWaypoint_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream.SetCodePage(win::GetUserAnsiCodePage());
    if (kind_ == Kind_t::D105 || kind_ == Kind_t::D106) {
        if (kind_ == Kind_t::D106)
            stream << static_cast<std::uint8_t>(unitClass) << subclass1 << subclass2 << subclass3 << subclass4
                   << subclass5;
        stream << latitude << longitude;
        symbol.Write(stream);
        WriteBoundedText(stream, identifier, BoundedLimit);
        if (kind_ == Kind_t::D106)
            stream << std::wstring_view{linkIdentifier};
        return;
    }
    if (kind_ == Kind_t::D150) {
        WriteFixedField(stream, identifier, IdentifierSize);
        WriteFixedField(stream, country, 2);
        stream << static_cast<std::uint8_t>(unitClass) << latitude << longitude << altitude;
        WriteFixedField(stream, city, CitySize);
        WriteFixedField(stream, state, 2);
        WriteFixedField(stream, facility, FacilitySize);
        WriteFixedField(stream, comment, CommentSize);
        return;
    }
    WriteFixedField(stream, identifier, IdentifierSize);
    stream << latitude << longitude << reserved;
    WriteFixedField(stream, comment, CommentSize);
    if (kind_ == Kind_t::D103 || kind_ == Kind_t::D107 || kind_ == Kind_t::D403) {
        stream << static_cast<std::uint8_t>(symbol.code) << static_cast<std::uint8_t>(display);
        if (kind_ != Kind_t::D103)
            stream << proximity;
        if (kind_ == Kind_t::D107)
            stream << static_cast<std::uint8_t>(colour);
        return;
    }
    if (kind_ == Kind_t::D100)
        return;
    stream << proximity;
    if (kind_ == Kind_t::D101) {
        Smbl101_t oneByte;
        oneByte.code = symbol.code;
        oneByte.Write(stream);
    } else if (kind_ == Kind_t::D102 || kind_ == Kind_t::D104)
        symbol.Write(stream);
    if (kind_ == Kind_t::D104)
        stream << static_cast<std::uint8_t>(display);
    if (IsAviation()) {
        WriteFixedField(stream, facility, FacilitySize);
        WriteFixedField(stream, city, CitySize);
        WriteFixedField(stream, state, 2);
        stream << altitude;
        WriteFixedField(stream, country, 2);
        stream << reservedByte << static_cast<std::uint8_t>(unitClass);
        // D154 and D155 carry their symbol after the class, not right after the proximity as D102
        // and D104 do.
        if (kind_ == Kind_t::D154 || kind_ == Kind_t::D155)
            symbol.Write(stream);
        if (kind_ == Kind_t::D155)
            stream << static_cast<std::uint8_t>(display);
    }
}

// Fills in what the kind's layout carries, translating store codes through the kind's tables. The
// store type sits in the key and not in the waypoint, so both are needed.
void LegacyWaypoint_t::FromDatabaseWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    latitude = waypoint.position.GetLatitude();
    longitude = waypoint.position.GetLongitude();
    identifier = key.GetName().GetText();
    const auto storeSymbol = static_cast<std::int32_t>(waypoint.symbol);
    const auto storeDisplay = static_cast<std::int32_t>(waypoint.displayMode);
    const auto type = static_cast<std::int32_t>(key.GetType());
    if (kind_ == Kind_t::D105 || kind_ == Kind_t::D106) {
        symbol.code = *GetSymbol102Table().FindUnit(storeSymbol);
        if (kind_ == Kind_t::D106)
            unitClass = type >= 8 && type <= 12 ? 255 : 0;
        return;
    }
    if (kind_ == Kind_t::D150) {
        country = waypoint.country;
        unitClass = ToUnit(GetType150Table(), type, 4);
        altitude = ClampAltitude(waypoint.altitude);
        city = waypoint.city;
        state = waypoint.state;
        facility = waypoint.streetAddress;
        comment = waypoint.comment;
        return;
    }
    reserved = 0;
    comment = waypoint.comment;
    // A waypoint without a proximity goes out as 0, as the record's field is a plain float.
    if (HasProximity())
        proximity = waypoint.proximity ? static_cast<float>(*waypoint.proximity) : 0.0f;
    switch (kind_) {
    case Kind_t::D101:
    case Kind_t::D102:
    case Kind_t::D154:
    case Kind_t::D155:
        symbol.code = *GetSymbol102Table().FindUnit(storeSymbol);
        break;
    case Kind_t::D104:
        symbol.code = *GetSymbol102Table().FindUnit(storeSymbol);
        display = ToUnit(GetDisplay104Table(), storeDisplay, DefaultDisplay104);
        break;
    case Kind_t::D103:
    case Kind_t::D107:
    case Kind_t::D403:
        symbol.code = ToUnit(GetSymbol103Table(), storeSymbol, 0);
        // The display table of these types holds the same rows as that of D109, which serves them both.
        display = ToUnit(GetDisplay109Table(), storeDisplay, 0);
        // The store code looked up is the constant 0, so the colour does not depend on the
        // waypoint.
        if (kind_ == Kind_t::D107)
            colour = ToUnit(GetColor107Table(), 0, 0);
        break;
    default:
        break;
    }
    if (IsAviation()) {
        facility = waypoint.streetAddress;
        city = waypoint.city;
        state = waypoint.state;
        altitude = ClampAltitude(waypoint.altitude);
        country = waypoint.country;
        reservedByte = 0;
        // D154 sends types 5 to 7 as class 4 before its table is asked, so type 6 goes out as 4.
        // The last argument of ToUnit is the fallback class.
        if (kind_ == Kind_t::D151)
            unitClass = ToUnit(GetType151Table(), type, 2);
        else if (kind_ == Kind_t::D154)
            unitClass = type >= 5 && type <= 7 ? 4 : ToUnit(GetType154Table(), type, 4);
        else
            unitClass = ToUnit(GetType152Table(), type, 4);
        if (kind_ == Kind_t::D155)
            display = ToUnit(GetDisplay104Table(), storeDisplay, DefaultDisplay104);
        // Has to run after the class and the address fields are set, since it clears by class: an
        // altitude copied above survives only if the class stands for store type 1.
        Tidy();
    }
    RemoveSpaces();
}

// The outputs are reset first, so nothing of an earlier call stays in them. The name comes back as
// narrow text and is not put into the key; the caller does that, as Channel_t::AppendReceivedPoint
// shows. After an exception the outputs may be partly filled.
void LegacyWaypoint_t::ToDatabaseWaypoint(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const
{
    name.clear();
    key = zgb::WaypointId_t{};
    waypoint = zgb::Waypoint_t{};
    // A waypoint that the store cannot take is named in the failure, so that the user can tell which to delete.
    const std::string shownName = glo::ToNarrow(identifier, win::GetUserAnsiCodePage());
    if (latitude < -MaxLatitude || latitude > MaxLatitude)
        throw InvalidUserData_t{0, shownName, InvalidUserData_t::DescribeLatitude(L"waypoint", latitude)};
    waypoint.position = geo::Position_t{latitude, longitude};
    name = shownName;
    const auto symbol102 = [&] { return zgb::Symbol_t{GetSymbol102Table().FindStore(symbol.code).GetOr(18)}; };
    if (kind_ == Kind_t::D105 || kind_ == Kind_t::D106) {
        waypoint.symbol = symbol102();
        if (kind_ == Kind_t::D106) {
            std::uint32_t type = 0;
            // Several classes share a type. 129, 130 and 145 all give type 8, told apart by
            // subclassLow: 41 for 130, 32 for 145 and its default for 129. Classes 144 and 146
            // both give type 11.
            switch (unitClass) {
            case 0:
                type = 0;
                break;
            case 129:
                type = 8;
                break;
            case 130:
                type = 8, waypoint.subclassLow = 41;
                break;
            case 131:
                type = 9;
                break;
            case 144:
            case 146:
                type = 11;
                break;
            case 145:
                type = 8, waypoint.subclassLow = 32;
                break;
            case 147:
                type = 12;
                break;
            case 148:
                type = 10;
                break;
            default:
                // A record filled from a stored map point carries class 255, which no stored type stands for:
                // refused as data the store cannot hold, like a received record of that class.
                throw InvalidUserData_t{0, name,
                                        L"The unit's waypoint has the class " + std::to_wstring(unitClass) +
                                            L", which no type stands for"};
            }
            key.SetType(type);
        }
        return;
    }
    if (kind_ == Kind_t::D150) {
        waypoint.country = country;
        const auto type = GetType150Table().FindStore(unitClass).GetOr(0);
        key.SetType(static_cast<zgb::WaypointType_t::Type_t>(type));
        // Only type 1 takes the altitude; for the others it stays unset, which the store can tell
        // from an altitude of 0.
        if (type == 1)
            waypoint.altitude = altitude;
        waypoint.city = city;
        waypoint.state = state;
        waypoint.streetAddress = facility;
        waypoint.comment = TrimSpaces(comment);
        return;
    }
    waypoint.comment = TrimSpaces(comment);
    if (HasProximity())
        waypoint.proximity = proximity;
    // Reading refuses a display, and a D103 symbol, without a row, so only a value set by hand misses one below; it
    // takes the store's default (symbol and name, symbol 18) rather than stopping the transfer.
    switch (kind_) {
    case Kind_t::D101:
    case Kind_t::D102:
    case Kind_t::D154:
    case Kind_t::D155:
        waypoint.symbol = symbol102();
        break;
    case Kind_t::D104:
        waypoint.symbol = symbol102();
        waypoint.displayMode = static_cast<zgb::DisplayMode_t>(GetDisplay104Table().FindStore(display).GetOr(1));
        break;
    case Kind_t::D103:
    case Kind_t::D107:
    case Kind_t::D403:
        waypoint.symbol = zgb::Symbol_t{GetSymbol103Table().FindStore(symbol.code).GetOr(18)};
        // The same rows as these types' own display table, as above.
        waypoint.displayMode = static_cast<zgb::DisplayMode_t>(GetDisplay109Table().FindStore(display).GetOr(1));
        break;
    default:
        break;
    }
    if (IsAviation()) {
        waypoint.streetAddress = facility;
        waypoint.city = city;
        waypoint.state = state;
        // The comment is trimmed by now, so one made of spaces counts as empty and the facility
        // takes its place.
        if (waypoint.comment.empty())
            waypoint.comment = TrimSpaces(facility);
        waypoint.altitude = altitude;
        waypoint.country = country;
        // ReadFrom has already raised for a locked record that came from a unit, so this covers
        // one whose class was set in another way.
        if (IsLocked())
            throw WaypointLocked_t{};
        const std::int32_t type =
            kind_ == Kind_t::D154 && unitClass == 8 ? 0 : GetTypeTable()->FindStore(unitClass).GetOr(0);
        key.SetType(static_cast<zgb::WaypointType_t::Type_t>(type));
        // The altitude was copied above for each aviation record and is taken back here. It ends
        // up unset, where Tidy leaves a 0 in the record.
        if (type != 1)
            waypoint.altitude.Reset();
        // A display without a row falls back as for the displays above.
        if (kind_ == Kind_t::D155)
            waypoint.displayMode = static_cast<zgb::DisplayMode_t>(GetDisplay104Table().FindStore(display).GetOr(1));
    }
}

void LegacyWaypoint_t::FromRouteNode(const zgb::RouteNode_t& node)
{
    latitude = node.position.GetLatitude();
    longitude = node.position.GetLongitude();
}

// A latitude out of range is raised with an empty name; AppendReceivedPoint catches the failure
// and puts the route's name on it.
void LegacyWaypoint_t::ToRouteNode(zgb::RouteNode_t& node) const
{
    node = zgb::RouteNode_t{};
    if (latitude < -MaxLatitude || latitude > MaxLatitude)
        throw InvalidUserData_t{0, {}, InvalidUserData_t::DescribeLatitude(L"route point", latitude)};
    node.position = geo::Position_t{latitude, longitude};
}

// False only for classes 5 to 8 of D154. The answer depends on the class just read, so it has to
// be asked again for each record; AppendReceivedPoint hands it to StoreReceivedWaypoint.
bool LegacyWaypoint_t::MergesByName() const
{
    return !(kind_ == Kind_t::D154 && unitClass >= 5 && unitClass <= 8);
}

} // namespace iog
