/*
 * Reads and writes a course point as a run of fields: name, padding, index, padding, time, type.
 * Both directions must keep the same order and padding.
 */
#include "ftx/CoursePoint.h"

#include "ftx/String.h"
#include "ioa/UnitTime.h"
#include "iol/FrameStream.h"

#include <utility>

namespace ftx {

namespace {

constexpr std::size_t PaddingAfterName = 1;
constexpr std::size_t PaddingAfterIndex = 2;

} // namespace

CoursePoint_t::CoursePoint_t(std::wstring name, std::int32_t courseIndex, glo::Time_t time, PointType_t pointType)
    : Packet_t(Id), name_(std::move(name)), courseIndex_(courseIndex), time_(time), pointType_(pointType)
{
}

void CoursePoint_t::ReadFrom(iol::FrameStream_t& stream)
{
    String_t name{MaxNameLength};
    name.Read(stream);
    stream.Skip(PaddingAfterName);
    const auto courseIndex = stream.Get<std::uint16_t>();
    stream.Skip(PaddingAfterIndex);
    const auto time = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    const PointType_t pointType{stream.Get()};

    // A byte above 15, the value of Sprint, is no point type. The check stands before time is
    // dereferenced and before the packet is replaced.
    stream.Check(time && pointType <= PointType_t::Sprint);
    *this = CoursePoint_t{name.GetText(), courseIndex, *time, pointType};
}

void CoursePoint_t::WriteTo(iol::FrameStream_t& stream) const
{
    String_t{MaxNameLength, name_}.Write(stream);
    stream.Fill(0, PaddingAfterName);
    // The field has two bytes, so an index comes back the same only within 0 to 65535.
    stream << static_cast<std::uint16_t>(courseIndex_);
    stream.Fill(0, PaddingAfterIndex);
    // Units send the type as one byte, but are sent four.
    stream << ioa::ToUnitTime(time_) << static_cast<std::uint32_t>(pointType_);
}

} // namespace ftx
