#include "ioa/RegionInfo.h"

#include "iol/FrameStream.h"

namespace ioa {

namespace {

constexpr std::uint8_t LastMemoryState = 4;

} // namespace

void ZmapRgnInfo_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::uint16_t readRegion = 0;
    std::uint16_t readSecond = 0;
    std::uint32_t readSize = 0;
    stream >> readRegion >> readSecond >> readSize;
    stream.Check();
    std::uint8_t state = 0;
    if (stream.Available() > 0)
        stream >> state;
    stream.Check(state <= LastMemoryState);
    region = readRegion;
    secondValue = readSecond;
    memorySize = readSize;
    memoryState = static_cast<MemoryState_t>(state);
}

void ZmapRgnInfo_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << region << secondValue << memorySize << static_cast<std::uint8_t>(memoryState);
}

} // namespace ioa
