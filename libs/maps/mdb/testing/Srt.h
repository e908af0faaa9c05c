#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Sort description files of single-byte descriptions with two levels: each byte has a primary weight (8 bits)
/// and a secondary one (4 bits).
namespace mapfixture {

struct SrtDescription_t {
    std::uint16_t codePage = 1252;
    std::uint16_t sortId = 1;
    std::uint16_t textCodePage = 1252; ///< 0 is kept as written
    bool backwardSecondary = false;
    /// 0 single-byte; 2 double-byte with lead bytes whose records (flag 0x80) name, by their primary weight, the
    /// description of the second table that weighs their trail bytes.
    std::uint8_t mode = 0;
    /// The flags byte of each byte's record.
    std::array<std::uint8_t, 256> recordFlags{};
    /// Weights by byte (index 0 unused): primary, secondary. The default folds case and the accents of Latin
    /// letters onto their base letter at the first level, and tells them apart at the second.
    std::array<std::array<std::uint8_t, 2>, 256> weights = LatinWeights();
    /// The contraction table as it is stored: records of a header byte, the characters and two-byte weight sets.
    /// When it is not empty every record gains a byte, the group's offset in this table for bytes whose flags
    /// have 0x04.
    std::vector<std::uint8_t> contractions;
    std::array<std::uint8_t, 256> contractionGroups{};
    /// The expansion weights as they are stored: two-byte weight sets, which a byte whose flags give it several
    /// elements names by the 1-based index in its primary weight.
    std::vector<std::uint8_t> expansions;

    static std::array<std::array<std::uint8_t, 2>, 256> LatinWeights();
};

struct Srt_t {
    std::vector<SrtDescription_t> first;
    std::vector<SrtDescription_t> second;
    std::uint16_t version = 1;
};

std::string WriteSrt(const Srt_t& srt);

} // namespace mapfixture
