/*
 * Reads optional attributes from the region subfile: counted blocks, packed bit fields, property
 * lists and labels by language. Offsets are relative to w->region.base; ReadCount resolves a
 * length prefix and ReadRgn fetches bytes. MDB_read_reference_list looks up a layout in a table
 * that is kept in w->region once loaded, and MDB_read_property_positions walks the data with it.
 * MDB_open_language_labels must come before MDB_next_language_label, because the list it fills
 * carries the progress from call to call.
 */
#include "mdb/Attributes.h"
#include "mdb/Coded.h"
#include "mdb/Layout.h"

#include "mdb/impl/Bytes.h"
#include "mpl/Callbacks.h"

#include <algorithm>
#include <cstring>

using namespace mdb::impl;

namespace {

constexpr int Areas = 0, Lines = 1, Points = 2;
constexpr int LayoutWord = 3; ///< the word at header offset 49, 77 or 105 of each extended section
constexpr int LaterSection446 = 19;

// The 64-bit offset keeps the sum with length from wrapping for the 32-bit offsets passed in, and
// a base beyond the end of the file leaves 0 bytes to read instead of a negative number.
MDB_status_type ReadRgn(MDB_work_area_tag_type* w, std::uint64_t offset, void* buffer, std::uint32_t length)
{
    if (!w->region.file)
        return MDB_error;
    // The file hooks read what there is and leave the rest of the buffer as zeros; an attribute that the end of the
    // subfile cuts is damage, and fails here rather than giving a value made partly of those zeros.
    if (offset + length > FileSize(w->region.file) - std::min<std::uint64_t>(w->region.base, FileSize(w->region.file)))
        return MDB_error;
    return ReadAt(w->region.file, w->region.base, offset, buffer, length);
}

// Returns the count from the length prefix and the offset just behind that prefix, again relative
// to the base. The count is not compared with the file size here; ReadRgn checks the bytes that
// are then read. The position handed on is signed, hence the limit of 0x7FFFFFFF.
MDB_status_type ReadCount(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t& count, std::uint32_t& after)
{
    const std::uint64_t at = std::uint64_t{w->region.base} + offset;
    if (at > 0x7FFFFFFF || !w->region.file)
        return MDB_error;
    auto position = static_cast<std::int32_t>(at);
    if (auto status = MDB_read_prefixed_at(w->region.file, &position, &count))
        return status;
    after = static_cast<std::uint32_t>(position) - w->region.base;
    return MDB_ok;
}

std::uint32_t Layout(const MDB_work_area_tag_type* w, int kind)
{
    return w->region.extended[kind].words[LayoutWord];
}

/// The 87 codes that field 5 of kind 4 may carry.
bool Accepted(std::uint32_t code)
{
    const std::uint32_t high = code >> 8, low = code & 0xFF;
    // High bytes 0 to 0x0A go with the low bytes 0x35 to 0x37, and 0x0B with 0x35 and 0x37 only.
    // That makes 35 codes; the table adds 52, as its 0x0835 is already among them.
    if (low >= 0x35 && low <= 0x37 && (high <= 0x0A || (high == 0x0B && low != 0x36)))
        return true;
    static constexpr std::uint16_t Others[] = {
        0x050C, 0x060C, 0x070C, 0x0835, 0x0911, 0x0A11, 0x0B11, 0x0C0E, 0x0C0F, 0x0C35, 0x0D0D, 0x0D0E, 0x0D0F, 0x0D14,
        0x0D35, 0x0E0D, 0x0E0E, 0x0E35, 0x0F0D, 0x0F0E, 0x0F35, 0x100D, 0x100E, 0x1035, 0x110D, 0x110E, 0x1135, 0x120D,
        0x120E, 0x1235, 0x130B, 0x130D, 0x130E, 0x1335, 0x1435, 0x150B, 0x150D, 0x1535, 0x160B, 0x160D, 0x1635, 0x170B,
        0x180B, 0x1810, 0x1835, 0x1A0B, 0x1B0B, 0x1B10, 0x1B35, 0x1D0B, 0x1E0B, 0x1E10, 0x1E35};
    return std::find(std::begin(Others), std::end(Others), code) != std::end(Others);
}

} // namespace

// Fills *value only while it holds MDB_no_offset, so an earlier value wins. The byte comes from
// the block that MDB_read_rgn_block delimits; an empty block falls back to the first word of the
// points section. A failed read leaves *value unset.
MDB_status_type MDB_read_rgn_byte_opt(MDB_work_area_tag_type* w, std::uint32_t start, std::uint32_t end,
                                      std::uint32_t* value)
{
    if (*value != MDB_no_offset)
        return MDB_ok;
    if (start != MDB_no_offset && start < end) {
        std::uint8_t byte = 0;
        if (auto status = ReadRgn(w, start, &byte, 1))
            return status;
        *value = byte;
        return MDB_ok;
    }
    *value = w->region.extended[Points].words[0];
    return MDB_ok;
}

// Returns the half-open range behind the length prefix. An absent or empty block, or a failed
// read, gives MDB_no_offset and 0, which MDB_read_rgn_byte_opt takes as nothing to read.
MDB_status_type MDB_read_rgn_block(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t* start,
                                   std::uint32_t* end)
{
    *start = MDB_no_offset;
    *end = 0;
    if (offset == MDB_no_offset)
        return MDB_ok;
    std::uint32_t count = 0, after = 0;
    if (auto status = ReadCount(w, offset, count, after))
        return status;
    if (count == 0)
        return MDB_ok;
    *start = after;
    *end = after + count;
    return MDB_ok;
}

// Offset 0 counts as absent too, and the two low bits of the lines layout must be exactly 1. Of
// the 16 bits, 6 to 9 give high and 0 to 5 give low, so 0x01C5 gives 7 and 5; the top six are
// ignored.
MDB_status_type MDB_read_line_attr_pair(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t* high,
                                        std::uint32_t* low)
{
    if (offset == 0 || offset == MDB_no_offset || (Layout(w, Lines) & 3) != 1)
        return MDB_error;
    std::uint8_t bytes[2] = {};
    if (auto status = ReadRgn(w, offset, bytes, 2))
        return status;
    const std::uint32_t v = U16(bytes);
    *high = v >> 6 & 0xF;
    *low = v & 0x3F;
    return MDB_ok;
}

// Accepts each non-zero value of the two low layout bits, where the line pair needs 1. The outputs
// do not follow the bit order: 0x0DC5 gives first 3 from the top six bits, second 5 from the
// lowest six and third 7 from the four between.
MDB_status_type MDB_read_area_attr_triple(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t* first,
                                          std::uint32_t* second, std::uint32_t* third)
{
    if (offset == 0 || offset == MDB_no_offset || (Layout(w, Areas) & 3) == 0)
        return MDB_error;
    std::uint8_t bytes[2] = {};
    if (auto status = ReadRgn(w, offset, bytes, 2))
        return status;
    const std::uint32_t v = U16(bytes);
    *first = v >> 10;
    *second = v & 0x3F;
    *third = v >> 6 & 0xF;
    return MDB_ok;
}

// An absent record is no error and leaves the slots at 0. They are filled only after the last read
// has succeeded, so a failure leaves them at 0 too.
MDB_status_type MDB_read_attr_record(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t slots[5])
{
    std::fill(slots, slots + 5, 0);
    if (offset == MDB_no_offset)
        return MDB_ok;
    std::uint32_t count = 0, after = 0;
    if (auto status = ReadCount(w, offset, count, after))
        return status;
    // A count too small for the flags word, or for the fields that the word announces, belongs to a damaged
    // record: its fields would be read from whatever follows it.
    if (count < 4)
        return MDB_error;
    std::uint8_t bytes[16] = {};
    if (auto status = ReadRgn(w, after, bytes, 4))
        return status;
    const std::uint32_t flags = U32(bytes);
    // Each field takes 0 to 3 bytes, so total is at most 12 and fits behind the flags in the
    // buffer. Flags of 0x14 give widths 2, 1, 0 and 0: the count must be at least 7, slots[1]
    // takes two bytes and slots[2] the next one.
    const std::uint32_t widths[4] = {flags >> 1 & 3, flags >> 4 & 3, flags >> 7 & 3, flags >> 10 & 3};
    const std::uint32_t total = widths[0] + widths[1] + widths[2] + widths[3];
    if (4 + total > count)
        return MDB_error;
    if (total)
        if (auto status = ReadRgn(w, after + 4, bytes + 4, total))
            return status;
    slots[0] = flags;
    std::uint32_t at = 4;
    for (int i = 0; i < 4; ++i) {
        for (std::uint32_t b = 0; b < widths[i]; ++b)
            slots[1 + i] |= std::uint32_t{bytes[at + b]} << (8 * b);
        at += widths[i];
    }
    return MDB_ok;
}

// Bits 3 and 4 of the leading flags byte hold the width of the value less one: 0x10 means 3 bytes
// and needs a count of at least 4. An absent offset succeeds with zeros, but a block that is
// present and empty is an error.
MDB_status_type MDB_read_attr_value(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint8_t* flags,
                                    std::uint32_t* value)
{
    *flags = 0;
    *value = 0;
    if (offset == MDB_no_offset)
        return MDB_ok;
    std::uint32_t count = 0, after = 0;
    if (auto status = ReadCount(w, offset, count, after))
        return status;
    if (count == 0)
        return MDB_error;
    std::uint8_t bytes[5] = {};
    if (auto status = ReadRgn(w, after, bytes, 1))
        return status;
    const std::uint32_t width = (bytes[0] >> 3 & 3) + 1;
    // As for the records above: a value that its count does not hold is not read from beyond it.
    if (1 + width > count)
        return MDB_error;
    if (auto status = ReadRgn(w, after + 1, bytes + 1, width))
        return status;
    *flags = bytes[0];
    for (std::uint32_t b = 0; b < width; ++b)
        *value |= std::uint32_t{bytes[1 + b]} << (8 * b);
    return MDB_ok;
}

MDB_status_type MDB_read_point_attr(MDB_work_area_tag_type* w, std::uint32_t offset, std::uint32_t* value)
{
    const std::uint32_t layout = Layout(w, Points);
    if (layout & 0x80)
        return MDB_error;
    // Bit 7 was refused above, so the width is 1 byte, or 2 when 0x40 is set.
    const std::uint32_t width = (layout >> 6 & 3) + 1;
    std::uint8_t bytes[4] = {};
    if (auto status = ReadRgn(w, offset, bytes, width))
        return status;
    *value = 0;
    for (std::uint32_t b = 0; b < width; ++b)
        *value |= std::uint32_t{bytes[b]} << (8 * b);
    return MDB_ok;
}

// Walks the fields announced by layout and notes where their data begins. *position moves past
// each field in turn, so on success it stands behind the list, and on failure no further than the
// item that failed. record may be null, which just skips the list; otherwise its kind must be set
// beforehand, because it chooses the slots.
MDB_status_type MDB_read_property_positions(MDB_work_area_tag_type* w, const MDB_property_layout_type* layout,
                                            std::uint32_t* position, MDB_property_record_type* record)
{
    // Only these five are reset; a, b, c, code and v keep the caller's values unless a field sets
    // them.
    if (record) {
        record->d = record->e = record->f = record->g = record->h = MDB_no_offset;
    }
    std::uint32_t presence = 0xFFFFFFFF;
    if (layout->mask >> 29 & 1) {
        std::uint8_t bytes[4] = {};
        if (auto status = ReadRgn(w, *position, bytes, 1))
            return status;
        // The lowest set bit among the first three gives the length of the presence prefix;
        // shifting the marker out leaves 7, 14, 21 or 29 bits. The byte 0x0B has bit 0 set, so it
        // stands alone and gives 5: the first and third fields of the mask are present.
        const std::uint32_t width = (bytes[0] & 1) ? 1 : (bytes[0] & 2) ? 2 : (bytes[0] & 4) ? 3 : 4;
        if (width > 1)
            if (auto status = ReadRgn(w, *position + 1, bytes + 1, width - 1))
                return status;
        const std::uint32_t v = U32(bytes);
        presence = width == 1   ? bytes[0] >> 1
                   : width == 2 ? U16(bytes) >> 2
                   : width == 3 ? (std::uint32_t{bytes[2]} << 13) | (U16(bytes) >> 3)
                                : v >> 3;
        *position += width;
    }
    const std::uint32_t extraLength = w->label.later[LaterSection446].length;
    std::uint32_t ordinal = 0;
    for (std::uint32_t field = 0; field < 29; ++field) {
        if (!(layout->mask >> field & 1))
            continue;
        // Size codes and presence bits are numbered by the rank among the mask's fields, not by
        // field: with mask bits 0, 2 and 5 set, field 5 has ordinal 2. An absent field takes no
        // bytes but still uses up its ordinal, so the increment must stay ahead of the skip.
        const std::uint32_t code = ordinal < 32 ? layout->sizes[ordinal / 16] >> (2 * (ordinal % 16)) & 3 : 0;
        const bool present = presence >> ordinal & 1;
        ++ordinal;
        if (!present)
            continue;
        const std::uint32_t at = *position;
        std::uint32_t dataAt = at;
        std::uint32_t size = code + 1;
        // Codes 0 to 2 mean 1 to 3 bytes in place, code 3 a counted block. There dataAt skips the
        // prefix while size includes it: a one-byte prefix at 100 that counts 20 gives 101 and 21.
        if (code == 3) {
            std::uint32_t count = 0, after = 0;
            if (auto status = ReadCount(w, at, count, after))
                return status;
            dataAt = after;
            size = after - at + count;
        }
        if (record) {
            std::uint32_t* slot = nullptr;
            const std::uint8_t kind = record->kind;
            // One field number can land in different slots for different kinds. Slots receive
            // offsets, not data; only field 5 of kind 4 and field 6 of kind 0 are read on the
            // spot. A field without a slot is stepped over.
            switch (field) {
            case 0:
                slot = kind == 4 ? &record->d : &record->a;
                break;
            case 1:
                slot = &record->e;
                break;
            case 2:
                slot = kind == 0 ? &record->b : kind == 2 ? &record->d : &record->a;
                break;
            case 3:
                slot = kind == 0 ? &record->d : &record->b;
                break;
            case 4:
                slot = kind == 0 ? &record->c : kind == 2 ? &record->f : nullptr;
                break;
            case 5:
                if (kind == 0)
                    slot = &record->f;
                else if (kind == 4 && code == 1) {
                    std::uint8_t bytes[2] = {};
                    if (auto status = ReadRgn(w, dataAt, bytes, 2))
                        return status;
                    record->code = Accepted(U16(bytes)) ? static_cast<std::uint16_t>(U16(bytes)) : 0;
                }
                break;
            case 6:
                if (kind == 0) {
                    // For code 3 the width is the number of bytes that the section's length needs,
                    // not the block's own count: a length of 0x1234 gives 2. The step to the next
                    // field still follows the count.
                    const std::uint32_t width = code < 3                  ? code + 1
                                                : extraLength == 0        ? 0
                                                : extraLength < 0x100     ? 1
                                                : extraLength < 0x10000   ? 2
                                                : extraLength < 0x1000000 ? 3
                                                                          : 4;
                    // With no bytes to take (an empty section at offset 446) nothing is stored: the value stays the
                    // caller's.
                    if (width) {
                        std::uint8_t bytes[4] = {};
                        if (auto status = ReadRgn(w, dataAt, bytes, width))
                            return status;
                        record->v = 0;
                        for (std::uint32_t b = 0; b < width; ++b)
                            record->v |= std::uint32_t{bytes[b]} << (8 * b);
                    }
                } else if (kind == 4) {
                    slot = &record->f;
                }
                break;
            case 7:
                slot = kind == 0 ? &record->h : kind == 4 ? &record->c : nullptr;
                break;
            case 8:
                slot = kind == 4 ? &record->g : nullptr;
                break;
            case 9:
                slot = kind == 4 ? &record->h : nullptr;
                break;
            default:
                break;
            }
            if (slot)
                *slot = dataAt;
        }
        *position = at + size;
    }
    return MDB_ok;
}

// A missing or empty list is no error and leaves just the default label set. The header byte holds
// that label's language in its low six bits, and 0x40 announces entries: 0x45 gives language 5 and
// a first entry at after + 1.
MDB_status_type MDB_open_language_labels(MDB_work_area_tag_type* w, std::uint32_t listOffset,
                                         std::uint32_t defaultLabel, MDB_language_list_type* list)
{
    *list = MDB_language_list_type{};
    list->defaultLabel = defaultLabel;
    if (listOffset == MDB_no_offset)
        return MDB_ok;
    std::uint32_t count = 0, after = 0;
    if (auto status = ReadCount(w, listOffset, count, after))
        return status;
    if (count == 0)
        return MDB_ok;
    list->end = after + count;
    std::uint8_t header = 0;
    if (auto status = ReadRgn(w, after, &header, 1))
        return status;
    list->firstLanguage = header & 0x3F;
    if (header & 0x40)
        list->next = after + 1;
    return MDB_ok;
}

// Delivers up to capacity labels and keeps its place in list, so repeated calls go through them
// all, the default label first and once. MDB_not_found means that this call delivered nothing,
// which for a capacity above 0 is the end of the list.
MDB_status_type MDB_next_language_label(MDB_work_area_tag_type* w, MDB_language_list_type* list,
                                        MDB_language_label_type* entries, std::uint32_t capacity, std::uint32_t* count)
{
    if (!list || !entries || !count)
        return MDB_error;
    *count = 0;
    for (std::uint32_t i = 0; i < capacity; ++i)
        entries[i] = MDB_language_label_type{};
    if (!list->defaultGiven && *count < capacity) {
        list->defaultGiven = true;
        entries[(*count)++] = {list->firstLanguage, 0, list->defaultLabel, 0};
    }
    // An entry is read only when all four of its bytes lie inside the list: one that its count cuts would take its
    // label from the bytes behind the list.
    while (*count < capacity && list->next != MDB_no_offset && list->next + 4 <= list->end) {
        std::uint8_t bytes[4] = {};
        if (auto status = ReadRgn(w, list->next, bytes, 4))
            return status;
        // Bits 0 to 21 hold the label, bits 24 to 29 the language, and bit 31 marks the last
        // entry: 0x85000123 is label 0x123 in language 5, with nothing after it.
        const std::uint32_t v = U32(bytes);
        entries[(*count)++] = {static_cast<std::uint8_t>(v >> 24 & 0x3F), static_cast<std::uint8_t>(v >> 22 & 3),
                               v & 0x3FFFFF, static_cast<std::uint8_t>((v >> 30 & 1) ? 0xFF : 0)};
        list->next = (v >> 31) ? MDB_no_offset : list->next + 4;
    }
    return *count ? MDB_ok : MDB_not_found;
}

// A language that is not found still returns MDB_ok, with the default label and index 0, so the
// status alone does not tell a match from the fallback. The default label counts as index 0 and
// the first listed entry as 1. Both outputs may be null.
MDB_status_type MDB_find_label_in_language(MDB_work_area_tag_type* w, std::uint32_t listOffset,
                                           std::uint32_t defaultLabel, std::uint8_t language, std::uint32_t* label,
                                           std::uint32_t* index)
{
    if (label)
        *label = defaultLabel;
    if (index)
        *index = 0;
    MDB_language_list_type list;
    if (auto status = MDB_open_language_labels(w, listOffset, defaultLabel, &list))
        return status;
    MDB_language_label_type entry;
    std::uint32_t got = 0;
    // Each entry moves the list on by four bytes, so the walk ends at the list's end.
    for (std::uint32_t i = 0;; ++i) {
        const auto status = MDB_next_language_label(w, &list, &entry, 1, &got);
        if (status == MDB_not_found)
            return MDB_ok;
        if (status != MDB_ok)
            return status;
        if (entry.language == language && entry.kind <= 1) {
            if (label)
                *label = entry.label;
            if (index)
                *index = i;
            return MDB_ok;
        }
    }
}

MDB_status_type MDB_find_label_for_language(MDB_work_area_tag_type* w, std::uint32_t listOffset,
                                            std::uint32_t defaultLabel, std::uint32_t* label, std::uint32_t* index)
{
    return MDB_find_label_in_language(w, listOffset, defaultLabel, mpl::MdbGetLanguage(), label, index);
}

MDB_status_type MDB_find_property_layout(MDB_work_area_tag_type* w, std::uint32_t kind, std::uint32_t type,
                                         MDB_property_layout_type* layout)
{
    auto& region = w->region;
    if (!region.propertyLayoutsRead) {
        // A record that is not found also counts as read, so later calls do not look for it again.
        // Other errors leave propertyLayoutsRead false, and the next call tries the load once
        // more.
        const auto status = MDB_load_table_record(mdb::layout::PropertyLayoutRecord, w, &region.propertyLayouts);
        if (status != MDB_ok && status != MDB_not_found)
            return status;
        // The record's own count comes first.
        const std::uint8_t* bytes = region.propertyLayouts.data();
        const std::size_t size = region.propertyLayouts.size();
        // The count's length follows the same marker bits as the presence prefix. Erasing it puts
        // the first entry at index 0, and min keeps the erase inside a record shorter than its
        // count.
        const std::size_t width = size == 0 ? 0 : (bytes[0] & 1) ? 1 : (bytes[0] & 2) ? 2 : (bytes[0] & 4) ? 3 : 4;
        region.propertyLayouts.erase(region.propertyLayouts.begin(),
                                     region.propertyLayouts.begin() +
                                         static_cast<std::ptrdiff_t>(std::min(width, size)));
        region.propertyLayoutsRead = true;
    }
    const auto& entries = region.propertyLayouts;
    constexpr std::size_t entry = mdb::layout::PropertyLayoutEntry;
    // The kind and type bytes come first in an entry, then the mask and the two size words. The
    // first match wins, a tail shorter than one entry is ignored, and layout is written only on a
    // match.
    for (std::size_t at = 0; at + entry <= entries.size(); at += entry)
        if (entries[at] == kind && entries[at + 1] == type) {
            layout->mask = U32(entries.data() + at + 2);
            layout->sizes[0] = U32(entries.data() + at + 6);
            layout->sizes[1] = U32(entries.data() + at + 10);
            return MDB_ok;
        }
    return MDB_not_found;
}

MDB_status_type MDB_read_reference_list(MDB_work_area_tag_type* w, std::uint32_t kind, std::uint32_t type,
                                        std::uint32_t* position, MDB_property_record_type* record)
{
    MDB_property_layout_type layout;
    const auto status = MDB_find_property_layout(w, kind, type, &layout);
    // Without a layout the extent of the data is unknown and *position cannot be moved past it, so
    // here a missing layout is an error and not an empty result.
    if (status == MDB_not_found)
        return MDB_error;
    if (status)
        return status;
    return MDB_read_property_positions(w, &layout, position, record);
}
