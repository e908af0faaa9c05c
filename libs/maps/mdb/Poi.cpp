/*
 * Decodes a point's information record from the label subfile into an MDB_poi_info_type. The
 * record is a packed run of optional fields that carry no offsets of their own, so one reader
 * walks it front to back and each field must be consumed in full before the next. The section's
 * flags say which fields its records can have, and a mask in the record can drop some of those.
 * Extended points leave early for the readers of point groups and properties, and the icon query
 * normally goes through the same record read.
 */
#include "mdb/Poi.h"

#include "mdb/PointGroups.h"
#include "mdb/Properties.h"

#include "mdb/Labels.h"
#include "mdb/Sort.h"
#include "mdb/WorkArea.h"
#include "mdb/impl/Bytes.h"
#include "mdb/impl/FieldReader.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace mdb::impl;

namespace {

// Digits in base 11, where '-' has the value 10. The '?' is reached only as a first digit, by byte
// values 121 to 127, whose quotient by 11 is 11.
constexpr char Alphabet[] = "0123456789-?";
constexpr const char* Units[8] = {"# ", "APT ", "BLDG ", "DEPT ", "FL ", "RM ", "STE ", "UNIT "};
constexpr std::uint32_t AddressChars = 152;

/// Fields of the label subfile.
class Reader_t : public FieldReader_t {
public:
    Reader_t(MDB_work_area_tag_type* w, std::uint32_t offset) : FieldReader_t(w->label.file, w->label.base, offset) {}
};

// Bytes taken by an index into a table of `count` records: 255 records give 1, 256 give 2 and
// 65536 give 3. A wrong width would shift every later field of the record.
std::uint32_t CountWidth(std::uint32_t count)
{
    return count < 0x100 ? 1 : count < 0x10000 ? 2 : 3;
}

} // namespace

// Types between the ranges, such as 28, 30, 31 and 40, fall to 5. Two results steer
// MDB_read_poi_info: 2 allows a street value that is no label, and 3 changes the default of
// attributeValue.
std::uint8_t MDB_poi_class(std::uint16_t type)
{
    if (type >= 41 && type <= 50)
        return 0;
    if (type >= 32 && type <= 39)
        return 1;
    if (type >= 22 && type <= 27)
        return 2;
    return type == 29 ? 3 : type == 18 ? 4 : 5;
}

bool MDB_poi_is_extended(std::uint16_t type)
{
    return (type >= 267 && type <= 273) || type == 276 || (type >= 309 && type <= 311) || type == 313;
}

// `*offset` moves only once the field's own bytes are read, so a failed read leaves it alone. In
// the label form it has already moved when the label's text is fetched, whatever status that
// returns.
MDB_status_type MDB_read_info_number(MDB_work_area_tag_type* w, std::uint32_t* offset, char* buffer, std::uint32_t size)
{
    // A buffer of no bytes has no room even for the zero that ends the text.
    if (!buffer || size == 0)
        return MDB_error;
    buffer[0] = 0;
    Reader_t r{w, *offset};
    std::uint32_t first = 0;
    if (const auto status = r.Read(1, &first))
        return status;
    // Bit 7 clear means a three-byte label reference with the first byte on top: 0x01 followed by
    // the value 0x2345 gives label 0x012345. Only 22 bits are kept.
    if (!(first & 0x80)) {
        std::uint32_t low = 0;
        if (const auto status = r.Read(2, &low))
            return status;
        *offset = r.Offset();
        const std::uint32_t label = (first << 16 | low) & 0x3FFFFF;
        return MDB_read_label(w, label, buffer, size, MDB_label_narrow, nullptr);
    }
    std::string digits;
    std::uint32_t byte = first;
    // Bit 7 of the first byte only chose this form, so it cannot end the loop; on a later byte it
    // marks the last one. Bytes 0x8D and 0xAB hold 13 and 43, giving "12" and "3-", which ends as
    // "123" after the trimming below.
    for (bool start = true;; start = false) {
        const std::uint32_t v = byte & 0x7F;
        digits += Alphabet[std::min<std::uint32_t>(v / 11, 11)];
        digits += Alphabet[v % 11];
        if (!start && (byte & 0x80))
            break;
        if (const auto status = r.Read(1, &byte))
            return status;
    }
    *offset = r.Offset();
    // The buffer takes what it holds of the characters, and trailing minus signs go from what it took.
    digits.resize(std::min<std::size_t>(digits.size(), size - 1));
    while (!digits.empty() && digits.back() == '-')
        digits.pop_back();
    std::memcpy(buffer, digits.data(), digits.size());
    buffer[digits.size()] = 0;
    return MDB_ok;
}

namespace {

/// Puts the house number in front of the street and a unit after it, as "12 MAIN ST DEPT 4".
void BuildAddress(MDB_work_area_tag_type* w, MDB_poi_info_type* out, const std::string& number)
{
    // In `number` a double minus is a literal one, and a single minus ends the house number and
    // starts the unit. With the street "MAIN ST", "12--4-35" becomes "12-4 MAIN ST DEPT 5": the 3
    // picks the unit word and the 5 is its text.
    std::string house;
    std::size_t i = 0;
    std::size_t marker = std::string::npos;
    while (i < number.size()) {
        if (number[i] == '-') {
            if (i + 1 < number.size() && number[i + 1] == '-') {
                house += '-';
                i += 2;
                continue;
            }
            marker = i;
            break;
        }
        house += number[i++];
    }
    std::string address = house;
    // `address` is both input and output here, so the street is copied out before the composed
    // text overwrites it.
    const std::string street = out->address;
    out->houseNumberLength = static_cast<std::uint8_t>(std::min<std::size_t>(house.size(), 255));
    if (!house.empty() && !street.empty())
        address += ' ';
    address += street;
    if (marker != std::string::npos && marker + 1 < number.size()) {
        if (!address.empty())
            address += ' ';
        const char c = number[marker + 1];
        // A character outside '0' to '7' falls back to "# ". It is consumed as the unit code
        // either way, so it does not show in the text.
        address += Units[c >= '0' && c <= '7' ? c - '0' : 0];
        address += number.substr(marker + 2);
        const std::size_t cut = std::min<std::size_t>(address.size(), sizeof out->address - 1);
        std::memcpy(out->address, address.data(), cut);
        out->address[cut] = 0;
        out->unitLength = static_cast<std::uint8_t>(
            std::min<std::uint32_t>(MDB_srt_prefix_bytes(&w->sort, out->address, AddressChars), 255));
        return;
    }
    const std::size_t cut = std::min<std::size_t>(address.size(), sizeof out->address - 1);
    std::memcpy(out->address, address.data(), cut);
    out->address[cut] = 0;
}

} // namespace

MDB_status_type MDB_read_poi_info(MDB_work_area_tag_type* w, MDB_poi_info_type* out, const MDB_poi_point_type* point,
                                  std::uint32_t flags)
{
    // Without a map, a record or a point there is nothing to read or nowhere to put it: the caller's error.
    if (!w || !out || !point)
        return MDB_error;
    *out = MDB_poi_info_type{};
    // Extended points carry their properties in the RGN subfile; members of point groups their address in the
    // group and its road.
    if (MDB_poi_is_extended(point->type))
        return (point->group & 0x1FFFF) ? MDB_read_address_point(w, point, out, flags)
                                        : MDB_read_extended_poi_properties(w, point, out, flags);
    out->info = point->info;
    out->pointClass = MDB_poi_class(point->type);
    if (out->pointClass == 3)
        out->attributeValue = MDB_poi_none;
    const auto& section = w->label.poiProperties;
    if (point->info == MDB_poi_none)
        return MDB_not_found;
    // The stored shift is outside input: one that moves the record beyond any section finds nothing.
    if (section.shift >= 32)
        return MDB_not_found;
    // Widened before the shift because a 32-bit result could wrap: number 0x10000000 with a shift
    // of 4 would become 0 and pass the length test as the first record.
    const std::uint64_t at = std::uint64_t{point->info} << section.shift;
    if (at >= section.length)
        return MDB_not_found;
    const std::uint32_t g = section.flags;
    Reader_t r{w, static_cast<std::uint32_t>(section.offset + at)};
    std::uint32_t head = 0;
    if (const auto status = r.Read(3, &head))
        return status;
    out->name = head & 0x3FFFFF;
    // A record without a mask of its own has every field that the section's flags announce.
    std::uint32_t mask = 0xFFFFFFFF;
    if (head & 0x800000) {
        mask = 0;
        // The mask runs to its byte with bit 7 set, however long; bits past the 32 kept name no field.
        for (std::uint32_t k = 0;; ++k) {
            // Each byte adds seven bits, lowest first: 0x05 then 0x81 give 0x05 | 1 << 7 = 0x85.
            std::uint32_t b = 0;
            if (const auto status = r.Read(1, &b))
                return status;
            if (7 * k < 32)
                mask |= (b & 0x7F) << (7 * k);
            if (b & 0x80)
                break;
        }
    }
    // One mask bit for each flag that the section's flags set, in the order of the fields.
    std::uint32_t bit = 0;
    // Each call for a flag set in the section uses up a mask bit, so the calls must stay in field
    // order, once per flag. With section flags 0x15 and mask 5, the fields 0x1 and 0x10 are there
    // and 0x4 is not; 0x2 and 0x8 use no bit.
    auto present = [&](std::uint32_t flag) {
        if (!(g & flag))
            return false;
        return ((mask >> bit++) & 1) != 0;
    };
    // The street is fetched as code page bytes even when the caller wants UTF-16, because
    // BuildAddress joins byte strings; the conversion follows once the address is complete.
    const std::uint32_t narrow = flags | MDB_label_narrow;
    std::string number;
    if (present(0x1)) {
        // The phone buffer serves as scratch space for the house number and is emptied again, so
        // that a record without a phone field leaves no digits in it. The helper reads with its
        // own reader, hence the skip that brings `r` past the field.
        std::uint32_t offset = r.Offset();
        if (const auto status = MDB_read_info_number(w, &offset, out->phone, sizeof out->phone))
            return status;
        r.Skip(offset - r.Offset());
        number = out->phone;
        out->phone[0] = 0;
    }
    if (present(0x2)) {
        std::uint32_t value = 0;
        if (const auto status = r.Read(3, &value))
            return status;
        // For class 2, bit 22 marks a value that is stored whole and not looked up as a label, so
        // the address gets no street name.
        if (out->pointClass == 2 && (value & 0x400000)) {
            out->street = value;
        } else {
            out->street = value & 0x3FFFFF;
            // The lookup gets a copy, so `out->street` keeps the stored label. A failed lookup
            // only resets the street to none; the bytes are already consumed and the later fields
            // are still read.
            std::uint32_t reference = out->street;
            if (MDB_get_feature_label(w, &reference, MDB_bare_label, out->address, sizeof out->address, narrow) ==
                MDB_ok)
                out->streetLength = static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(MDB_srt_prefix_bytes(&w->sort, out->address, AddressChars), 255));
            else
                out->street = MDB_poi_none;
        }
    }
    // Runs after streetLength has been measured on the street alone, and before the conversion,
    // since it works on single bytes.
    BuildAddress(w, out, number);
    if (!(flags & (MDB_label_narrow | MDB_label_extra)))
        MDB_code_page_to_wide(out->address, sizeof out->address, w->label.codePage);
    if (present(0x4))
        if (const auto status = r.Read(CountWidth(w->label.cities.count), &out->city))
            return status;
    if (present(0x8))
        if (const auto status = r.Read(CountWidth(w->label.zips.count), &out->zip))
            return status;
    if (present(0x10)) {
        std::uint32_t offset = r.Offset();
        if (const auto status = MDB_read_info_number(w, &offset, out->phone, sizeof out->phone))
            return status;
        r.Skip(offset - r.Offset());
        if (!(flags & MDB_label_narrow))
            MDB_code_page_to_wide(out->phone, sizeof out->phone, w->label.codePage);
    }
    if (present(0x20)) {
        // The label takes bits 0 to 21, the flag bit 22, and bit 23 announces a facility index
        // after the highway: 0xC01234 gives label 0x1234, flag 1 and a facility.
        std::uint32_t exit = 0;
        if (const auto status = r.Read(3, &exit))
            return status;
        out->exitLabel = exit & 0x3FFFFF;
        out->exitFlag = (exit >> 22) & 1;
        if (const auto status = r.Read(CountWidth(w->label.highways.count), &out->highway))
            return status;
        if (exit & 0x800000)
            if (const auto status = r.Read(CountWidth(w->label.exits.count), &out->facility))
                return status;
    }
    if (present(0x40)) {
        std::uint32_t length = 0;
        std::uint32_t listFlags = 0;
        // The list, too, runs to its byte with bit 7 set; parts past 32 bits are not kept.
        for (std::uint32_t k = 0;; ++k) {
            std::uint32_t b = 0;
            if (const auto status = r.Read(1, &b))
                return status;
            // Each byte holds four bits of length and three of flags, lowest first. 0x4A then 0x81
            // give length 10 + 16 = 26 and flags 4, so the value is read from bytes 23 to 25 of
            // the data.
            if (4 * k < 32)
                length += (b & 0xF) << (4 * k);
            if (3 * k < 32)
                listFlags |= ((b >> 4) & 7) << (3 * k);
            if (b & 0x80)
                break;
        }
        out->attributeLength = static_cast<std::uint16_t>(length);
        out->attributeFlags = listFlags;
        out->attributeData = r.Offset();
        // The value is the data area's last three bytes, which a shorter area does not have.
        if ((listFlags & 4) && length >= 3) {
            // A second reader fetches the value, so `r` stays at the start of the data and the
            // skip by `length` lands on the next field.
            Reader_t value{w, r.Offset() + length - 3};
            if (const auto status = value.Read(3, &out->attributeValue))
                return status;
        }
        r.Skip(length);
    }
    if (present(0x80)) {
        std::uint32_t length = 0;
        if (const auto status = r.Prefixed(&length))
            return status;
        // The end comes from the stored length, so bytes of the block that no flag below accounts
        // for are passed over too.
        const std::uint32_t end = r.Offset() + length;
        std::uint32_t a = 0;
        if (const auto status = r.Read(1, &a))
            return status;
        auto& b = out->blockA;
        b.flags = static_cast<std::uint8_t>(a);
        std::uint32_t v = 0;
        MDB_status_type status = MDB_ok;
        // Reads the next field, keeping its status.
        const auto read = [&](std::uint32_t n, std::uint32_t* into) { return (status = r.Read(n, into)) == MDB_ok; };
        if ((a & 1) && !read(3, &b.first))
            return status;
        if ((a & 2) && !read(3, &b.second))
            return status;
        // Bits 2 and 3 share one byte, present when either is set; bits 4 and 5 share the next in
        // the same way.
        if ((a & 0xC) && read(1, &v))
            b.bytes[0] = static_cast<std::uint8_t>(v);
        if (status == MDB_ok && (a & 0x30) && read(1, &v))
            b.bytes[1] = static_cast<std::uint8_t>(v);
        if (status == MDB_ok && (a & 0x40))
            status = r.Read(4, &b.value);
        if (status == MDB_ok && (a & 0x80) && read(1, &v)) {
            // The low three bits count entries of four bytes and bit 3 announces a part behind
            // them: 0x0A means two entries and a part 8 bytes after their start. Both are only
            // located here, not read.
            b.count = static_cast<std::uint8_t>(v);
            b.entries = r.Offset();
            r.Skip(4 * (v & 7));
            if (v & 8)
                b.part = r.Offset();
        }
        if (status != MDB_ok)
            return status;
        r.Skip(end - r.Offset());
    }
    if (present(0x100)) {
        std::uint32_t length = 0;
        if (const auto status = r.Prefixed(&length))
            return status;
        const std::uint32_t end = r.Offset() + length;
        std::uint32_t first = 0;
        // A block of no bytes has no first byte: the byte after it belongs to the next field.
        if (length > 0)
            if (const auto status = r.Read(1, &first))
                return status;
        out->blockB.first = static_cast<std::uint8_t>(first);
        out->blockB.after = r.Offset();
        r.Skip(end - r.Offset());
    }
    if (present(0x2000)) {
        std::uint32_t label = 0;
        if (const auto status = r.Read(3, &label))
            return status;
        out->secondLabel = label & 0x3FFFFF;
    }
    if (present(0x80000))
        if (const auto status = r.Read(((g >> 17) & 3) + 1, &out->icon))
            return status;
    return MDB_ok;
}

MDB_status_type MDB_read_poi_info_plain(MDB_work_area_tag_type* w, MDB_poi_info_type* out,
                                        const MDB_poi_point_type* point)
{
    return MDB_read_poi_info(w, out, point, MDB_label_narrow | 0x4);
}

MDB_status_type MDB_get_point_icon(MDB_work_area_tag_type* w, const MDB_poi_point_type* point, std::uint32_t* icon)
{
    if (!icon)
        return MDB_error;
    *icon = MDB_poi_none;
    // No point is treated as a point without information: it has no custom icon.
    if (!point || point->info == MDB_poi_none)
        return MDB_ok;
    // A group member's icon is its value A.
    if (MDB_poi_is_extended(point->type) && point->type != 276 && (point->group & 0x1FFFF))
        return MDB_get_member_value(w, point, icon);
    // The icon is the last field, so its place is known only after walking the whole record. It
    // starts as none, so a read that fails earlier returns its status with no icon. Type 276 and
    // extended points outside a group also come this way.
    MDB_poi_info_type info;
    const auto status = MDB_read_poi_info_plain(w, &info, point);
    *icon = info.icon;
    return status;
}
