/*
 * Serialises sort descriptions into one SRT file held in memory. The header is followed by two
 * adjoining tables of fixed-size entries, reserved as zeros, and then by one record for each
 * description. As each record is appended, its offset is patched into the entry reserved for it,
 * so entries and records must be visited in the same order: the whole first table, then the
 * second.
 */
#include "mdb/testing/Srt.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <cctype>

namespace mapfixture {

namespace {

constexpr std::uint16_t HeaderLength = 37;
constexpr std::uint16_t EntrySize = 16;
constexpr std::uint16_t DescriptionLength = 92;
constexpr std::uint16_t CharRecordSize = 3; // flags, then 8 + 4 bits of weights

} // namespace

// Starts from the identity and overrides it, so the later loops win. 'a' and 'A' share the primary
// weight 0x41 with secondary weights 1 and 0.
std::array<std::array<std::uint8_t, 2>, 256> SrtDescription_t::LatinWeights()
{
    std::array<std::array<std::uint8_t, 2>, 256> w{};
    for (int b = 1; b < 256; ++b)
        w[b] = {static_cast<std::uint8_t>(b), 0};
    for (int b = 'a'; b <= 'z'; ++b)
        w[b] = {static_cast<std::uint8_t>(std::toupper(b)), 1};
    for (int b = 'A'; b <= 'Z'; ++b)
        w[b] = {static_cast<std::uint8_t>(b), 0};
    // Code page 1252: accented E and A fold onto their letters.
    for (int b : {0xC8, 0xC9, 0xCA, 0xCB})
        w[b] = {'E', static_cast<std::uint8_t>(2 + b - 0xC8)};
    // Continues after the upper-case weights 2 to 5: 0xC9 gives {'E', 3} and 0xE9 gives {'E', 7}.
    for (int b : {0xE8, 0xE9, 0xEA, 0xEB})
        w[b] = {'E', static_cast<std::uint8_t>(6 + b - 0xE8)};
    for (int b : {0xC0, 0xC1, 0xC2, 0xC4})
        w[b] = {'A', static_cast<std::uint8_t>(2 + b - 0xC0)};
    for (int b : {0xE0, 0xE1, 0xE2, 0xE4})
        w[b] = {'A', static_cast<std::uint8_t>(6 + b - 0xE0)};
    return w;
}

std::string WriteSrt(const Srt_t& srt)
{
    using impl::Bytes_t;
    Bytes_t file = Bytes_t::Header(HeaderLength, "SRT");
    file.Put16(12, srt.version);
    const std::size_t tables = file.Size();
    const auto entries = srt.first.size() + srt.second.size();
    file.Zeros(entries * EntrySize);
    file.Put16(21, static_cast<std::uint32_t>(srt.first.size()));
    file.Put32(23, static_cast<std::uint32_t>(tables));
    file.Put16(27, EntrySize);
    file.Put16(29, static_cast<std::uint32_t>(srt.second.size()));
    file.Put32(31, static_cast<std::uint32_t>(tables + srt.first.size() * EntrySize));
    file.Put16(35, EntrySize);
    std::size_t entry = tables;
    for (const auto* list : {&srt.first, &srt.second})
        for (const auto& d : *list) {
            // Offsets count from the start of the file, so this is read before the record is
            // appended.
            const auto at = static_cast<std::uint32_t>(file.Size());
            // The entry's first word starts with its length.
            file.Put32(entry, EntrySize);
            file.Put32(entry + 4, 0xC0FFEE);
            file.Put32(entry + 8, at);
            entry += EntrySize;
            Bytes_t record;
            record.U16(DescriptionLength);
            record.U16(d.codePage);
            record.U16(d.sortId);
            record.U16(d.textCodePage);
            record.U32(1 | (d.backwardSecondary ? 1u << 4 : 0) | std::uint32_t{d.mode} << 10); // two levels
            const std::uint32_t recordSize = CharRecordSize + (d.contractions.empty() ? 0 : 1);
            record.U32(DescriptionLength); // the character table follows the record, the contractions follow it
            record.U32(0);
            record.U32(recordSize);
            record.U32(0);
            // Byte 0 has no record, hence 255. With 3-byte records the contractions start at 92 +
            // 765 = 857, with 4-byte ones at 1112.
            const std::uint32_t contractionsAt = DescriptionLength + 255 * recordSize;
            record.U32(contractionsAt + static_cast<std::uint32_t>(d.contractions.size()));
            record.U32(static_cast<std::uint32_t>(d.expansions.size()));
            record.U32(2); // weight sets of 8 + 4 bits
            record.U32(0);
            record.U32(contractionsAt);
            record.U32(static_cast<std::uint32_t>(d.contractions.size()));
            record.PadTo(DescriptionLength);
            for (int b = 1; b < 256; ++b) {
                record.U8(d.recordFlags[b]);
                // A flagged byte has its group before the weights; the others get a zero after
                // them, which keeps all records equally long.
                const bool group = (d.recordFlags[b] & 0x04) && !d.contractions.empty();
                if (group)
                    record.U8(d.contractionGroups[b]);
                // The primary weight takes the low 8 bits: {'E', 3} is stored as 0x0345.
                record.U16(d.weights[b][0] | std::uint32_t{d.weights[b][1]} << 8);
                if (!group && recordSize > CharRecordSize)
                    record.U8(0);
            }
            // This order has to match the two offsets stored above.
            for (const auto* table : {&d.contractions, &d.expansions})
                for (const auto byte : *table)
                    record.U8(byte);
            file.Append(record.Get());
        }
    return file.Get();
}

} // namespace mapfixture
