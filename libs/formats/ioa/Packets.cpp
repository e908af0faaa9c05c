#include "ioa/Packets.h"

#include "glo/Encoding.h"

namespace ioa {

void TimeData_t::ReadFrom(iol::FrameStream_t& stream)
{
    TimeData_t read;
    stream >> read.month >> read.day >> read.year >> read.hour >> read.minute >> read.second;
    stream.Check();
    *this = read;
}

void TimeData_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << month << day << year << hour << minute << second;
}

void UnitIdPacket_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto value = stream.Get<std::uint32_t>();
    stream.Check();
    unitId = value;
}

void UnitIdPacket_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << unitId;
}

void DeviceDisconnectTimeout_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto value = stream.Get<std::uint32_t>();
    stream.Check();
    timeout = value;
}

void DeviceDisconnectTimeout_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << timeout;
}

void UnitNamePacket_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::string text;
    stream.ReadString(text);
    stream.Check();
    name = glo::FromUtf8(text);
}

void UnitNamePacket_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << glo::ToUtf8(name);
}

void InitFixData_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::int16_t read = 0;
    stream >> first >> second >> read;
    stream.Check();
    firstByte = first;
    secondByte = second;
    value = read;
}

void DataRqst_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto mask = stream.Get<std::uint16_t>();
    stream.Check();
    streams.clear();
    for (int number = 0; number < StreamCount; ++number) {
        if (mask & (1u << number))
            streams.insert(number);
    }
}

void DataRqst_t::WriteTo(iol::FrameStream_t& stream) const
{
    std::uint16_t mask = 0;
    for (const int number : streams)
        mask |= static_cast<std::uint16_t>(1u << number);
    stream << mask;
}

} // namespace ioa
