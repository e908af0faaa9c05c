/*
 * Walks two kinds of packed list in the region subfile, one element a call. The first function of
 * each walk clears and fills a cursor, which the matching next function then moves on, so the
 * first must be called before the next. A sector lies between two neighbouring entries, so the
 * cursor carries the bearing, colour and extra byte of the entry last read into the following
 * call. Value pairs come from two run-length lists stored back to back, each read at its own
 * position.
 */
#include "mdb/Lights.h"

#include "mdb/impl/Bytes.h"

using namespace mdb::impl;

namespace {

constexpr std::uint16_t FullCircle = 3600;

MDB_status_type Byte(MDB_work_area_tag_type* w, std::uint32_t& position, std::uint8_t& out)
{
    const auto status = ReadAt(w->region.file, w->region.base, position, &out, 1);
    ++position;
    return status;
}

} // namespace

// An entry takes two bytes, or three when its colour is not 0, and the position must pass the
// extra byte too or the next entry would be read out of step. The word 0x9384 is bearing 0x384 =
// 900 (90 degrees), colour 1 and, by bit 15, the last entry; an extra byte follows it.
MDB_status_type MDB_read_sector_entry(MDB_work_area_tag_type* w, std::uint32_t* position, MDB_sector_entry_type* entry)
{
    std::uint8_t bytes[2] = {};
    if (auto status = ReadAt(w->region.file, w->region.base, *position, bytes, 2))
        return status;
    *position += 2;
    const std::uint32_t value = U16(bytes);
    entry->bearing = static_cast<std::uint16_t>(value & 0xFFF);
    entry->colour = static_cast<std::uint8_t>(value >> 12 & 7);
    entry->last = value & 0x8000;
    entry->extra = 0;
    if (entry->colour != 0)
        return Byte(w, *position, entry->extra);
    return MDB_ok;
}

MDB_status_type MDB_first_light_sector(MDB_work_area_tag_type* w, const MDB_object_attributes_type* light,
                                       MDB_light_sctr_sws_type* cursor, MDB_light_sctr_type* sector)
{
    *cursor = MDB_light_sctr_sws_type{};
    if (light->attributeClass != 7)
        return MDB_not_found;
    cursor->colourTable = light->colourTable;
    // The single sector takes code L as its colour unless there is a colour table, whose first low
    // nibble then replaces it. Setting `done` makes the next call answer not found.
    if (light->sectorList == 0) {
        *sector = {0, FullCircle, light->codeL, light->codeM};
        if (light->colourTable) {
            std::uint32_t at = light->colourTable;
            std::uint8_t colours = 0;
            if (auto status = Byte(w, at, colours))
                return status;
            sector->colour = colours & 0x0F;
        }
        cursor->done = true;
        return MDB_ok;
    }
    cursor->position = light->sectorList;
    MDB_sector_entry_type entry;
    if (auto status = MDB_read_sector_entry(w, &cursor->position, &entry))
        return status;
    // One entry only opens a sector, so the call below reads the second entry to find where it
    // ends. `firstBearing` keeps its value from here on, for the closing sector.
    cursor->firstBearing = cursor->previousBearing = cursor->startBearing = entry.bearing;
    cursor->colour = entry.colour;
    cursor->extra = entry.extra;
    cursor->lastRead = entry.last;
    return MDB_next_light_sector(w, cursor, sector);
}

MDB_status_type MDB_next_light_sector(MDB_work_area_tag_type* w, MDB_light_sctr_sws_type* cursor,
                                      MDB_light_sctr_type* sector)
{
    if (cursor->done)
        return MDB_not_found;
    std::uint8_t colour = cursor->colour;
    // The table packs two colours a byte, low nibble first, indexed by the sectors returned so
    // far: with `returned` at 5, the colour is the high nibble of byte 2. The extra byte still
    // comes from the entry.
    if (cursor->colourTable) {
        std::uint32_t at = cursor->colourTable + cursor->returned / 2;
        std::uint8_t colours = 0;
        if (auto status = Byte(w, at, colours))
            return status;
        colour = (cursor->returned & 1) ? colours >> 4 : colours & 0x0F;
    }
    if (cursor->lastRead) {
        // The closing sector runs back round to the first bearing.
        *sector = {cursor->previousBearing, cursor->firstBearing, colour, cursor->extra};
        cursor->done = true;
        ++cursor->returned;
        return MDB_ok;
    }
    MDB_sector_entry_type entry;
    if (auto status = MDB_read_sector_entry(w, &cursor->position, &entry))
        return status;
    // An entry that repeats the previous bearing yields another sector over the same arc, with its
    // own colour. Bearings 100, 200, 200, 300 give 100-200, 100-200 again, then 200-300.
    if (entry.bearing != cursor->previousBearing)
        cursor->startBearing = cursor->previousBearing;
    *sector = {cursor->startBearing, entry.bearing, colour, cursor->extra};
    cursor->previousBearing = entry.bearing;
    cursor->colour = entry.colour;
    cursor->extra = entry.extra;
    cursor->lastRead = entry.last;
    ++cursor->returned;
    return MDB_ok;
}

MDB_status_type MDB_next_list_value(MDB_work_area_tag_type* w, std::uint32_t* position, std::uint8_t* repeat,
                                    std::uint8_t* last, std::uint16_t* value)
{
    // The top two bits of an item are its count minus 1 and the low six its value: 0x85 is 5,
    // three times. A low part of 63 adds the low seven bits of a second byte: 0xFF, 0x0A is 73,
    // four times. The highest value, 63 + 127 = 190, still fits the byte kept for repeats.
    if (*repeat == 0) {
        if (auto status = Byte(w, *position, *last))
            return status;
        *repeat = static_cast<std::uint8_t>((*last >> 6) + 1);
        if ((*last & 0x3F) == 0x3F) {
            std::uint8_t high = 0;
            if (auto status = Byte(w, *position, high))
                return status;
            *value = static_cast<std::uint16_t>(63 + (high & 0x7F));
        } else {
            *value = *last & 0x3F;
        }
        // Keep the decoded value for the repeats: a long item's second byte is not read again.
        *last = static_cast<std::uint8_t>(*value);
    }
    *value = *last;
    --*repeat;
    return MDB_ok;
}

MDB_status_type MDB_first_value_pair(MDB_work_area_tag_type* w, const MDB_object_attributes_type* record,
                                     MDB_value_pairs_type* cursor, std::uint16_t pair[2])
{
    *cursor = MDB_value_pairs_type{};
    if ((record->attributeClass != 7 && record->attributeClass != 8) || record->pairList == 0 || record->count == 0)
        return MDB_not_found;
    cursor->positions[0] = cursor->positions[1] = record->pairList;
    // Nothing stores where the second list starts, so the second position is walked through all
    // values of the first.
    for (std::uint32_t i = 0; i < record->count; ++i) {
        std::uint16_t skipped = 0;
        if (auto status =
                MDB_next_list_value(w, &cursor->positions[1], &cursor->repeats[1], &cursor->last[1], &skipped))
            return status;
    }
    // Drops repeats left over from the first list's final item, so that the second list begins
    // with a fresh item.
    cursor->repeats[1] = 0;
    cursor->last[1] = 0;
    cursor->left = record->count;
    return MDB_next_value_pair(w, cursor, pair);
}

MDB_status_type MDB_next_value_pair(MDB_work_area_tag_type* w, MDB_value_pairs_type* cursor, std::uint16_t pair[2])
{
    if (cursor->left == 0)
        return MDB_not_found;
    for (int i = 0; i < 2; ++i)
        if (auto status =
                MDB_next_list_value(w, &cursor->positions[i], &cursor->repeats[i], &cursor->last[i], &pair[i]))
            return status;
    --cursor->left;
    return MDB_ok;
}
