#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/Layout.h"
#include "mdb/Readers.h"
#include "mdb/Roads.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t WorkSize = 152; ///< labels are at most 151 characters
/// Coded bytes read for one label: enough for the longest label with every code 32 bits long, and its terminator.
constexpr std::uint32_t InputSize = 4 * WorkSize;
constexpr int MostPairs = 4;

/// Decodes the coded text stored at `offset` of `file` with code table `index`, until a zero or `limit` bytes (at
/// most a work buffer's) have come out; `bits` receives the bits it used.
MDB_status_type MDB_decode_coded_label(MDB_work_area_tag_type* w, MDB_file_type file, std::uint64_t offset,
                                       std::uint64_t end, std::string& text, std::uint32_t& bits,
                                       std::uint32_t index = 0, std::uint32_t limit = WorkSize - 1)
{
    MDB_code_table_type table;
    if (auto status = MDB_prepare_code_table(w, index, &table))
        return status;
    if (offset >= end)
        return MDB_error;
    std::vector<std::uint8_t> input(static_cast<std::size_t>(std::min<std::uint64_t>(end - offset, InputSize)));
    if (auto status = ReadAt(file, 0, offset, input.data(), static_cast<std::uint32_t>(input.size())))
        return status;
    std::uint8_t out[WorkSize] = {};
    const auto n =
        MDB_decode_code_text(out, -static_cast<std::int32_t>(std::min(limit, WorkSize)), &table, input.data(),
                             static_cast<std::uint32_t>(input.size()), nullptr, nullptr, &bits);
    if (n == 0)
        return MDB_error;
    text.assign(reinterpret_cast<const char*>(out), strnlen(reinterpret_cast<const char*>(out), n));
    return MDB_ok;
}

/// Replaces the bytes of the text that name dictionary words by the words.
MDB_status_type MDB_expand_label_dictionary(MDB_work_area_tag_type* w, std::string& text)
{
    auto& label = w->label;
    const auto& dictionary = label.later[mdb::layout::DictionarySection];
    if (dictionary.length == 0)
        return MDB_ok;
    const std::uint32_t width = dictionary.recordSize;
    if (width == 0 || width > 4)
        return MDB_error;
    if (!label.dictionaryRead) {
        // Only the entries of the 256 byte values can be named by a text; the rest of the section is not read.
        std::vector<std::uint8_t> read(std::min<std::uint32_t>(dictionary.length, 256 * width));
        if (auto status =
                ReadAt(label.file, label.base, dictionary.offset, read.data(), static_cast<std::uint32_t>(read.size())))
            return status;
        label.dictionary = std::move(read);
        label.dictionaryRead = true;
    }
    const std::vector<std::uint8_t>& entries = label.dictionary;
    const auto entryOf = [&](std::uint8_t b) -> std::uint32_t {
        const std::size_t at = std::size_t{b} * width;
        return at + width <= entries.size() ? MDB_read_le_value(entries.data() + at, width) : 0;
    };
    const std::string coded = text.substr(0, WorkSize - 1);
    std::string out;
    bool spaceAfter = false;
    for (std::size_t i = 0; i < coded.size() && out.size() < WorkSize - 1; ++i) {
        const auto b = static_cast<std::uint8_t>(coded[i]);
        const std::uint32_t entry = entryOf(b);
        if (entry == 0 || b == 0x07) {
            if (spaceAfter && b != 0x1C && b != 0x1F && b != ' ')
                out += ' ';
            spaceAfter = false;
            out += static_cast<char>(b);
            if (b == 0x07) {
                // The pair's bytes go through as they are.
                for (int k = 0; k < 2 && i + 1 < coded.size(); ++k) {
                    const auto pair = static_cast<std::uint8_t>(coded[++i]);
                    out += static_cast<char>(pair);
                    if (k == 0 && (pair & 0xC0))
                        break;
                }
            }
            continue;
        }
        const std::uint32_t reference = entry & 0x7FFFFF;
        const bool spaced = entry & 0x800000;
        if (label.shift > 24)
            return MDB_error;
        std::string word;
        std::uint32_t bits = 0;
        const std::uint64_t at =
            std::uint64_t{label.base} + label.dataOffset + (std::uint64_t{reference} << label.shift);
        if (auto status = MDB_decode_coded_label(
                w, label.file, at, std::uint64_t{label.base} + label.dataOffset + label.dataLength, word, bits))
            return status;
        // A word set off by spaces is set off on both sides: the space after it comes before a word that follows at
        // once as well as before a copied byte, or the two words would run together.
        if ((spaced && !out.empty() && out.back() != 0x1B && out.back() != 0x1E && out.back() != ' ') || spaceAfter)
            out += ' ';
        out += word;
        spaceAfter = spaced && !word.empty() && word.back() != 0x1E && word.back() != 0x1B;
    }
    text = out.substr(0, WorkSize - 1);
    return MDB_ok;
}

bool LeadByte(std::uint8_t b, std::uint32_t codePage)
{
    switch (codePage) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

} // namespace

MDB_status_type MDB_scan_label_bytes(std::string& text, std::uint8_t coding, std::uint32_t codePage,
                                     std::uint32_t& pairSum)
{
    std::string out;
    int pairs = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (coding == 12 && LeadByte(b, codePage)) {
            if (i + 1 >= text.size() || text[i + 1] == 0 || LeadByte(static_cast<std::uint8_t>(text[i + 1]), codePage))
                return MDB_error;
            out += text[i];
            out += text[++i];
            continue;
        }
        if (b == 0x07) {
            if (++pairs > MostPairs)
                return MDB_no_room;
            // A pair that the end of the decoded text cuts takes no bytes from beyond it: a 0x07 last ends the
            // text, and a missing second value counts as 0.
            if (i + 1 >= text.size())
                break;
            const auto first = static_cast<std::uint8_t>(text[++i]);
            std::uint32_t second = first >> 6;
            if (second == 0 && i + 1 < text.size())
                second = static_cast<std::uint8_t>(text[++i]);
            pairSum += second;
            continue;
        }
        out += (b >= 8 && b <= 26) || b == 127 ? ' ' : static_cast<char>(b);
    }
    text = out;
    return MDB_ok;
}

MDB_status_type MDB_read_coded_label(MDB_work_area_tag_type* w, MDB_file_type file, std::uint32_t offset,
                                     std::uint32_t end, char* buffer, std::uint32_t size, std::uint32_t* taken,
                                     std::uint32_t* pairSum)
{
    std::string text;
    std::uint32_t bits = 0;
    // A buffer that fills ends the decoding, as it does the other codings, and so the label's end lies where the
    // decoding stopped; the text then keeps what the buffer holds.
    if (auto status = MDB_decode_coded_label(w, file, offset, end, text, bits, 0, size))
        return status;
    *taken = (bits + 7) / 8;
    if (text.size() > size - 1)
        text.resize(size - 1);
    if (auto status = MDB_expand_label_dictionary(w, text))
        return status;
    if (auto status = MDB_scan_label_bytes(text, w->label.coding, w->label.codePage, *pairSum))
        return status;
    MDB_copy_text(buffer, text.c_str(), size);
    return MDB_ok;
}

MDB_status_type MDB_read_label_extra(const MDB_label_extra_request_type* request, MDB_file_type file,
                                     std::uint32_t* offset)
{
    auto* const w = request->workArea;
    char* const buffer = request->buffer;
    const std::uint32_t size = request->size;
    if (!w || !buffer || size == 0 || !offset || *offset > 0x7FFFFFFF)
        return MDB_error;
    std::memset(buffer, 0, size);
    const auto& label = w->label;
    const auto& section = label.later[mdb::layout::LabelExtraSection];
    const std::uint32_t flags = section.flags;
    auto at = static_cast<std::int32_t>(*offset);
    std::uint32_t count = 0;
    if (auto status = MDB_read_prefixed_at(file, &at, &count))
        return status;
    const std::uint64_t end = std::uint64_t{static_cast<std::uint32_t>(at)} + count;
    if (end > 0xFFFFFFFF)
        return MDB_error;
    *offset = static_cast<std::uint32_t>(end);
    if (count == 0)
        return MDB_ok;
    // Header bytes: the first holds the text-omitted flag (bit 0) and the class (bits 1-7).
    const std::uint32_t headerBytes = (flags >> 2) & 3;
    // An extra part shorter than its header bytes is damaged: its text would start past its own end.
    if (count < headerBytes)
        return MDB_error;
    std::uint8_t header[3] = {};
    if (headerBytes)
        if (auto status = ReadAt(file, 0, static_cast<std::uint32_t>(at), header, headerBytes))
            return status;
    const bool omitted = headerBytes && (header[0] & 1);
    const std::uint32_t kind = headerBytes ? header[0] >> 1 : (flags >> 8) & 0x7F;
    const std::uint32_t textAt = static_cast<std::uint32_t>(at) + headerBytes;
    const std::uint32_t textBytes = count - headerBytes;
    const bool coded = flags & 2;
    const std::uint32_t table = (flags >> 4) & 15;

    std::string text;
    if (coded) {
        if (!omitted && textBytes > 0) {
            std::uint32_t bits = 0;
            if (auto status =
                    MDB_decode_coded_label(w, file, textAt, std::uint64_t{textAt} + textBytes, text, bits, table))
                return status;
        }
    } else {
        // Bytes up to a zero; with the text omitted the count does not bound them.
        std::uint8_t bytes[WorkSize - 1] = {};
        const std::uint32_t most = std::min(omitted ? 65535u : textBytes, WorkSize - 1);
        if (most > 0)
            if (auto status = ReadAt(file, 0, textAt, bytes, most))
                return status;
        text.assign(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), most));
    }

    std::string out(1, static_cast<char>(((kind >> 4) & 7) * 8 + (kind & 15)));
    const std::uint32_t recordSize = section.recordSize;
    const std::uint32_t entries = recordSize ? section.length / recordSize : 0;
    if (!label.extraEntriesRead && entries > 0 && recordSize >= 3) {
        std::vector<std::uint8_t> read(std::size_t{entries} * recordSize);
        if (auto status =
                ReadAt(label.file, label.base, section.offset, read.data(), static_cast<std::uint32_t>(read.size())))
            return status;
        w->label.extraEntries = std::move(read);
        w->label.extraEntriesRead = true;
    }
    for (const char c : text) {
        const auto v = static_cast<std::uint8_t>(c);
        if (v == 0 || v > entries || recordSize < 3 || std::size_t{v} * recordSize > label.extraEntries.size())
            continue; // no entry of the section stands for it
        const std::uint32_t entry = MDB_read_le_value(label.extraEntries.data() + std::size_t{v - 1u} * recordSize, 3);
        if (!(entry & 0x800000)) {
            out += static_cast<char>(entry & 0xFF);
            continue;
        }
        if (label.shift > 24)
            return MDB_error;
        const std::uint64_t wordAt =
            std::uint64_t{label.base} + label.dataOffset + (std::uint64_t{entry & 0x3FFFFF} << label.shift);
        const std::uint64_t labelsEnd = std::uint64_t{label.base} + label.dataOffset + label.dataLength;
        std::string word;
        if (coded) {
            std::uint32_t bits = 0;
            if (auto status = MDB_decode_coded_label(w, label.file, wordAt, labelsEnd, word, bits, table))
                return status;
        } else {
            std::uint8_t bytes8[WorkSize - 1] = {};
            const auto most = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(labelsEnd > wordAt ? labelsEnd - wordAt : 0, WorkSize - 1));
            if (most > 0)
                if (auto status = ReadAt(label.file, 0, wordAt, bytes8, most))
                    return status;
            word.assign(reinterpret_cast<const char*>(bytes8), strnlen(reinterpret_cast<const char*>(bytes8), most));
        }
        if ((entry & 0x400000) && !out.empty())
            out += ' ';
        out += word;
    }
    MDB_copy_text(buffer, out.substr(0, WorkSize - 1).c_str(), size);
    return MDB_ok;
}

// Road labels

MDB_status_type MDB_select_road_label(MDB_work_area_tag_type* w, std::uint32_t* roadOffset, std::uint32_t* label,
                                      std::uint32_t* index, bool followFurther, bool shieldShortcut)
{
    *label = MDB_none;
    *index = 0;
    MDB_road_type road;
    road.id = *roadOffset;
    if (auto status = MDB_read_net_road(w, &road, false, nullptr, 0))
        return status;
    *label = road.labels[0];
    // Road labels count as ones in the user's language (mdb/Layout.h): the first accepted one is the choice.
    static_assert(mdb::layout::RoadLabelsInEveryLanguage);
    bool chosen = false;
    const auto choose = [&](std::uint32_t slot) {
        *label = road.labels[slot];
        *index = slot;
        *roadOffset = road.id;
        chosen = true;
    };
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t slot = i % 4;
        if (i > 0 && slot == 0) {
            if (!followFurther)
                break;
            const auto status = MDB_next_road_record(w, &road);
            if (status == MDB_not_found)
                break;
            if (status)
                return status;
        }
        if (slot >= road.labelCount || road.labels[slot] == MDB_none || road.labels[slot] == 0)
            break;
        char text[12] = {};
        const auto status = MDB_read_label(w, road.labels[slot], text, sizeof text, MDB_label_narrow, nullptr);
        // A label outside the label section (3) reads as an empty text, a label that is not accepted, and the
        // choice goes on; only a failure to read ends it.
        if (status && status != MDB_not_found)
            return status;
        if (i == 0 && shieldShortcut && text[0] >= 1 && text[0] <= 6) {
            choose(slot);
            break;
        }
        if (MDB_accept_road_label(road.roadClass, text, slot, w->label.codePage, &w->sort)) {
            choose(slot);
            break;
        }
        if (!chosen)
            choose(slot);
    }
    return MDB_ok;
}
