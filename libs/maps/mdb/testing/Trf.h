#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Traffic location table files: countries with their bounding boxes and three tables of location records in the
/// table area, and a map table of map ids.
namespace mapfixture {

struct TrfCountry_t {
    std::uint8_t extendedCode = 0;
    std::uint8_t tableNumber = 0;      ///< 0 to 63
    std::uint8_t countryCode = 0;      ///< 0 to 15
    std::uint8_t coordinateWidth = 24; ///< 1 to 32
    std::array<std::int32_t, 4> box{}; ///< only their top header-width bits are kept
    std::array<std::uint16_t, 3> recordSizes{4, 6, 8};
    std::array<std::uint32_t, 3> counts{2, 1, 3};
    std::uint8_t offsetSizes = 0;
    std::array<std::uint32_t, 3> infoBases{};
};

struct Trf_t {
    std::uint16_t headerLength = 73;
    std::uint8_t boxBits = 20;
    std::vector<TrfCountry_t> countries;
    std::uint32_t infoAreaSize = 0x1234; ///< the largest info base
    std::vector<std::uint32_t> mapIds;
    std::uint16_t mapRecordSize = 8; ///< an info offset, then the map id in the last 4 bytes
};

std::string WriteTrf(const Trf_t& trf);

} // namespace mapfixture
