#pragma once

#include "iol/Packet.h"

#include <array>
#include <cstdint>
#include <map>

namespace ioa {

/// A record that some older units answer with under the id of the unit-id reply. Its fields are kept as read.
class UnitAVDInfo_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 38;
    static constexpr std::size_t InfoSize = 7;

    UnitAVDInfo_t() : iol::Packet_t(Id) {}
    UnitAVDInfo_t(std::uint32_t first, std::uint32_t second, std::uint32_t third,
                  const std::array<std::uint8_t, InfoSize>& info, std::uint8_t tail);

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::array<std::uint8_t, InfoSize> infoBytes{};
    std::uint8_t tailByte = 0;
    /// Not on the wire.
    std::uint8_t byteFlag = 0;
    std::uint32_t flag = 0;
};

/// The eight older products that the GPS transfers treat apart: only the keys matter.
const std::map<std::uint16_t, UnitAVDInfo_t>& GetLegacyAvdProducts();
bool IsLegacyAvdProduct(std::uint16_t productId);

} // namespace ioa
