#include "ioa/RegionUpload.h"

#include "iol/FrameStream.h"

namespace ioa {

namespace {

constexpr std::uint32_t BlockSize = 0x10000;

} // namespace

void RgnStatus_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto value = stream.Get<std::uint16_t>();
    stream.Check(value <= LastStatus);
    status = value;
}

void RgnStatus_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << status;
}

void RgnData_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto at = stream.Get<std::uint32_t>();
    stream.Check();
    offset = at;
    bytes = stream.ReadBytes(stream.Available());
}

void RgnData_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << offset;
    stream.Write(bytes);
}

void RgnCmplt_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto value = stream.Get<std::uint16_t>();
    stream.Check();
    region = value;
}

void RgnCmplt_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << region;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SplitChunk(std::uint32_t offset, std::uint32_t count)
{
    if (count == 0)
        return {{offset, 0}};
    const std::uint32_t last = offset + count - 1;
    if (offset / BlockSize == last / BlockSize)
        return {{offset, count}};
    const std::uint32_t boundary = last / BlockSize * BlockSize;
    return {{offset, boundary - offset}, {boundary, last - boundary + 1}};
}

} // namespace ioa
