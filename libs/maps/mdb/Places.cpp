#include "mdb/Places.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/Layout.h"
#include "mdb/impl/Bytes.h"

#include "mpl/Callbacks.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr int CountryNumberSection = 16; ///< the label header's section at offset 410

const MDB_section_type* TableOf(const MDB_work_area_tag_type* w, std::uint8_t kind)
{
    switch (kind) {
    case MDB_city:
        return &w->label.cities;
    case MDB_region:
        return &w->label.regions;
    case MDB_country:
        return &w->label.countries;
    default:
        return nullptr;
    }
}

/// Reads one record's bytes in turn, never past its record size: fields that the table's flags announce beyond the
/// size its header gives come from a damaged header, and read on they would be the next record's bytes; such a
/// record is refused (1).
struct Record_t {
    std::uint8_t bytes[16] = {};
    std::uint32_t size = 0;
    std::uint32_t at = 0;

    bool Take(std::uint32_t n, std::uint32_t& value)
    {
        value = 0;
        if (at + n > size)
            return false;
        for (std::uint32_t i = 0; i < n; ++i)
            value |= std::uint32_t{bytes[at + i]} << (8 * i);
        at += n;
        return true;
    }
};

MDB_status_type Load(MDB_work_area_tag_type* w, const MDB_section_type& table, std::uint32_t position, Record_t& record)
{
    // A country or region is placed by the low 14 bits of its index: an index whose low bits are all 0 would stand
    // one record before the table, in whatever the subfile holds there, so it is taken as outside the table.
    if (position == 0)
        return MDB_not_found;
    record.size = std::min<std::uint32_t>(table.recordSize, sizeof record.bytes);
    return ReadAt(w->label.file, w->label.base, table.offset + std::uint64_t{position - 1} * table.recordSize,
                  record.bytes, record.size);
}

std::uint32_t NumberWidth(std::uint32_t length)
{
    return length < 256 ? 1 : length < 65536 ? 2 : length < 0x1000000 ? 3 : 4;
}

MDB_status_type MDB_read_country(MDB_work_area_tag_type* w, MDB_place_type* place)
{
    Record_t r;
    if (auto status = Load(w, w->label.countries, place->index & 0x3FFF, r))
        return status;
    std::uint32_t v = 0;
    if (!r.Take(3, v))
        return MDB_error;
    place->label = v & 0x3FFFFF;
    place->groupPosition = static_cast<std::uint8_t>(v >> 22 & 3);
    place->parent = MDB_none;
    if (w->label.countryFlags & 1) {
        if (!r.Take(1, v))
            return MDB_error;
        place->language = v & 0x3F;
        place->languageClass = static_cast<std::uint8_t>(v >> 6);
    }
    if (w->label.countryFlags & 2) {
        if (!r.Take(NumberWidth(w->label.later[CountryNumberSection].length), v))
            return MDB_error;
        place->parent = v ? v - 1 : MDB_none;
    }
    return MDB_ok;
}

MDB_status_type MDB_read_region(MDB_work_area_tag_type* w, MDB_place_type* place)
{
    Record_t r;
    if (auto status = Load(w, w->label.regions, place->index & 0x3FFF, r))
        return status;
    std::uint32_t country = 0, v = 0;
    if (!r.Take(2, country) || !r.Take(3, v))
        return MDB_error;
    place->parent = country ? country : MDB_none;
    place->label = v & 0x3FFFFF;
    place->groupPosition = static_cast<std::uint8_t>(v >> 22 & 3);
    if (w->label.regionFlag) {
        if (!r.Take(1, v))
            return MDB_error;
        place->language = v & 0x3F;
        place->languageClass = static_cast<std::uint8_t>(v >> 6);
    }
    return MDB_ok;
}

MDB_status_type MDB_read_city(MDB_work_area_tag_type* w, MDB_place_type* place)
{
    Record_t r;
    if (auto status = Load(w, w->label.cities, place->index, r))
        return status;
    std::uint32_t field = 0, parent = 0;
    if (!r.Take(3, field) || !r.Take(2, parent))
        return MDB_error;
    std::uint32_t pointIndex = 0, subdivision = 0;
    bool byPoint = parent & 0x8000;
    parent &= 0x7FFF;
    if (byPoint) {
        pointIndex = field & 0xFF;
        subdivision = field >> 8;
        place->label = MDB_none;
    } else {
        place->label = field & 0x3FFFFF;
    }
    place->parent = parent & 0x3FFF ? (parent & 0x7FFF) : MDB_none;
    place->groupPosition = 0;
    if (w->label.cityFlag & 1) {
        std::uint32_t extra = 0;
        if (!r.Take(2, extra))
            return MDB_error;
        place->extra = extra;
        place->language = extra & 0x3F;
        place->languageClass = static_cast<std::uint8_t>(extra >> 6 & 3);
        place->groupPosition = static_cast<std::uint8_t>(extra >> 14 & 3);
        // Only a city given by a point has a point reference for these bits to widen; a city with a label of its
        // own keeps none.
        if (byPoint) {
            pointIndex |= extra & 0x1F00;
            if (pointIndex > 0xFFF)
                return MDB_error;
            if (extra & 0x2000)
                pointIndex |= 0x8000;
        }
    }
    place->pointReference = byPoint ? subdivision << 16 | pointIndex : MDB_none;
    return MDB_ok;
}

std::uint8_t Wanted(std::uint8_t language)
{
    return language ? language : mpl::MdbGetLanguage();
}

} // namespace

MDB_status_type MDB_read_place(MDB_work_area_tag_type* w, MDB_place_type* place)
{
    const auto* table = TableOf(w, place->kind);
    if (!table)
        return MDB_error;
    // A map without a label subfile has no places to read.
    if (place->index == 0 || place->index > table->count || !w->label.file)
        return MDB_not_found;
    switch (place->kind) {
    case MDB_city:
        return MDB_read_city(w, place);
    case MDB_region:
        return MDB_read_region(w, place);
    default:
        return MDB_read_country(w, place);
    }
}

MDB_status_type MDB_step_place(MDB_work_area_tag_type* w, MDB_place_type* place, bool forward)
{
    const std::uint8_t position = place->groupPosition;
    if (forward ? (position == 0 || position == 3) : (position == 0 || position == 1))
        return MDB_not_found;
    MDB_place_type next;
    next.kind = place->kind;
    next.index = forward ? place->index + 1 : place->index - 1;
    if (auto status = MDB_read_place(w, &next))
        return status;
    *place = next;
    return MDB_ok;
}

MDB_status_type MDB_skip_place_group(MDB_work_area_tag_type* w, MDB_place_type* place, bool backward)
{
    const auto* table = TableOf(w, place->kind);
    if (!table)
        return MDB_error;
    for (std::uint32_t i = 0; i < table->count; ++i) {
        const auto status = MDB_step_place(w, place, !backward);
        if (status == MDB_not_found)
            return MDB_ok;
        if (status)
            return status;
    }
    return MDB_ok;
}

MDB_status_type MDB_find_place_language(MDB_work_area_tag_type* w, MDB_place_type* place, std::uint8_t language)
{
    MDB_place_type copy = *place;
    if (auto status = MDB_skip_place_group(w, &copy, true))
        return status;
    *place = copy;
    const std::uint8_t wanted = Wanted(language);
    const auto* table = TableOf(w, copy.kind);
    for (std::uint32_t i = 0; table && i <= table->count; ++i) {
        if (copy.language == wanted) {
            *place = copy;
            return MDB_ok;
        }
        const auto status = MDB_step_place(w, &copy, true);
        if (status == MDB_not_found)
            return MDB_ok;
        if (status)
            return status;
    }
    return MDB_ok;
}

MDB_status_type MDB_resolve_city(MDB_work_area_tag_type* w, std::uint32_t cityIndex, std::uint32_t* pointReference,
                                 std::uint32_t* cityLabel, std::uint32_t* regionLabel, std::uint32_t* countryLabel,
                                 std::uint8_t language)
{
    for (std::uint32_t* out : {cityLabel, regionLabel, countryLabel})
        if (out)
            *out = 0;
    MDB_place_type city;
    city.kind = MDB_city;
    city.index = cityIndex;
    if (auto status = MDB_read_place(w, &city))
        return status;
    const std::uint32_t parent = city.parent == MDB_none ? 0 : city.parent;
    MDB_place_type region, country;
    region.kind = MDB_region;
    country.kind = MDB_country;
    bool haveRegion = false, haveCountry = false;
    // A parent that its table does not hold gives no label; the city keeps its own name.
    if (parent & 0x3FFF) {
        if (parent & 0x4000) {
            country.index = parent & 0x3FFF;
            const auto status = MDB_read_place(w, &country);
            if (status && status != MDB_not_found)
                return status;
            haveCountry = status == MDB_ok;
        } else {
            region.index = parent & 0x3FFF;
            const auto status = MDB_read_place(w, &region);
            if (status && status != MDB_not_found)
                return status;
            haveRegion = status == MDB_ok;
            if (haveRegion && region.parent != MDB_none) {
                country.index = region.parent;
                const auto status = MDB_read_place(w, &country);
                if (status && status != MDB_not_found)
                    return status;
                haveCountry = status == MDB_ok;
            }
        }
    }
    if (cityLabel || pointReference) {
        if (auto status = MDB_find_place_language(w, &city, language))
            return status;
        if (cityLabel)
            *cityLabel = city.label;
        if (pointReference)
            *pointReference = city.pointReference;
    }
    if (haveRegion && regionLabel) {
        if (auto status = MDB_find_place_language(w, &region, language))
            return status;
        *regionLabel = region.label;
    }
    if (haveCountry && countryLabel) {
        if (auto status = MDB_find_place_language(w, &country, language))
            return status;
        *countryLabel = country.label;
    }
    return MDB_ok;
}

MDB_status_type MDB_get_city_names(MDB_work_area_tag_type* w, MDB_city_names_type* request, bool byLanguage)
{
    request->pointReference = MDB_none;
    request->label = MDB_none;
    request->regionLabel = request->countryLabel = 0;
    MDB_place_type city;
    city.kind = MDB_city;
    city.index = request->index;
    if (auto status = MDB_read_place(w, &city))
        return status;
    request->pointReference = city.pointReference;
    request->label = city.label;
    if (auto status = byLanguage ? MDB_resolve_city(w, request->index, &request->pointReference, &request->label,
                                                    &request->regionLabel, &request->countryLabel, 0)
                                 : MDB_resolve_city(w, request->index, nullptr, nullptr, &request->regionLabel,
                                                    &request->countryLabel, city.language))
        return status;
    // A city record in another language may carry neither a label nor a point: there is no point to read then, and
    // the city stays without a label. Likewise a point without POI properties has no label reference to give, and
    // a POI index past the property records leaves the label unknown rather than failing the names of the region and
    // country already found.
    if (request->label == MDB_none && request->pointReference != MDB_none) {
        MDB_point_type point;
        point.id = request->pointReference;
        if (auto status = MDB_get_point_by_id(w, &point, nullptr))
            return status;
        request->label = point.label;
        if (request->label == MDB_none && point.poiReference != MDB_none) {
            const auto status = MDB_read_poi_label_ref(w, point.poiReference, &request->label);
            if (status && status != MDB_not_found)
                return status;
        }
    }
    return MDB_ok;
}

MDB_status_type MDB_read_highway(MDB_work_area_tag_type* w, MDB_highway_type* highway)
{
    highway->label = MDB_none;
    highway->firstEntry = MDB_none;
    highway->entries = 0;
    const auto& table = w->label.highways;
    // Records shorter than the 6 bytes of a highway come from a damaged header: read as they stand, each would take
    // its first entry from the next record. Such a table holds no highway.
    if (highway->index == 0 || highway->index > table.count || table.recordSize < 6)
        return MDB_not_found;
    std::uint8_t bytes[12] = {};
    const bool last = highway->index == table.count;
    const std::uint64_t at = table.offset + std::uint64_t{highway->index - 1} * table.recordSize;
    if (auto status = ReadAt(w->label.file, w->label.base, at, bytes, 6))
        return status;
    if (!last)
        if (auto status = ReadAt(w->label.file, w->label.base, at + table.recordSize, bytes + 6, 6))
            return status;
    highway->label = U24(bytes) & 0x3FFFFF;
    highway->firstEntry = U24(bytes + 3) & 0x3FFFFF;
    const std::uint32_t next = last ? w->label.highwayData.count + 1 : U24(bytes + 9) & 0x3FFFFF;
    // First entries out of order come from a damaged table: their difference would wrap round to some 4 billion
    // entries. Such a highway has none.
    highway->entries = next >= highway->firstEntry ? next - highway->firstEntry : 0;
    return MDB_ok;
}

// Block table

namespace {

constexpr int BlockTableSection = 15; ///< the label header's section at offset 388

} // namespace

MDB_status_type MDB_read_block_starts(std::uint32_t starts[2], std::uint32_t entry, MDB_work_area_tag_type* w)
{
    starts[0] = starts[1] = 0;
    const auto& table = w->label.later[BlockTableSection];
    const bool twoParts = table.flags & 1;
    // Records too short for the starts that the flags announce come from a damaged header: read as they stand,
    // each entry would take its second start from the next entry's first.
    if (entry == 0 || entry > table.count || table.recordSize < (twoParts ? 8 : 4))
        return MDB_error;
    std::uint8_t bytes[8] = {};
    if (auto status = ReadAt(w->label.file, w->label.base, table.offset + std::uint64_t{entry - 1} * table.recordSize,
                             bytes, twoParts ? 8 : 4))
        return status;
    starts[0] = U32(bytes);
    if (twoParts)
        starts[1] = U32(bytes + 4);
    return MDB_ok;
}

MDB_status_type MDB_get_block_range(MDB_work_area_tag_type* w, std::uint32_t block, MDB_block_range_type* range)
{
    *range = MDB_block_range_type{};
    const auto& table = w->label.later[BlockTableSection];
    const std::uint32_t base = w->label.laterWords[BlockTableSection];
    std::uint32_t starts[2] = {}, next[2] = {};
    if (auto status = MDB_read_block_starts(starts, block + 1, w))
        return status;
    std::uint32_t end = w->label.blockTableEnd;
    if (block + 1 < table.count) {
        if (auto status = MDB_read_block_starts(next, block + 2, w))
            return status;
        end = next[0];
    }
    // Starts out of order come from a damaged table: their difference would wrap round to a block of nearly
    // 4 GiB, which its readers would try to allocate. Such a block is empty.
    const auto length = [](std::uint32_t from, std::uint32_t to) { return to >= from ? to - from : 0; };
    range->offset = base + starts[0];
    if (table.flags & 1) {
        range->length = length(starts[0], starts[1]);
        range->secondOffset = base + starts[1];
        range->secondLength = length(starts[1], end);
    } else {
        range->length = length(starts[0], end);
    }
    return MDB_ok;
}

// Postcode records

namespace {

/// The longest record: a flag, two fields of up to 32 bits, 256 entries of seven 6-bit characters, the padding, the
/// position and the whole extent record (a 24-bit value, three prefixed numbers, two signs with their symbols).
constexpr std::uint32_t PostcodeReadLength = (1 + 32 + 32 + 256 * 7 * 6 + 7 + 48 + 24 + 3 * 40 + 2 * (2 + 32) + 7) / 8;

struct PostcodeBits_t {
    MDB_msb_reader_type reader;
    bool Fits(std::uint32_t n) const { return std::uint64_t{reader.bit} + n <= std::uint64_t{reader.length} * 8; }
    bool Read(std::uint32_t n, std::uint32_t& out)
    {
        if (!Fits(n))
            return false;
        out = MDB_read_msb_bits(&reader, n);
        return true;
    }
};

/// One symbol of the code table, read from a window of 32 bits.
bool MDB_read_code_symbol(PostcodeBits_t& bits, const MDB_code_table_type& table, std::uint32_t& out)
{
    MDB_msb_reader_type peek = bits.reader;
    const std::uint32_t window = MDB_read_msb_bits(&peek, 32);
    std::uint8_t length = 0;
    if (MDB_decode_code_symbol(&table, window, &out, &length) != MDB_ok || !bits.Fits(length))
        return false;
    bits.reader.bit += length;
    return true;
}

/// A number whose first byte's low bits say how many further bytes follow.
bool MDB_read_prefixed_number(PostcodeBits_t& bits, std::uint32_t& out)
{
    std::uint32_t first = 0;
    if (!bits.Read(8, first))
        return false;
    const std::uint32_t further = (first & 1) ? 0 : (first & 2) ? 1 : (first & 4) ? 2 : 3;
    const std::uint32_t topBits = further == 0 ? 7 : further == 1 ? 6 : 5;
    out = first >> (8 - topBits);
    for (std::uint32_t i = 0; i < further; ++i) {
        std::uint32_t byte = 0;
        if (!bits.Read(8, byte))
            return false;
        out |= byte << (topBits + 8 * i);
    }
    return true;
}

/// One bit for "signed", then one for the sign: -1, 0 or +1.
bool MDB_read_sign(PostcodeBits_t& bits, std::int32_t& out)
{
    std::uint32_t bit = 0;
    out = 0;
    if (!bits.Read(1, bit))
        return false;
    if (bit) {
        if (!bits.Read(1, bit))
            return false;
        out = bit ? -1 : 1;
    }
    return true;
}

} // namespace

MDB_status_type MDB_decode_postcode_record(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t entry,
                                           scposn_type* position, std::uint32_t* postalCode, std::uint8_t* flag,
                                           void* text, std::uint32_t size, std::uint32_t labelFlags,
                                           MDB_postcode_extent_type* extent)
{
    *postalCode = 0;
    *flag = 0;
    if (extent)
        *extent = MDB_postcode_extent_type{};
    if (text && size)
        std::memset(text, 0, size);
    const auto& section = w->label.later[mdb::layout::PostcodeSection];
    const std::uint32_t flags = section.flags;
    if (offset >= section.length)
        return MDB_error;
    MDB_code_table_type table;
    if (auto status = MDB_load_code_table(w, flags & 7, &table))
        return status;
    std::vector<std::uint8_t> bytes(std::min(section.length - offset, PostcodeReadLength));
    if (auto status = ReadAt(w->label.file, w->label.base, std::uint64_t{section.offset} + offset, bytes.data(),
                             static_cast<std::uint32_t>(bytes.size())))
        return status;
    PostcodeBits_t bits;
    bits.reader = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
    std::uint32_t flagBit = 0, countMinusOne = 0, code = 0;
    if (!bits.Read(1, flagBit) || !MDB_read_code_symbol(bits, table, countMinusOne) || countMinusOne >= 256)
        return MDB_error;
    const std::uint32_t count = countMinusOne + 1;
    const std::uint32_t zips = w->label.zips.count;
    if (zips == 0 || entry >= count)
        return MDB_error;
    if (!bits.Read(std::max<std::uint32_t>(MDB_bit_count(zips - 1), 1), code))
        return MDB_error;
    const std::uint32_t perEntry = (flags >> 3) & 7;
    char characters[8] = {};
    for (std::uint32_t e = 0; e < count; ++e)
        for (std::uint32_t c = 0; c < perEntry; ++c) {
            std::uint32_t six = 0;
            if (!bits.Read(6, six))
                return MDB_error;
            if (e == entry && c < 7)
                MDB_char6(six, &characters[c]);
        }
    const std::uint32_t padding = (8 - bits.reader.bit % 8) % 8;
    std::uint32_t pad = 0, lon = 0, lat = 0;
    // The padding to the byte boundary is zeros; any other bits mean that the entries were misread.
    if (!bits.Read(padding, pad) || pad != 0 || !bits.Read(24, lon) || !bits.Read(24, lat))
        return MDB_error;
    const scposn_type where{static_cast<std::int32_t>(lat << 8), static_cast<std::int32_t>(lon << 8)};
    if (flags & 0x100) {
        MDB_postcode_extent_type read;
        if (!bits.Read(24, read.values[0]))
            return MDB_error;
        if ((flags & 0x200) && !MDB_read_prefixed_number(bits, read.values[1]))
            return MDB_error;
        if ((flags & 0x400) && !MDB_read_prefixed_number(bits, read.values[2]))
            return MDB_error;
        if (flags & 0x3000)
            if (!MDB_read_prefixed_number(bits, read.values[3]))
                return MDB_error;
        if (flags & 0x800) {
            // The deltas are in map units, as the position is: shifted left by 8.
            std::int32_t signs[2] = {};
            std::uint32_t deltas[2] = {};
            for (int i = 0; i < 2; ++i)
                if (!MDB_read_sign(bits, signs[i]) || !MDB_read_code_symbol(bits, table, deltas[i]))
                    return MDB_error;
            read.hasSecond = true;
            read.second = {static_cast<std::int32_t>(static_cast<std::uint32_t>(where.lat) +
                                                     static_cast<std::uint32_t>(signs[1]) * (deltas[1] << 8)),
                           static_cast<std::int32_t>(static_cast<std::uint32_t>(where.lon) +
                                                     static_cast<std::uint32_t>(signs[0]) * (deltas[0] << 8))};
        }
        if (extent)
            *extent = read;
    }
    *flag = static_cast<std::uint8_t>(flagBit);
    *postalCode = code + 1;
    if (position)
        *position = where;
    if (!text || size == 0)
        return MDB_ok;
    std::vector<char> label(std::max<std::uint32_t>(size, 2) + 8);
    std::uint32_t number = *postalCode;
    if (auto status = MDB_get_feature_label(w, &number, MDB_postcode_label, label.data(),
                                            static_cast<std::uint32_t>(label.size()), labelFlags | MDB_label_narrow))
        return status;
    std::string result(label.data());
    result += characters;
    auto* out = static_cast<char*>(text);
    MDB_copy_text(out, result.c_str(), size);
    // The copy leaves a buffer of one byte unterminated: cut to it, the text is empty.
    if (size == 1)
        out[0] = 0;
    if (!(labelFlags & MDB_label_narrow))
        MDB_code_page_to_wide(out, size, w->label.codePage);
    return MDB_ok;
}
