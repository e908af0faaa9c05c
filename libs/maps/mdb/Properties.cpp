#include "mdb/Properties.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/impl/Bytes.h"
#include "mpl/Callbacks.h"

#include <cstring>
#include <string>
#include <utility>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t AddressSize = 152;
/// The house number and the street are read into more room than the address has, so that one too long for the
/// address is refused rather than cut to fit.
constexpr std::uint32_t PartSize = 4 * AddressSize;
constexpr std::uint32_t PhonePatternSection = 21; ///< the label header's section at 472

struct Bits_t {
    MDB_bit_reader_type* reader;
    std::uint32_t* used;
    MDB_status_type Read(std::uint32_t n, std::uint32_t& out)
    {
        out = 0;
        if (n == 0)
            return MDB_ok;
        if (auto status = MDB_bits_read(reader, &out, n))
            return status;
        if (used)
            *used += n;
        return MDB_ok;
    }
    MDB_status_type Skip(std::uint64_t n)
    {
        std::uint32_t ignored = 0;
        for (; n > 0;) {
            const auto step = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 24));
            if (auto status = Read(step, ignored))
                return status;
            n -= step;
        }
        return MDB_ok;
    }
};

/// The file offset of the first byte that the reader has not yet wholly consumed.
std::uint64_t FirstUnread(const MDB_bit_reader_type& reader)
{
    return std::uint64_t{reader.position} - (reader.bits + 7) / 8;
}

/// A language list: entries of a label offset, a language code and a further-entry bit. The label of the user's
/// language, else `chosen` as it was.
MDB_status_type ReadLanguageList(Bits_t& in, std::uint32_t& chosen)
{
    // A language of 0 is no preference and matches no entry. A list names each of the 64 language codes at most
    // once, so a longer chain is damaged.
    const std::uint32_t language = mpl::MdbGetLanguage();
    for (std::uint32_t guard = 0; guard < 64; ++guard) {
        std::uint32_t entry = 0;
        if (auto status = in.Read(29, entry))
            return status;
        if (language != 0 && ((entry >> 22) & 0x3F) == language)
            chosen = entry & 0x3FFFFF;
        if (!(entry & (1u << 28)))
            return MDB_ok;
    }
    return MDB_error;
}

/// The house number and street of an address, with the unit split off the number and put at the end.
MDB_status_type ComposeAddress(MDB_work_area_tag_type* w, MDB_poi_info_type* info, const std::string& number,
                               const char* street, std::uint32_t longest = AddressSize - 1)
{
    if (number.size() >= AddressSize)
        return MDB_no_room;
    char house[AddressSize] = {};
    char unit[AddressSize] = {};
    MDB_copy_text(house, number.c_str(), sizeof house);
    if (!number.empty() && MDB_split_unit_designator(w, house, unit, sizeof unit) != MDB_ok)
        unit[0] = 0;
    std::string address = house;
    info->houseNumberLength = static_cast<std::uint8_t>(address.size());
    info->unitLength = static_cast<std::uint8_t>(std::min<std::size_t>(std::strlen(unit), 255));
    // A street whose label reads as empty adds nothing, not even the blank after the house number: the address
    // would end in a blank, which the addresses of classic points never do.
    if (street && *street) {
        if (!address.empty())
            address += ' ';
        address += street;
        info->streetLength = static_cast<std::uint8_t>(std::min<std::size_t>(std::strlen(street), 255));
    }
    if (*unit) {
        // A unit with neither a house number nor a street before it starts the address, without a blank in front,
        // as the addresses of classic points do.
        if (!address.empty())
            address += ' ';
        address += unit;
    }
    if (address.size() > longest)
        return MDB_no_room;
    MDB_copy_text(info->address, address.c_str(), sizeof info->address);
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_read_house_number(MDB_bit_reader_type* reader, MDB_work_area_tag_type* w, char* text,
                                      std::uint32_t size, std::uint32_t* bits)
{
    static constexpr char Digits[] = "0123456789-?";
    Bits_t in{reader, bits};
    std::uint32_t b = 0;
    if (auto status = in.Read(8, b))
        return status;
    if (b & 0x80) {
        std::string number;
        for (bool first = true;; first = false) {
            const std::uint32_t v = b & 0x7F;
            number += Digits[v / 11];
            number += Digits[v % 11];
            if (!first && (b & 0x80))
                break;
            // A field that runs on past its caller's text, and past twice an address, is damaged: it is refused
            // rather than read to the end of the file.
            if (number.size() >= std::max<std::uint32_t>(size, 2 * AddressSize))
                return MDB_no_room;
            if (auto status = in.Read(8, b))
                return status;
        }
        while (!number.empty() && number.back() == '-')
            number.pop_back();
        MDB_copy_text(text, number.c_str(), size);
        return MDB_ok;
    }
    std::uint32_t low = 0;
    if (auto status = in.Read(16, low))
        return status;
    const std::uint32_t label = ((b << 16) | low) & 0x3FFFFF;
    return MDB_read_label(w, label, text, size, MDB_label_narrow, nullptr);
}

MDB_status_type MDB_read_indexed_label(char* text, MDB_work_area_tag_type* w, std::uint32_t size, std::uint32_t record)
{
    if (!text || size == 0)
        return MDB_error;
    text[0] = 0;
    const auto& section = w->label.later[PhonePatternSection];
    const std::uint64_t at = std::uint64_t{record} * section.recordSize;
    if (section.recordSize == 0 || at + section.recordSize > section.length)
        return MDB_error;
    std::uint8_t bytes[4] = {};
    const std::uint32_t n = std::min<std::uint32_t>(section.recordSize, 4);
    if (auto status = ReadAt(w->label.file, w->label.base, static_cast<std::uint32_t>(section.offset + at), bytes, n))
        return status;
    const std::uint32_t label = MDB_read_le_value(bytes, n) & 0x3FFFFF;
    return MDB_read_label(w, label, text, size, MDB_label_narrow, nullptr);
}

MDB_status_type MDB_format_phone_number(MDB_work_area_tag_type* w, MDB_bit_reader_type* reader, const char* phone,
                                        char* formatted, std::uint32_t size)
{
    if (!w || !reader || !phone || !formatted || size == 0)
        return MDB_error;
    Bits_t in{reader, nullptr};
    const auto& section = w->label.later[PhonePatternSection];
    // Any count past the section's records selects a pattern that is not there: the count stops there.
    const std::uint64_t records = section.recordSize ? section.length / section.recordSize : 0;
    std::uint32_t n = 0, bit = 0;
    for (;; ++n) {
        if (n > records)
            return MDB_error;
        if (auto status = in.Read(1, bit))
            return status;
        if (!bit)
            break;
    }
    std::uint64_t pattern = n;
    if (n == 0) {
        const std::uint32_t width = (section.flags >> 1) & 0x3F;
        if (width > 0) {
            if (auto status = in.Read(1, bit))
                return status;
            if (bit) {
                // Up to 63 bits, read in two parts; a value past the section's records is refused below.
                std::uint32_t low = 0, high = 0;
                if (auto status = in.Read(std::min<std::uint32_t>(width, 32), low))
                    return status;
                if (auto status = in.Read(width > 32 ? width - 32 : 0, high))
                    return status;
                pattern = (std::uint64_t{high} << 32 | low) + 7;
            }
        } else if (section.flags & 1) {
            if (auto status = in.Read(1, bit))
                return status;
            if (bit) {
                std::uint32_t label = 0;
                if (auto status = in.Read(22, label))
                    return status;
                return MDB_read_label(w, label, formatted, size, MDB_label_narrow, nullptr);
            }
        }
    }
    if (pattern == 0) {
        MDB_copy_text(formatted, phone, size);
        return MDB_ok;
    }
    if (pattern > records)
        return MDB_error;
    char text[AddressSize] = {};
    if (auto status = MDB_read_indexed_label(text, w, sizeof text, static_cast<std::uint32_t>(pattern - 1)))
        return status;
    std::string out;
    std::size_t from = 0;
    const std::size_t length = std::strlen(phone);
    for (const char* c = text; *c; ++c) {
        if (*c >= '1' && *c <= '9') {
            // A pattern that asks for more digits than the phone has takes those that are left.
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(*c - '0'), length - from);
            out.append(phone + from, take);
            from += take;
            while (from < length && (phone[from] < '0' || phone[from] > '9'))
                ++from;
        } else if (*c != '0') {
            out += *c;
        }
    }
    MDB_copy_text(formatted, out.c_str(), size);
    return MDB_ok;
}

MDB_status_type MDB_read_property_tail(MDB_work_area_tag_type* w, MDB_bit_reader_type* reader, std::uint64_t end,
                                       MDB_poi_info_type* info, MDB_property_tail_type* tail)
{
    Bits_t in{reader, nullptr};
    const std::uint32_t flags = w->label.poiProperties.flags;
    const auto inside = [&] { return FirstUnread(*reader) < end; };
    std::uint32_t present = 0;
    MDB_copy_text(info->formattedPhone, info->phone, sizeof info->formattedPhone);
    if (!inside())
        return MDB_ok;
    if (auto status = in.Read(1, present))
        return status;
    if (present)
        if (auto status = in.Read(((flags >> 14) & 0x1F) + 1, info->valueA))
            return status;
    const auto pattern = [&](std::uint32_t flag) -> MDB_status_type {
        if (!(flags & flag) || !inside())
            return MDB_ok;
        return MDB_format_phone_number(w, reader, info->phone, info->formattedPhone, sizeof info->formattedPhone);
    };
    if ((flags & (1u << 13)) && inside()) {
        if (auto status = in.Read(1, present))
            return status;
        if (present)
            if (auto status = in.Read(22, info->valueB))
                return status;
    }
    if (auto status = pattern(1u << 22))
        return status;
    if ((flags & (1u << 8)) && inside()) {
        if (auto status = in.Read(1, present))
            return status;
        if (present) {
            std::uint32_t length = 0, first = 0, lead = 0;
            // A prefixed count, whose first byte says how many bytes it has.
            if (auto status = in.Read(8, lead))
                return status;
            const std::uint32_t bytes = lead & 1 ? 1 : lead & 2 ? 2 : lead & 4 ? 3 : 4;
            std::uint32_t rest = 0;
            if (auto status = in.Read(8 * (bytes - 1), rest))
                return status;
            length = (lead | rest << 8) >> std::min<std::uint32_t>(bytes, 3);
            // A count of 0 leaves no first byte to read; the record is damaged.
            if (length == 0)
                return MDB_error;
            if (auto status = in.Read(8, first))
                return status;
            info->nested.first = static_cast<std::uint8_t>(first);
            const std::uint64_t bit = std::uint64_t{reader->position} * 8 - reader->bits;
            if (tail && tail->nestedAt) {
                tail->nestedAt(bit, tail->nestedContext, info);
            } else {
                info->nested.position = static_cast<std::uint32_t>(bit / 8 - w->region.base);
                info->nested.bit = static_cast<std::uint32_t>(bit % 8) + 8;
            }
            if (auto status = in.Skip(std::uint64_t{length - 1} * 8))
                return status;
        }
    }
    if (tail && tail->languages) {
        for (auto [flag, out] : {std::pair{1u << 20, &tail->houseLabel}, std::pair{1u << 21, &tail->streetLabel}}) {
            if (!(flags & flag) || !inside())
                continue;
            if (auto status = in.Read(1, present))
                return status;
            if (present)
                if (auto status = ReadLanguageList(in, *out))
                    return status;
        }
    }
    return pattern(1u << 23);
}

MDB_status_type MDB_read_extended_poi_properties(MDB_work_area_tag_type* w, const MDB_poi_point_type* point,
                                                 MDB_poi_info_type* info, std::uint32_t flags)
{
    // A point without an attribute position has no record to read.
    if (!w || !point || !info || point->info == MDB_poi_none)
        return MDB_error;
    *info = MDB_poi_info_type{};
    const std::uint32_t position = point->info;
    std::uint8_t head = 0;
    if (auto status = ReadAt(w->region.file, w->region.base, position, &head, 1))
        return status;
    if ((head >> 4) != 0xF)
        return MDB_error;
    info->info = point->info;
    // The property record holds no name of its own: the point record's label names the point.
    info->name = point->label;
    auto offset = static_cast<std::int32_t>(w->region.base + position + 1);
    std::uint32_t length = 0;
    if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &length))
        return status;
    const auto start = static_cast<std::uint32_t>(offset);
    const std::uint64_t end = std::uint64_t{start} + length;
    MDB_bit_reader_type reader;
    std::uint32_t bitsFrom = start;
    if (head & 1) {
        // The name is stored in place: the bits go on after it.
        char name[AddressSize] = {};
        std::uint32_t after = 0;
        if (auto status = MDB_read_label(w, (start - w->region.base) | 0x80000000u, name, sizeof name,
                                         MDB_label_extra | MDB_label_narrow, &after))
            return status;
        bitsFrom = after;
    }
    if (auto status = MDB_bits_start_file(w->region.file, bitsFrom, 0, &reader))
        return status;
    Bits_t in{&reader, nullptr};
    std::uint32_t v = 0, present = 0;
    if (!(head & 1))
        if (auto status = in.Read(22, v))
            return status;
    char number[PartSize] = {};
    if (auto status = in.Read(1, present))
        return status;
    if (present)
        if (auto status = MDB_read_house_number(&reader, w, number, sizeof number, nullptr))
            return status;
    if (auto status = in.Read(1, present))
        return status;
    if (present) {
        if (auto status = in.Read(22, v))
            return status;
        info->street = v;
    }
    for (auto [count, out] :
         {std::pair{w->label.cities.count, &info->city}, std::pair{w->label.zips.count, &info->zip}}) {
        if (auto status = in.Read(1, present))
            return status;
        if (!present)
            continue;
        if (count == 0)
            return MDB_error;
        if (auto status = in.Read(count > 1 ? MDB_bit_count(count - 1) : 0, v))
            return status;
        *out = v + 1;
    }
    if (auto status = in.Read(1, present))
        return status;
    if (present) {
        std::uint32_t used = 0;
        if (auto status = MDB_read_coded_number_label(w, &reader, info->phone, sizeof info->phone, &used))
            return status;
    }
    MDB_property_tail_type tail;
    tail.languages = true;
    tail.streetLabel = info->street;
    if (auto status = MDB_read_property_tail(w, &reader, end, info, &tail))
        return status;
    info->street = tail.streetLabel;
    if (tail.houseLabel != MDB_poi_none)
        if (auto status = MDB_read_label(w, tail.houseLabel, number, sizeof number, MDB_label_narrow, nullptr))
            return status;
    char street[PartSize] = {};
    if (info->street != MDB_poi_none) {
        std::uint32_t reference = info->street;
        if (auto status =
                MDB_get_feature_label(w, &reference, MDB_bare_label, street, sizeof street, flags | MDB_label_narrow))
            return status;
    }
    if (auto status = ComposeAddress(w, info, number, street))
        return status;
    // Either of the flags 0xA00000 keeps the texts in the map's code page: a caller naming one of them reads the
    // texts as they are stored.
    if (!(flags & (MDB_label_narrow | MDB_label_extra))) {
        MDB_code_page_to_wide(info->address, sizeof info->address, w->label.codePage);
        MDB_code_page_to_wide(info->phone, sizeof info->phone, w->label.codePage);
    }
    MDB_code_page_to_wide(info->formattedPhone, sizeof info->formattedPhone, w->label.codePage);
    return MDB_ok;
}

MDB_status_type MDB_compose_address(MDB_work_area_tag_type* w, MDB_poi_info_type* info, const char* number,
                                    const char* street)
{
    // An address point's text is one byte shorter than that of an extended point.
    return ComposeAddress(w, info, number ? number : "", street, AddressSize - 2);
}
