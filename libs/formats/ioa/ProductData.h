#pragma once

#include "iol/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ioa {

/// What a unit says of itself first: its product id, its software version and its descriptions.
class ProductData_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 255;

    ProductData_t() : iol::Packet_t(Id) {}

    std::uint16_t productId = 0;
    /// Times 100: 202 is version 2.02.
    std::int16_t softwareVersion = 0;
    /// The first describes the product.
    std::vector<std::wstring> descriptions;

    /// The first description without its " Beta Software", " Software" or " software" and what follows.
    std::wstring GetDescription() const;

    /// A description without its closing zero is dropped; fewer than four bytes throw `iol::BadFrame_t`.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

} // namespace ioa
