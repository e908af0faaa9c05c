/*
 * Builds a traffic table file in memory as one string: a header, then the country records, the map
 * table and the table area. The table area is laid out first, because its size decides how wide
 * the offsets inside the country records are. Header fields are filled in last, once each
 * section's start is known.
 */
#include "mdb/testing/Trf.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>

namespace mapfixture {

namespace {

// Gives the fewest bytes that hold the value, and at least 1 even for 0: 0xFF takes 1, 0x100 takes
// 2.
std::uint32_t BytesFor(std::uint32_t largest)
{
    return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest < 0x1000000 ? 3 : 4;
}

} // namespace

std::string WriteTrf(const Trf_t& trf)
{
    using impl::Bytes_t;
    // The table area first, so that its size sets the width of the table offsets.
    Bytes_t area;
    // Offsets count from the start of the table area, not of the file. Sizes 4, 6, 8 with counts
    // 2, 1, 3 give offsets 0, 8, 14 and an area of 38 bytes.
    std::vector<std::array<std::uint32_t, 3>> offsets;
    for (const auto& c : trf.countries) {
        std::array<std::uint32_t, 3> at{};
        for (int i = 0; i < 3; ++i) {
            at[i] = static_cast<std::uint32_t>(area.Size());
            area.Zeros(std::size_t{c.recordSizes[i]} * c.counts[i]);
        }
        offsets.push_back(at);
    }
    const auto areaSize = static_cast<std::uint32_t>(area.Size());
    const std::uint32_t tableWidth = BytesFor(areaSize);
    // Every info base must fit this width, so none should exceed `infoAreaSize`.
    const std::uint32_t infoWidth = BytesFor(trf.infoAreaSize);
    std::vector<std::string> records;
    for (std::size_t n = 0; n < trf.countries.size(); ++n) {
        const auto& c = trf.countries[n];
        impl::LsbBits_t bits;
        // The fields are not masked: a table number above 63 would spill into the country code at
        // bit 14.
        bits.Bits(c.extendedCode | std::uint32_t{c.tableNumber} << 8 | std::uint32_t{c.countryCode} << 14 |
                      std::uint32_t(c.coordinateWidth - 1) << 18,
                  24);
        // Keeps the top bits: at 20 bits, 0x12345678 is stored as 0x12345. `boxBits` must be 1 to
        // 32, since shifting by 32 is undefined.
        for (const auto v : c.box)
            bits.Bits(static_cast<std::uint32_t>(v) >> (32 - trf.boxBits), trf.boxBits);
        Bytes_t record;
        record.Append(bits.Finish());
        for (int i = 0; i < 3; ++i) {
            record.Sized(offsets[n][i], tableWidth);
            record.U16(c.recordSizes[i]);
        }
        record.U8(c.offsetSizes);
        for (const auto base : c.infoBases)
            record.Sized(base, infoWidth);
        records.push_back(record.Get());
    }
    std::size_t recordSize = 0;
    for (const auto& r : records)
        recordSize = std::max(recordSize, r.size());

    Bytes_t file = Bytes_t::Header(trf.headerLength, "TRF");
    // A field that does not fit whole in a shorter header is left out, so that it cannot overwrite
    // the sections behind.
    auto put8 = [&](std::size_t at, std::uint32_t v) {
        if (at < trf.headerLength)
            file.Put8(at, v);
    };
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        if (at + 2 <= trf.headerLength)
            file.Put16(at, v);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        if (at + 4 <= trf.headerLength)
            file.Put32(at, v);
    };
    put8(21, trf.boxBits);
    const auto countryTable = static_cast<std::uint32_t>(file.Size());
    for (const auto& r : records) {
        file.Append(r);
        file.Zeros(recordSize - r.size());
    }
    const auto mapTable = static_cast<std::uint32_t>(file.Size());
    for (std::size_t i = 0; i < trf.mapIds.size(); ++i) {
        file.Sized(static_cast<std::uint32_t>(i * 16), trf.mapRecordSize - 4u);
        file.U32(trf.mapIds[i]);
    }
    const auto tableArea = static_cast<std::uint32_t>(file.Size());
    file.Append(area.Get());
    put32(23, tableArea);
    put32(27, areaSize);
    put32(45, trf.infoAreaSize);
    put32(49, countryTable);
    put16(53, static_cast<std::uint32_t>(recordSize));
    put32(55, static_cast<std::uint32_t>(recordSize * records.size()));
    put32(59, mapTable);
    put16(63, trf.mapRecordSize);
    put32(65, static_cast<std::uint32_t>(trf.mapRecordSize * trf.mapIds.size()));
    return file.Get();
}

} // namespace mapfixture
