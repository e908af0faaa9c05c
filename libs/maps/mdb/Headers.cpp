#include "mdb/WorkArea.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t TreReadLength = 207;
constexpr std::uint32_t RgnReadLength = 125;
constexpr std::uint32_t LblReadLength = 498;
constexpr std::uint32_t NetReadLength = 100;
constexpr std::uint32_t NodReadLength = 128;
constexpr std::uint32_t NodTrailingAt = 127;
constexpr std::uint32_t NodTrailingBytes = 14;
constexpr std::uint32_t LevelRecordSize = 4;

bool MagicIs(const std::uint8_t* header, const char* kind)
{
    return std::memcmp(header + 2, "VELMOR ", 7) == 0 && std::memcmp(header + 9, kind, 3) == 0;
}

/// A 14-byte section descriptor: offset, length, record size, flags.
MDB_section_type Section(const std::uint8_t* p)
{
    MDB_section_type section;
    section.offset = U32(p);
    section.length = U32(p + 4);
    section.recordSize = static_cast<std::uint16_t>(U16(p + 8));
    section.flags = U32(p + 10);
    section.count = section.recordSize ? section.length / section.recordSize : 0;
    return section;
}

} // namespace

std::uint32_t MDB_map_id_from_name(const char* mapName, const std::uint8_t date[5])
{
    const std::uint32_t month = date[0], day = date[1], hour = date[2], minute = date[3];
    const char* colon = std::strchr(mapName, ':');
    const char* digits = colon ? colon + 1 : mapName;
    if (colon && *digits == 'I')
        ++digits;
    bool hex = true;
    bool decimal = true;
    for (const char* c = digits; *c; ++c) {
        hex &= std::isxdigit(static_cast<unsigned char>(*c)) != 0;
        decimal &= std::isdigit(static_cast<unsigned char>(*c)) != 0;
    }
    // Digits after a colon convert even when there are none ("X:" is number 0); only a name that holds nothing
    // at all to convert takes the date rule.
    if (hex && (*digits || digits != mapName)) {
        std::uint64_t value = 0;
        for (const char* c = digits; *c; ++c) {
            const unsigned char ch = static_cast<unsigned char>(*c);
            const std::uint32_t v = std::isdigit(ch) ? ch - '0' : (std::toupper(ch) - 'A' + 10);
            value = (value * (decimal ? 10 : 16) + v) & 0xFFFFFFFF;
        }
        return static_cast<std::uint32_t>((value & 0x3FFFF) + ((month & 3) << 18));
    }
    std::uint32_t minutes = ((((month - 1) * 31 + day - 1) * 24 + hour) * 60 + minute) & 0xFFFF;
    return minutes == 0 ? 0xFFFF : minutes;
}

bool MDB_is_special_tre(const std::uint8_t* header)
{
    return U16(header + 14) == 2001 && header[16] == 2 && header[17] == 2 && U16(header + 69) == 0x000B &&
           U32(header + 116) != 0x206EFE;
}

MDB_status_type MDB_open_tre(MDB_work_area_tag_type* workArea, std::uint32_t* mapId, std::uint8_t* headerFlags)
{
    auto& tree = workArea->tree;
    if (headerFlags)
        *headerFlags = 0;
    if (auto status = MDB_open_gmp(&tree.file, workArea->mapName, ".TRE", workArea->database, &tree.base))
        return status;
    // A file shorter than the bytes fetched leaves the rest of the buffer as it was: zero.
    std::uint8_t h[TreReadLength] = {};
    if (auto status = ReadAt(tree.file, tree.base, 0, h, TreReadLength))
        return status;
    // The header length is a signed word; one past 0x7FFF is negative.
    const std::int32_t signedLength = S16(h);
    const std::uint32_t version = U16(h + 12) & 0x7FFF;
    // A header too short to say where the levels and subdivisions lie would take them from the bytes after it: such
    // a subfile is refused, and so is one whose length is negative.
    if (!MagicIs(h, "TRE") || (version != 1 && version != 2) || signedLength < 45)
        return MDB_error;
    const auto length = static_cast<std::uint32_t>(signedLength);
    tree.headerLength = static_cast<std::uint16_t>(length);
    tree.creationYear = static_cast<std::uint16_t>(U16(h + 14));
    tree.creationMonth = h[16];

    // Levels: one to nine, numbered 0 to 8, each number once, with 1 to 32 bits; anything else is a damaged file
    // (a number given twice would number the subdivisions of one level twice, and a shift of 0 or more than 32
    // bits places no coordinate). The section holds as many levels as whole records fit in its length.
    const std::uint32_t levelOffset = U32(h + 33);
    const std::uint32_t levelLength = U32(h + 37) / LevelRecordSize * LevelRecordSize;
    if (levelLength == 0 || levelLength / LevelRecordSize > MDB_level_count)
        return MDB_error;
    std::uint8_t levels[MDB_level_count * LevelRecordSize];
    if (auto status = ReadAt(tree.file, tree.base, levelOffset, levels, levelLength))
        return status;

    auto& bounds = workArea->bounds;
    bounds = {Coordinate24(h + 21), Coordinate24(h + 24), Coordinate24(h + 27), Coordinate24(h + 30)};
    if (bounds.west == bounds.east)
        bounds.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(bounds.east) - 1);
    *mapId = length > 116 ? U32(h + 116) & 0x0FFFFFFF : MDB_map_id_from_name(workArea->mapName, h + 16);

    std::fill(std::begin(tree.firstSubdivision), std::end(tree.firstSubdivision), 0);
    std::fill(std::begin(tree.levelSubdivisions), std::end(tree.levelSubdivisions), 0);
    tree.lowestLevel = 8;
    tree.highestLevel = 0;
    tree.levelMask = 0xFFFF;
    std::uint32_t total = 0;
    std::uint16_t seen = 0;
    for (std::uint32_t i = 0; i < levelLength / LevelRecordSize; ++i) {
        const std::uint8_t* record = levels + i * LevelRecordSize;
        const std::uint8_t number = record[0] & 0x7F;
        const std::uint8_t bits = record[1];
        const std::uint32_t count = U16(record + 2);
        if (number >= MDB_level_count || bits < 1 || bits > 32 || (seen >> number & 1))
            return MDB_error;
        seen = static_cast<std::uint16_t>(seen | 1u << number);
        total += count;
        tree.levelSubdivisions[number] = static_cast<std::uint16_t>(count);
        tree.resolutionBits[number] = bits;
        tree.displayBits[number] = bits;
        if (!(record[0] & 0x80))
            tree.levelMask = static_cast<std::uint16_t>(tree.levelMask & ~(1u << number));
        tree.lowestLevel = std::min(tree.lowestLevel, number);
        tree.highestLevel = std::max(tree.highestLevel, number);
    }
    // Subdivisions are numbered in 16 bits: a tree with more could not name them all.
    if (total > 0xFFFF)
        return MDB_error;
    tree.subdivisionCount = static_cast<std::uint16_t>(total);
    std::uint32_t next = 1;
    for (int level = MDB_level_count - 1; level >= 0; --level)
        if (tree.levelSubdivisions[level]) {
            tree.firstSubdivision[level] = static_cast<std::uint16_t>(next);
            next += tree.levelSubdivisions[level];
        }
    tree.subdivisionOffset = U32(h + 41);

    if (length > 63) {
        tree.flags = U32(h + 63);
        tree.priority = static_cast<std::uint16_t>(((tree.flags >> 18) & 0xFF) + ((tree.flags >> 26 & 1) ? 64 : 0));
        tree.priorityClass = static_cast<std::uint8_t>((tree.flags >> 13) & 0x1F);
    }
    const auto overview = [&](MDB_overview_index index, std::uint32_t at, std::uint32_t byteIndex) {
        auto& table = tree.overviews[index];
        table.offset = U32(h + at);
        table.recordSize = static_cast<std::uint16_t>(U16(h + at + 8));
        // A record size of 0 comes from a damaged header and holds no records, rather than dividing by zero.
        table.count = table.recordSize ? U32(h + at + 4) / table.recordSize : 0;
        tree.overviewBytes[byteIndex] = h[at + 10] & 0x3F;
    };
    if (length > 74)
        overview(MDB_lines, 74, 0);
    if (length > 88)
        overview(MDB_areas, 88, 1);
    if (length > 112)
        overview(MDB_points, 102, 2);

    if (tree.creationYear >= 2001 && length > 134) {
        auto& extended = tree.extended;
        extended.offset = U32(h + 124);
        extended.recordSize = static_cast<std::uint16_t>(U16(h + 132));
        // The table covers the last subdivisions. One without records wraps its count to 0xFFFFFFFF, which puts
        // the first covered number beyond the last subdivision: it covers none. A record size of 0 leaves the count
        // at 0, and the first covered number one past the last subdivision, so that it covers none either.
        if (extended.recordSize)
            extended.recordsMinusOne = U32(h + 128) / extended.recordSize - 1;
        extended.firstCovered = total - extended.recordsMinusOne + 1;
        extended.flags = U32(h + 134);
        if (length > 148) {
            const std::uint32_t offset = U32(h + 138);
            const std::uint16_t size = static_cast<std::uint16_t>(U16(h + 146));
            std::uint64_t at = offset;
            // As with the classic tables, a record size of 0 holds no records. An empty table keeps offset 0, which
            // the type lists read as a missing one; for an extended table that lists nothing all the same.
            const MDB_overview_index kinds[3] = {MDB_ext_lines, MDB_ext_areas, MDB_ext_points};
            for (int k = 0; k < 3; ++k) {
                auto& table = tree.overviews[kinds[k]];
                table.count = size ? U16(h + 148 + 2 * k) & 0xFFF : 0;
                table.recordSize = size;
                table.offset = table.count ? static_cast<std::uint32_t>(at) : 0;
                at += std::uint64_t{table.count} * size;
            }
        }
    }
    if (length > 206)
        tree.byte206 = h[206];
    if (length > 198) {
        const std::uint32_t offset = U32(h + 188);
        const std::uint16_t size = static_cast<std::uint16_t>(U16(h + 196));
        // A record size of 0 comes from a damaged header and holds no records, rather than dividing by zero.
        if (size) {
            const std::uint32_t count =
                std::min<std::uint32_t>(U32(h + 192) / size, tree.highestLevel - tree.lowestLevel + 1u);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint8_t bits = 0;
                if (auto status = ReadAt(tree.file, tree.base, offset + std::uint64_t{i} * size, &bits, 1))
                    return status;
                // No level has more than 32 bits, as the level records are checked above: a byte past 32 is
                // damage and leaves the level its resolution bits.
                if (bits && bits <= 32)
                    tree.displayBits[tree.lowestLevel + i] = bits;
            }
        }
    }
    if (MDB_is_special_tre(h)) {
        tree.priority = 71;
        tree.priorityClass = 6;
    }
    return MDB_ok;
}

MDB_status_type MDB_open_rgn(MDB_work_area_tag_type* workArea)
{
    auto& region = workArea->region;
    region.propertyLayouts.clear();
    region.propertyLayoutsRead = false;
    if (auto status = MDB_open_gmp(&region.file, workArea->mapName, ".RGN", workArea->database, &region.base))
        return status;
    std::uint8_t h[RgnReadLength] = {};
    if (auto status = ReadAt(region.file, region.base, 0, h, 2))
        return status;
    const std::uint32_t length = U16(h);
    // A header too short to say where the subdivisions' data lies leaves nothing to read the map's objects from:
    // such a subfile is refused rather than read from offset 0.
    if (length < 29)
        return MDB_error;
    if (auto status = ReadAt(region.file, region.base, 0, h, std::min(length, RgnReadLength)))
        return status;
    if (!MagicIs(h, "RGN") || U16(h + 12) != 1)
        return MDB_error;
    region.dataOffset = U32(h + 21);
    region.dataLength = U32(h + 25);
    if (length >= 105)
        for (int k = 0; k < MDB_extended_kinds; ++k) {
            const std::uint8_t* p = h + 29 + 28 * k;
            region.extended[k].offset = U32(p);
            region.extended[k].length = U32(p + 4);
            for (int w = 0; w < 5; ++w)
                region.extended[k].words[w] = p + 8 + 4 * w + 4 <= h + RgnReadLength ? U32(p + 8 + 4 * w) : 0;
        }
    if (length >= 113) {
        region.words[0] = U32(h + 113);
        region.words[1] = U32(h + 117);
        region.flags = U32(h + 121);
    }
    // The rest of the region's reader state (the table store's records and their loaded flags, the walk cursors and
    // the subdivision reader's counters) is cleared with the whole work area when a map is opened and closed.
    workArea->subdivision.opened = 0;
    if (region.flags & 1) {
        if (length > RgnReadLength)
            return MDB_error;
        std::uint8_t block[14] = {};
        if (auto status = ReadAt(region.file, region.base, length, block, 2))
            return status;
        const std::uint32_t blockLength = std::min<std::uint32_t>(U16(block), sizeof block);
        if (auto status = ReadAt(region.file, region.base, length, block, blockLength))
            return status;
        region.precision.length = static_cast<std::uint16_t>(U16(block));
        region.precision.offset = U32(block + 2);
        region.precision.words[0] = U32(block + 6);
        region.precision.words[1] = U32(block + 10);
    }
    return MDB_ok;
}

MDB_status_type MDB_open_lbl(MDB_work_area_tag_type* workArea)
{
    auto& label = workArea->label;
    if (auto status = MDB_open_gmp(&label.file, workArea->mapName, ".LBL", workArea->database, &label.base))
        return status;
    std::uint8_t h[LblReadLength] = {};
    if (auto status = ReadAt(label.file, label.base, 0, h, 14))
        return status;
    const std::uint32_t length = U16(h);
    if (!MagicIs(h, "LBL") || U16(h + 12) != 1)
        return MDB_error;
    label.headerLength = static_cast<std::uint16_t>(length);
    label.codePage = 1252;
    // The pieces follow one another from offset 14, so one read fetches them all. A header that the end of the
    // file cuts reads as zeros from there on, as the read hook gives them, rather than ending the open at the first
    // piece past the end: the sections that it would have named are empty, and the map's other parts still serve.
    // A read that fails outright keeps none of the pieces, where reading them one by one would keep those before
    // it: the map's open fails with that status either way, and nothing reads the fields of a map that is not open.
    MDB_status_type status = MDB_ok;
    if (length > 14)
        status = ReadAt(label.file, label.base, 14, h + 14, std::min(length, LblReadLength) - 14);
    const auto has = [&](std::uint32_t end) { return status == MDB_ok && length >= end; };
    if (has(31)) {
        label.dataOffset = U32(h + 21);
        label.dataLength = U32(h + 25);
        label.shift = h[29];
        label.coding = h[30];
    }
    if (has(45)) {
        label.countries = Section(h + 31);
        label.countryFlags = label.countries.flags & 3;
    }
    if (has(59)) {
        label.regions = Section(h + 45);
        label.regionFlag = label.regions.flags & 1;
    }
    if (has(73)) {
        label.cities = Section(h + 59);
        label.cityFlag = label.cities.flags & 1;
        label.citiesIndexed = !(label.cities.flags >> 31);
    }
    if (has(87))
        label.poiIndex = Section(h + 73);
    if (has(100)) {
        label.poiProperties.offset = U32(h + 87);
        label.poiProperties.length = U32(h + 91);
        label.poiProperties.shift = h[95];
        label.poiProperties.flags = U32(h + 96);
    }
    const std::pair<MDB_section_type*, std::uint32_t> sections[] = {{&label.poiTypes, 100},
                                                                    {&label.zips, 114},
                                                                    {&label.highways, 128},
                                                                    {&label.exits, 142},
                                                                    {&label.highwayData, 156}};
    for (const auto& [section, at] : sections)
        if (has(at + 14))
            *section = Section(h + at);
    if (has(192)) {
        label.codePage = static_cast<std::uint16_t>(U16(h + 170));
        label.sortIds[0] = static_cast<std::uint16_t>(U16(h + 172));
        label.sortIds[1] = static_cast<std::uint16_t>(U16(h + 174));
        label.sortOffset = U32(h + 176);
        label.sortLength = U32(h + 180);
        label.sortWords[0] = U32(h + 184);
        label.sortWords[1] = U32(h + 188);
    }
    // From 192 on: pieces of 4, 12, 14 or 22 bytes, each kept as the offset, length, record size and flags (or
    // the third word) that it holds.
    static constexpr std::uint32_t Pieces[][2] = {{192, 4},  {196, 12}, {208, 14}, {222, 14}, {236, 14}, {250, 14},
                                                  {264, 14}, {278, 14}, {292, 14}, {306, 14}, {320, 14}, {334, 12},
                                                  {346, 14}, {360, 14}, {374, 14}, {388, 22}, {410, 12}, {422, 12},
                                                  {434, 12}, {446, 12}, {458, 14}, {472, 14}, {486, 12}};
    for (std::size_t i = 0; i < std::size(Pieces); ++i) {
        const auto [at, size] = Pieces[i];
        if (!has(at + size))
            break;
        auto& section = label.later[i];
        if (size == 4) {
            label.laterWords[i] = U32(h + at);
        } else if (size == 12) {
            section.offset = U32(h + at);
            section.length = U32(h + at + 4);
            label.laterWords[i] = U32(h + at + 8);
        } else {
            section = Section(h + at);
            if (size == 22) {
                label.laterWords[i] = U32(h + at + 14);
                label.blockTableEnd = U32(h + at + 18);
            }
            if (at == 222)
                label.laterWords[i] = U16(h + at + 10);
        }
    }
    if (label.codePage == 0)
        label.codePage = 1252;
    return status;
}

MDB_status_type MDB_open_net(MDB_work_area_tag_type* workArea)
{
    auto& network = workArea->network;
    network = MDB_network_part_type{};
    std::uint32_t walkBase = 0;
    if (MDB_open_gmp(&network.file, workArea->mapName, ".NET", workArea->database, &network.base) != MDB_ok ||
        MDB_open_gmp(&network.walkFile, workArea->mapName, ".NET", workArea->database, &walkBase) != MDB_ok)
        return MDB_ok;
    std::uint8_t h[NetReadLength] = {};
    if (ReadAt(network.file, network.base, 0, h, 2) != MDB_ok)
        return MDB_ok;
    const std::uint32_t length = U16(h);
    if (ReadAt(network.file, network.base, 0, h, std::min(length, NetReadLength)) != MDB_ok || !MagicIs(h, "NET") ||
        U16(h + 12) != 1)
        return MDB_ok;
    network.headerLength = static_cast<std::uint16_t>(length);
    const auto plain = [&](MDB_section_type& section, std::uint32_t at) {
        section.offset = U32(h + at);
        section.length = U32(h + at + 4);
    };
    if (length >= 30) {
        plain(network.roads, 21);
        network.roadShift = h[29];
    }
    if (length >= 39) {
        plain(network.segments, 30);
        network.segmentShift = h[38];
    }
    if (length >= 55) {
        plain(network.sortedRoads, 39);
        network.sortedRoads.recordSize = static_cast<std::uint16_t>(U16(h + 47));
        network.sortedRoads.count =
            network.sortedRoads.recordSize ? network.sortedRoads.length / network.sortedRoads.recordSize : 0;
        network.houseNumberWidthValid = h[53] == 1;
        network.houseNumberWidth = static_cast<std::uint8_t>(h[54] + 5);
    }
    if (length > 55)
        network.words[0] = U32(h + 55);
    if (length > 59) {
        network.roadClasses = U32(h + 59);
        network.flags = U32(h + 63);
    }
    if (length > 67) {
        plain(network.packedRoads, 67);
        network.packedShift = h[75];
        if (network.sortedRoads.count == 0) {
            plain(network.sortedRoads, 76);
            network.sortedRoadsInBits = true;
            network.sortedRoads.recordSize = static_cast<std::uint16_t>(U16(h + 84));
            network.sortedRoads.count = network.sortedRoads.recordSize
                                            ? static_cast<std::uint32_t>(std::uint64_t{network.sortedRoads.length} * 8 /
                                                                         network.sortedRoads.recordSize)
                                            : 0;
        }
        plain(network.roadIndex, 86);
        network.roadIndex.recordSize = static_cast<std::uint16_t>(U16(h + 94));
        network.roadIndex.count =
            network.roadIndex.recordSize ? network.roadIndex.length / network.roadIndex.recordSize : 0;
        network.words[1] = U32(h + 96);
    }
    const std::uint32_t classes = network.roadClasses;
    if (classes & (1u << 5 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10))
        network.flags |= 0x442010;
    if (classes & (1u << 6))
        network.flags |= 0x400010;
    if (classes & (1u << 11 | 1u << 12 | 1u << 13))
        network.flags |= 0x4000000;
    std::uint8_t next = 0;
    for (int level = 0; level < MDB_level_count; ++level)
        network.levelIndex[level] = workArea->tree.firstSubdivision[level] ? next++ : 0xFF;
    return MDB_ok;
}

void MDB_clear_nod_state(MDB_nod_state_type* nod)
{
    *nod = MDB_nod_state_type{};
}

MDB_status_type MDB_open_nod(MDB_nod_state_type* nod, const char* mapName, mpl::MapsDatabaseIntf_t* database,
                             std::uint32_t* table, std::uint32_t tableSize)
{
    mpl::MdbFileClose(&nod->file);
    mpl::MdbFileClose(&nod->walkFile);
    MDB_clear_nod_state(nod);
    if (table)
        std::fill(table, table + tableSize, 0);
    std::uint32_t walkBase = 0;
    if (auto status = MDB_open_gmp(&nod->file, mapName, ".NOD", database, &nod->base))
        return status;
    if (auto status = MDB_open_gmp(&nod->walkFile, mapName, ".NOD", database, &walkBase))
        return status;
    std::uint8_t h[NodReadLength] = {};
    if (auto status = ReadAt(nod->file, nod->base, 0, h, 2))
        return status;
    const std::uint32_t length = U16(h);
    if (auto status = ReadAt(nod->file, nod->base, 0, h, std::min(length, NodReadLength)))
        return status;
    if (!MagicIs(h, "NOD") || U16(h + 12) != 1)
        return MDB_error;
    nod->headerLength = static_cast<std::uint16_t>(length);
    if (length >= 49) {
        nod->nodes.offset = U32(h + 21);
        nod->nodes.length = U32(h + 25);
        nod->flags = U32(h + 29);
        nod->nodeShift = h[33];
        nod->byte34 = h[34];
        nod->value35 = static_cast<std::uint16_t>(U16(h + 35));
        nod->roadData.offset = U32(h + 37);
        nod->roadData.length = U32(h + 41);
    }
    nod->trailingLength = static_cast<std::uint16_t>(U16(h + 47));
    if (length >= 63) {
        nod->boundary.offset = U32(h + 49);
        nod->boundary.length = U32(h + 53);
        nod->boundary.recordSize = static_cast<std::uint16_t>(U16(h + 57));
        nod->boundary.count = nod->boundary.recordSize ? nod->boundary.length / nod->boundary.recordSize : 0;
    }
    if (length >= 71) {
        nod->low3 = h[59] & 7;
        nod->words[0] = U32(h + 63);
        nod->words[1] = U32(h + 67);
    }
    if (length > 67 && table)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(tableSize, 8); ++i)
            table[i] = U32(h + 71 + 4 * i);
    if (length > 103) {
        nod->later[0].offset = U32(h + 103);
        nod->networkWord = U32(h + 107);
        nod->later[0].recordSize = static_cast<std::uint16_t>(U16(h + 111));
        nod->later[1].offset = U32(h + 113);
        nod->laterWords[0] = U32(h + 117);
        nod->later[1].recordSize = static_cast<std::uint16_t>(U16(h + 121));
        nod->laterWords[1] = U32(h + 123);
        if (nod->trailingLength) {
            // As long as its length says, up to 14 bytes, and read from the file where it runs past the header.
            std::uint8_t block[NodTrailingBytes] = {};
            if (auto status = ReadAt(nod->file, nod->base, NodTrailingAt, block,
                                     std::min<std::uint32_t>(nod->trailingLength, NodTrailingBytes)))
                return status;
            nod->trailing[0] = U32(block);
            nod->trailing[1] = U32(block + 4);
            nod->trailing[2] = U16(block + 8);
            nod->trailing[3] = U32(block + 10);
        }
        std::fill(std::begin(nod->cache), std::end(nod->cache), 0);
        std::fill(std::begin(nod->cursors), std::end(nod->cursors), -1);
        std::fill(std::begin(nod->table), std::end(nod->table), 0xFF);
        std::fill(std::begin(nod->cacheBytes), std::end(nod->cacheBytes), 0);
    }
    return MDB_ok;
}
