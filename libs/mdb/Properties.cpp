/*
 * Decodes the extended property record of a point of interest into house number, street, city,
 * zip, phone and a composed address line. The record is a head byte, a length and a stream of bits
 * in which each optional field follows a presence bit. Fields have no offsets of their own, so
 * they must be read in this exact order, and one wrong width shifts all that follow. Text is
 * gathered in the map's code page first and widened at the very end.
 */
#include "mdb/Properties.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/impl/Bytes.h"

#include <cstring>
#include <string>

using namespace mdb::impl;

namespace {

// Room for 151 bytes of text and the closing zero.
constexpr std::uint32_t AddressSize = 152;

// Reads bits and adds them to the caller's counter, if there is one. The counter is never reset
// here, so the caller must set it before the first read.
struct Bits_t {
    MDB_bit_reader_type* reader;
    std::uint32_t* used;
    MDB_status_type Read(std::uint32_t n, std::uint32_t& out)
    {
        out = 0;
        // A field of no width is valid and gives 0 without touching the reader; a table with a
        // single entry needs this.
        if (n == 0)
            return MDB_ok;
        if (auto status = MDB_bits_read(reader, &out, n))
            return status;
        if (used)
            *used += n;
        return MDB_ok;
    }
};

} // namespace

// The top bit of the first byte chooses the form: set, the number is packed two characters to a
// byte; clear, it is a reference to a label.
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
        for (std::uint32_t guard = 0; guard < 64; ++guard) {
            // Seven bits hold two base-11 digits, the first at most 127 / 11 = 11. For example
            // 0x8D gives 13, which is 1 * 11 + 2 and so "12"; 0xAB gives 43, which is "3-".
            // Together they read "123" once the filler is cut.
            const std::uint32_t v = b & 0x7F;
            number += v / 11 < 12 ? Digits[v / 11] : '?';
            number += Digits[v % 11];
            // The top bit marks both the first and the last byte, so it ends the run only from the
            // second byte on.
            if (guard > 0 && (b & 0x80))
                break;
            if (auto status = in.Read(8, b))
                return status;
        }
        // A dash at the end is filler for an odd length; one between digits stays.
        while (!number.empty() && number.back() == '-')
            number.pop_back();
        MDB_copy_text(text, number.c_str(), size);
        return MDB_ok;
    }
    std::uint32_t low = 0;
    if (auto status = in.Read(16, low))
        return status;
    // The first byte and 16 more bits make 24, of which the low 22 are the label offset.
    const std::uint32_t label = ((b << 16) | low) & 0x3FFFFF;
    return MDB_read_label(w, label, text, size, MDB_label_narrow, nullptr);
}

// The record is cleared once the arguments have passed, so a failure further on leaves it holding
// just the fields read until then.
MDB_status_type MDB_read_extended_poi_properties(MDB_work_area_tag_type* w, const MDB_poi_point_type* point,
                                                 MDB_poi_info_type* info, std::uint32_t flags)
{
    if (!w || !point || !info || point->info == MDB_poi_none)
        return MDB_error;
    *info = MDB_poi_info_type{};
    info->info = point->info;
    const std::uint32_t position = point->info;
    std::uint8_t head = 0;
    if (auto status = ReadAt(w->region.file, w->region.base, position, &head, 1))
        return status;
    // A high half of 0xF marks an extended record; bit 0 tells whether the name is stored in
    // place.
    if ((head >> 4) != 0xF)
        return MDB_error;
    // Offsets count from the start of the file here, and the length reader moves this one on to
    // the first byte of the content.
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
        // Bit 31 marks a label position within the region, so the base is taken off first. The
        // name itself is not kept; it is read to learn where it ends.
        if (auto status = MDB_read_label(w, (start - w->region.base) | 0x80000000u, name, sizeof name,
                                         MDB_label_extra | MDB_label_narrow, &after))
            return status;
        bitsFrom = after;
    }
    if (auto status = MDB_bits_start_file(w->region.file, bitsFrom, 0, &reader))
        return status;
    Bits_t in{&reader, nullptr};
    std::uint32_t v = 0, present = 0;
    // Without a name in place the stream opens with a 22-bit field that must be read past, or
    // every later field would be shifted.
    if (!(head & 1) && (in.Read(22, v)))
        return MDB_error;
    char number[AddressSize] = {};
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
        // The width follows from the largest index, count - 1. A table with one entry takes no
        // bits and gives index 0, stored as 1 because the record counts from 1.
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
    (void)end; // the fields behind the phone carry nothing that this record keeps
    // Must come before the phone is widened in place below, as this copy needs the narrow bytes.
    std::memcpy(info->formattedPhone, info->phone, std::min(sizeof info->phone, sizeof info->formattedPhone));
    std::string address = number;
    // Both lengths count bytes before widening: "12" and "Main Street" give "12 Main Street" with
    // lengths 2 and 11.
    info->houseNumberLength = static_cast<std::uint8_t>(std::min<std::size_t>(address.size(), 255));
    if (info->street != MDB_poi_none) {
        char street[AddressSize] = {};
        // The label call takes a pointer, so a copy keeps the stored street reference as it was
        // read.
        std::uint32_t reference = info->street;
        if (auto status = MDB_get_feature_label(w, &reference, MDB_bare_label, street, sizeof street, MDB_label_narrow))
            return status;
        if (!address.empty())
            address += ' ';
        address += street;
        info->streetLength = static_cast<std::uint8_t>(std::strlen(street));
    }
    // Number and street can each fill their own buffer, so the joined text has to be measured
    // again.
    if (address.size() > AddressSize - 1)
        return MDB_no_room;
    MDB_copy_text(info->address, address.c_str(), sizeof info->address);
    if (!(flags & (MDB_label_narrow | MDB_label_extra))) {
        MDB_code_page_to_wide(info->address, sizeof info->address, w->label.codePage);
        MDB_code_page_to_wide(info->phone, sizeof info->phone, w->label.codePage);
    }
    MDB_code_page_to_wide(info->formattedPhone, sizeof info->formattedPhone, w->label.codePage);
    return MDB_ok;
}
