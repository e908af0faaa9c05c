#include "ioa/LegacyProducts.h"

#include "iol/FrameStream.h"

namespace ioa {

UnitAVDInfo_t::UnitAVDInfo_t(std::uint32_t first, std::uint32_t second, std::uint32_t third,
                             const std::array<std::uint8_t, InfoSize>& info, std::uint8_t tail)
    : iol::Packet_t(Id), word1(first), word2(second), word3(third), infoBytes(info), tailByte(tail)
{
}

void UnitAVDInfo_t::ReadFrom(iol::FrameStream_t& stream)
{
    UnitAVDInfo_t read;
    stream >> read.word1 >> read.word2 >> read.word3;
    stream.Read(read.infoBytes.data(), read.infoBytes.size());
    stream >> read.tailByte;
    stream.Check();
    *this = read;
}

void UnitAVDInfo_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << word1 << word2 << word3;
    stream.Write(infoBytes.data(), infoBytes.size());
    stream << tailByte;
}

const std::map<std::uint16_t, UnitAVDInfo_t>& GetLegacyAvdProducts()
{
    // The values are free: nothing reads them.
    static const std::map<std::uint16_t, UnitAVDInfo_t> products = [] {
        std::map<std::uint16_t, UnitAVDInfo_t> made;
        for (const std::uint16_t id : {22, 36, 39, 45, 48, 53, 71, 112})
            made.emplace(id, UnitAVDInfo_t{});
        return made;
    }();
    return products;
}

bool IsLegacyAvdProduct(std::uint16_t productId)
{
    return GetLegacyAvdProducts().contains(productId);
}

} // namespace ioa
