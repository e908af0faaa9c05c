#include "iog/MapWaypointRecord.h"

#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "iog/Tables.h"
#include "iog/Text.h"
#include "iol/FrameStream.h"

#include <bit>

namespace iog {

namespace {

constexpr std::uint32_t NoValueBits = 0x69045951;
constexpr std::uint8_t D109Type = 1;
constexpr std::uint8_t D108Attributes = 0x60;
constexpr std::uint8_t D109Attributes = 0x70;
constexpr std::uint8_t D110Attributes = 0x80;
constexpr std::int32_t DefaultColour109 = 31;
constexpr std::int32_t DefaultColour108 = 0xFF;
constexpr std::int32_t LastDisplay = 2;
constexpr std::int32_t LastColour110 = 16;
constexpr std::size_t TailSize = 8;

bool IsValidClass(std::int32_t value, bool d110)
{
    return value == 0 || (value >= 0x40 && value <= 0x46) || (value >= 0x80 && value <= 0x84) || value == 0xFF ||
           (d110 && value == 1);
}

} // namespace

bool IsNoValue(float value)
{
    return std::bit_cast<std::uint32_t>(value) == NoValueBits;
}

float NoValue()
{
    return std::bit_cast<float>(NoValueBits);
}

void Smbl102_t::Read(bin::istream& stream)
{
    const auto value = stream.Get<std::uint16_t>();
    code = GetSymbol102Table().FindStore(value) ? value : DefaultUnitSymbol;
}

void Smbl102_t::Write(bin::ostream& stream) const
{
    stream << static_cast<std::uint16_t>(code);
}

void Smbl101_t::Read(bin::istream& stream)
{
    const auto value = stream.Get<std::uint8_t>();
    code = GetSymbol102Table().FindStore(value) ? value : DefaultUnitSymbol;
}

void Smbl101_t::Write(bin::ostream& stream) const
{
    stream << static_cast<std::uint8_t>(code > 255 ? DefaultUnitSymbol : code);
}

MapWaypointRecord_t::MapWaypointRecord_t(Layout_t layout, iol::PacketId_t id)
    : iol::Packet_t(id),
      colour(layout == Layout_t::D108   ? DefaultColour108
             : layout == Layout_t::D109 ? DefaultColour109
                                        : 0),
      altitude(NoValue()),
      depth(NoValue()),
      proximity(NoValue()),
      temperature(NoValue()),
      layout_(layout)
{
}

void MapWaypointRecord_t::ReadFrom(iol::FrameStream_t& stream)
{
    MapWaypointRecord_t read{layout_, GetId()};
    const bool d110 = layout_ == Layout_t::D110;
    if (layout_ != Layout_t::D108) {
        // A record of another type, or attributes of another kind (checked below), are bytes this program cannot
        // read. They come from the unit, so they fail the frame like any other bad value rather than an assertion.
        stream.Check(stream.Get<std::uint8_t>() == D109Type);
    }
    read.unitClass = stream.Get<std::uint8_t>();
    stream.Check(IsValidClass(read.unitClass, d110));
    if (layout_ == Layout_t::D108) {
        read.colour = stream.Get<std::uint8_t>();
        read.display = stream.Get<std::uint8_t>();
        stream.Check((read.colour <= 15 || read.colour == DefaultColour108) && read.display <= LastDisplay);
        stream.Skip(1);
    } else {
        const auto both = stream.Get<std::uint8_t>();
        read.colour = both & 0x1F;
        read.display = (both >> 5) & 0x03;
        if (d110) {
            if (read.colour > LastColour110)
                read.colour = 0;
            if (read.display > LastDisplay)
                read.display = 0;
        } else {
            stream.Check((read.colour <= 15 || read.colour == DefaultColour109) && read.display <= LastDisplay);
        }
        const auto attributes = stream.Get<std::uint8_t>();
        // Refused as bad bytes, not asserted: see the record type above.
        stream.Check(d110 ? attributes == D110Attributes : (attributes >> 4) == (D109Attributes >> 4));
    }
    read.symbol.Read(stream);
    if (layout_ == Layout_t::D108) {
        read.subclassValue = stream.Get<std::uint8_t>();
        read.subclassHigh = stream.Get<std::uint8_t>();
    } else {
        const auto both = stream.Get<std::uint16_t>();
        read.subclassValue = both & 0x07FF;
        read.subclassHigh = static_cast<std::uint8_t>(both >> 11);
    }
    stream >> read.subclassWord1 >> read.subclassWord2;
    auto tail = stream.ReadBytes(TailSize);
    if (stream)
        read.subclassTail = std::move(tail);
    stream >> read.latitude >> read.longitude;
    stream.SetCodePage(win::GetUserAnsiCodePage());
    stream >> read.altitude >> read.depth >> read.proximity;
    read.state = ReadFixedField(stream, 2);
    read.country = ReadFixedField(stream, 2);
    if (layout_ != Layout_t::D108)
        stream >> read.estimatedTime;
    if (d110)
        stream >> read.temperature >> read.time >> read.categories;
    stream.ReadString(read.identifier);
    stream >> read.comment >> read.facility >> read.city >> read.address >> read.crossRoad;
    stream.Check();
    *this = read;
}

void MapWaypointRecord_t::WriteTo(iol::FrameStream_t& stream) const
{
    const bool d110 = layout_ == Layout_t::D110;
    if (layout_ == Layout_t::D108) {
        stream << static_cast<std::uint8_t>(unitClass) << static_cast<std::uint8_t>(colour)
               << static_cast<std::uint8_t>(display) << D108Attributes;
    } else {
        stream << D109Type << static_cast<std::uint8_t>(unitClass)
               << static_cast<std::uint8_t>((colour & 0x1F) | ((display & 0x03) << 5))
               << (d110 ? D110Attributes : D109Attributes);
    }
    symbol.Write(stream);
    if (layout_ == Layout_t::D108)
        stream << static_cast<std::uint8_t>(subclassValue) << subclassHigh;
    else
        stream << static_cast<std::uint16_t>((subclassValue & 0x07FF) | (subclassHigh << 11));
    stream << subclassWord1 << subclassWord2;
    stream.Write(subclassTail);
    stream << latitude << longitude;
    stream.SetCodePage(win::GetUserAnsiCodePage());
    stream << altitude << depth << proximity;
    WriteFixedField(stream, state, 2);
    WriteFixedField(stream, country, 2);
    if (layout_ != Layout_t::D108)
        stream << estimatedTime;
    if (d110)
        stream << temperature << time << categories;
    stream << std::string_view{identifier};
    stream << std::wstring_view{comment} << std::wstring_view{facility} << std::wstring_view{city}
           << std::wstring_view{address} << std::wstring_view{crossRoad};
}

} // namespace iog
