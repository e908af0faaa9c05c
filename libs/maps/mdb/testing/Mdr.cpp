/*
 * Builds a map index file in memory and, separately, single records for some of its sections.
 * WriteMdr sorts the entries, numbers their records from 1, gathers the names into one string
 * table and then lays out header, map list, per-map reference lists, sections and strings. Header
 * fields are patched in as each part's position becomes known. The record writers take an
 * MdrShape_t, which ShapeOf derives from the same input, because field widths depend on how many
 * records other sections hold.
 */
#include "mdb/testing/Mdr.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace mapfixture {

namespace {

using impl::Bytes_t;

constexpr std::uint32_t BlockLength = 70;
constexpr std::uint32_t MapRecordSize = 8;

// Takes the largest value to store, not the number of values: 255 needs one byte, 256 two. Zero
// still gives one byte, so a reference into an empty section keeps its place in the record.
std::uint32_t BytesFor(std::uint32_t n)
{
    return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4;
}

/// The order of entries by name, then by map.
template <typename Entry>
std::vector<std::uint32_t> ByName(const std::vector<Entry>& entries)
{
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices and leaves the entries where they are, so callers can map input positions to
    // record numbers. Names compare by byte, and entries equal in name and map keep their given
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(entries[a].name, entries[a].mapIndex) < std::tie(entries[b].name, entries[b].mapIndex);
    });
    return order;
}

// A section waiting for its place in the file. A recordSize of zero makes the count in WriteMdr
// come out as zero.
struct Section_t {
    std::string bytes;
    std::uint32_t recordSize = 0;
    std::uint32_t flags = 0;
};

/// The bytes of a given section: its records, padded to its count.
std::string Padded(int number, const MdrSection_t& s)
{
    std::string bytes = s.records;
    // Section 39 gives its record size in bits, rounded up to whole bytes: 5 records of 3 bits are
    // 15 bits, so 2 bytes. Records longer than the count asks for are kept whole.
    const std::uint64_t wanted =
        number == 39 ? (std::uint64_t{s.count} * s.recordSize + 7) / 8 : std::uint64_t{s.count} * s.recordSize;
    if (bytes.size() < wanted)
        bytes.resize(wanted, '\0');
    return bytes;
}

/// Where the header describes a section, and in which of its forms: A and B offset, size, 16-bit record size and
/// flags (B without flags), C offset, size and flags, D offset, size and kind, E as A and two more values, F
/// offset, size, 32-bit record size and flags.
std::pair<std::size_t, char> Descriptor(int k)
{
    // Each test relies on the ones before it having returned. Up to section 41 the descriptors
    // abut, each starting where the previous one ends by DescriptorBytes: section 10 at 155 takes
    // 12 bytes, so 11 is at 167. There are gaps of 8 bytes before 42 and 4 before 43.
    if (k == 1)
        return {29, 'A'};
    if (k <= 4)
        return {43 + 14 * (k - 2), 'B'};
    if (k <= 9)
        return {85 + 14 * (k - 5), 'A'};
    if (k == 10)
        return {155, 'C'};
    if (k <= 14)
        return {167 + 14 * (k - 11), 'A'};
    if (k == 15)
        return {223, 'D'};
    if (k == 16)
        return {232, 'A'};
    if (k == 17)
        return {246, 'C'};
    if (k <= 29)
        return {258 + 14 * (k - 18), 'A'};
    if (k <= 31)
        return {426 + 22 * (k - 30), 'E'};
    if (k <= 33)
        return {470 + 14 * (k - 32), 'B'};
    if (k <= 38)
        return {498 + 14 * (k - 34), 'A'};
    if (k <= 41)
        return {568 + 16 * (k - 39), 'F'};
    if (k == 42)
        return {624, 'F'};
    if (k == 43)
        return {644, 'F'};
    impl::Refuse("a section that the index header has no place for");
}

// Used to decide whether a descriptor fits in the header, so it must cover all that describe
// writes for the form. For E it also counts the two further values, which describe leaves
// untouched.
std::size_t DescriptorBytes(char form)
{
    switch (form) {
    case 'C':
        return 12;
    case 'D':
        return 9;
    case 'E':
        return 22;
    case 'F':
        return 16;
    default:
        return 14;
    }
}

/// The bytes of the string table that the entries' names make: a zero byte, then each name once with its zero.
std::uint32_t StringBytes(const Mdr_t& mdr)
{
    // Serves as a set: a name shared by several entries counts once, as in the table that WriteMdr
    // builds. The names "A", "Bo" and "A" again make 1 + 2 + 3 = 6 bytes. If the two disagreed,
    // string fields could get the wrong width.
    std::map<std::string, bool> names;
    for (const auto& c : mdr.cities)
        names[c.name];
    for (const auto& c : mdr.streets)
        names[c.name];
    for (const auto& c : mdr.points)
        names[c.name];
    for (const auto& c : mdr.regions)
        names[c.name];
    for (const auto& c : mdr.countries)
        names[c.name];
    std::uint32_t n = 1;
    for (const auto& [name, unused] : names)
        n += static_cast<std::uint32_t>(name.size()) + 1;
    return n;
}

} // namespace

MdrShape_t ShapeOf(const Mdr_t& mdr)
{
    MdrShape_t shape;
    shape.counts[1] = static_cast<std::uint32_t>(mdr.mapIds.size());
    shape.counts[5] = static_cast<std::uint32_t>(mdr.cities.size());
    shape.counts[7] = static_cast<std::uint32_t>(mdr.streets.size());
    shape.counts[11] = static_cast<std::uint32_t>(mdr.points.size());
    shape.counts[13] = static_cast<std::uint32_t>(mdr.regions.size());
    shape.counts[14] = static_cast<std::uint32_t>(mdr.countries.size());
    shape.stringBytes = StringBytes(mdr);
    // A given section replaces the count taken from the entries, just as its bytes replace the
    // built section in WriteMdr. The padded size is used, so missing trailing records count too.
    for (const auto& [k, s] : mdr.sections) {
        const auto bytes = static_cast<std::uint64_t>(Padded(k, s).size());
        // Section 39 is counted in bits: 2 bytes of 3-bit records hold 16 / 3 = 5. A zero record
        // size is caught before the division.
        shape.counts[k] = s.recordSize == 0 ? 0
                          : k == 39         ? static_cast<std::uint32_t>(8 * bytes / s.recordSize)
                                            : static_cast<std::uint32_t>(bytes / s.recordSize);
        shape.recordSizes[k] = s.recordSize;
        if (k == 20)
            shape.section20Bytes = static_cast<std::uint32_t>(bytes);
    }
    return shape;
}

namespace {

// A section that is absent counts as empty, which through BytesFor still means a one-byte field.
std::uint32_t Count(const MdrShape_t& shape, int k)
{
    const auto found = shape.counts.find(k);
    return found == shape.counts.end() ? 0 : found->second;
}

// An absent section gives width 0 here, unlike a width taken from a count, which is at least 1.
std::uint32_t RecordSize(const MdrShape_t& shape, int k)
{
    const auto found = shape.recordSizes.find(k);
    return found == shape.recordSizes.end() ? 0 : found->second;
}

/// The low `width` bytes of v; a width above four is refused, as no field of a record is wider.
void Field(Bytes_t& b, std::uint32_t v, std::uint32_t width)
{
    if (width > 4)
        impl::Refuse("a record field wider than four bytes");
    b.Sized(v, width);
}

} // namespace

std::string WriteMdrCity(const MdrShape_t& shape, std::uint32_t f, const MdrCityRecord_t& c)
{
    Bytes_t b;
    Field(b, c.mapIndex, BytesFor(Count(shape, 1)));
    // The flags' low two bits hold the city field's width less one.
    const std::uint32_t cityBytes = (f & 3) + 1;
    std::uint32_t city = c.city;
    // The mark takes the field's top bit, so its place moves with the width: in two bytes a marked
    // city 5 becomes 0x8005.
    if ((f & 0x200) && c.marked)
        city |= 1u << (8 * cityBytes - 1);
    Field(b, city, cityBytes);
    Field(b, c.label, 3);
    if (f & 4)
        Field(b, c.extra, 2);
    // String offsets take three bytes even in a small table, and four once it outgrows 0xFFFFFF
    // bytes.
    if (f & 8)
        Field(b, c.string, shape.stringBytes > 0xFFFFFF ? 4 : 3);
    // The two links exclude each other and 0x100 wins. They also differ in width: linkA by a
    // record count, the larger of sections 20 and 5, linkB by section 20's size in bytes.
    if (f & 0x100)
        Field(b, c.linkA, BytesFor(std::max(Count(shape, 20), Count(shape, 5))));
    else if (f & 0x800)
        Field(b, c.linkB, BytesFor(shape.section20Bytes));
    if (f & 0x400)
        Field(b, c.place, BytesFor(Count(shape, 28) ? Count(shape, 28) : Count(shape, 29)));
    // A negative info leaves the byte out although its flag is set, which makes the record one
    // byte shorter.
    if ((f & 0x1000) && c.info >= 0)
        Field(b, static_cast<std::uint32_t>(c.info), 1);
    // The flag alone is not enough: with one record or none in section 42 the field is dropped.
    if ((f & 0x2000) && Count(shape, 42) > 1)
        Field(b, c.section42, BytesFor(Count(shape, 42)));
    return b.Get();
}

// Regions and countries share the low three flags. Countries then have an extra flag, 8, for value
// Z, so their later flags sit one bit higher: the info flag is 0x40 for a region and 0x80 for a
// country.
std::string WriteMdrPlace(const MdrShape_t& shape, bool region, std::uint32_t f, const MdrPlaceRecord_t& p)
{
    Bytes_t b;
    const int self = region ? 28 : 29;
    Field(b, p.nameEntry, BytesFor(Count(shape, region ? 23 : 24)));
    if (f & 1)
        Field(b, p.string, shape.stringBytes > 0xFFFFFF ? 4 : 3);
    const std::uint32_t infoFlag = region ? 0x40 : 0x80;
    // With the info flag, the place's own section can widen this field. For a region with 200
    // records in section 21 and 300 in section 28, it takes two bytes with the flag and one
    // without.
    if (f & 2) {
        std::uint32_t n = Count(shape, region ? 21 : 22);
        if ((f & infoFlag) && Count(shape, self) > n)
            n = Count(shape, self);
        Field(b, p.streets, BytesFor(n));
    }
    if (f & 4)
        Field(b, p.valueX, RecordSize(shape, region ? 27 : 25));
    // Countries hold their value Z ahead of value Y, as the index's other readers and its trimmer take them.
    if (!region && (f & 8))
        Field(b, p.valueZ, RecordSize(shape, 26));
    // Written without a flag test of its own: the two bits are the width, 0 to 3 bytes.
    Field(b, p.valueY, region ? (f >> 3) & 3 : (f >> 4) & 3);
    if (f & (region ? 0x20 : 0x40))
        Field(b, p.value16, 2);
    if ((f & infoFlag) && p.info >= 0)
        Field(b, static_cast<std::uint32_t>(p.info), 1);
    if (f & (region ? 0x80 : 0x100))
        Field(b, p.section35, BytesFor(Count(shape, 35)));
    if (region && (f & 0x100) && Count(shape, 42) > 1)
        Field(b, p.section42, BytesFor(Count(shape, 42)));
    if (!region && (f & 0x200))
        Field(b, p.section22, BytesFor(Count(shape, 22)));
    return b.Get();
}

std::string WriteMdrIndexStreet(int section, std::uint32_t f, std::uint32_t recordSize, std::uint32_t street,
                                bool markerA, bool markerB)
{
    const bool city = section == 20;
    // 64 bits wide, so moving the street up for the markers cannot lose its top bits.
    std::uint64_t v = street;
    std::uint32_t markers = 0, shift = 0;
    if (f & (city ? 0x8000 : 0x10000)) {
        markers |= markerA ? 1 : 0;
        ++shift;
    }
    // Marker B takes the lowest bit still free. For street 5 with B set and A clear, both flags
    // give 5 << 2 | 2 = 22; with B's flag alone it is 5 << 1 | 1 = 11.
    if (f & (city ? 0x10000 : 0x20000)) {
        markers |= (markerB ? 1u : 0u) << shift;
        ++shift;
    }
    v = v << shift | markers;
    Bytes_t b;
    // Low byte first. Past eight bytes zeros are written, since shifting a 64-bit value by 64 or
    // more is undefined; a record too short for the value drops its high bytes.
    for (std::uint32_t i = 0; i < recordSize; ++i)
        b.U8(static_cast<std::uint32_t>(i < 8 ? v >> (8 * i) : 0));
    return b.Get();
}

MdrWritten_t WriteMdr(const Mdr_t& mdr)
{
    const std::uint32_t m = BytesFor(static_cast<std::uint32_t>(mdr.mapIds.size()));
    constexpr std::uint32_t S = 3;
    // The string table: a zero byte, then each name once.
    Bytes_t strings;
    // This byte comes before any name, so no name gets offset 0.
    strings.U8(0);
    std::map<std::string, std::uint32_t> offsets;
    // Returns a name's offset and appends the name on first use. Offsets therefore follow the
    // order in which the blocks below ask for names, starting with the sorted cities.
    auto string = [&](const std::string& name) {
        auto [it, added] = offsets.emplace(name, static_cast<std::uint32_t>(strings.Size()));
        if (added) {
            strings.Text(name);
            strings.U8(0);
        }
        return it->second;
    };

    MdrWritten_t written;
    std::map<int, Section_t> sections;
    std::vector<std::map<int, std::vector<std::uint32_t>>> lists(mdr.mapIds.size());
    // Map numbers start at 1 and zero is refused. Records arrive in ascending order, so each list
    // is ascending without a sort.
    auto listed = [&](std::uint32_t mapIndex, int kind, std::uint32_t record) {
        if (mapIndex == 0 || mapIndex > lists.size())
            impl::Refuse("an index entry of a map that the map list lacks");
        lists[mapIndex - 1][kind].push_back(record);
    };

    {
        auto& s = sections[5];
        s.flags = 0x01 | 0x08; // two-byte city numbers, string offsets
        // Has to equal the bytes written per record below, because count divides the section's
        // size by it to get the number of records.
        s.recordSize = m + 2 + 3 + S;
        const auto order = ByName(mdr.cities);
        written.cities.resize(order.size());
        Bytes_t b;
        for (std::uint32_t r = 0; r < order.size(); ++r) {
            const auto& c = mdr.cities[order[r]];
            // written is indexed by the entry's place in the input and holds its record number
            // after sorting, from 1.
            written.cities[order[r]] = r + 1;
            listed(c.mapIndex, 3, r + 1);
            b.Sized(c.mapIndex, m);
            b.U16(c.city);
            b.U24(c.label);
            b.Sized(string(c.name), S);
        }
        s.bytes = b.Get();
    }
    {
        auto& s = sections[7];
        s.flags = 0x01;
        s.recordSize = m + 3 + S;
        const auto order = ByName(mdr.streets);
        written.streets.resize(order.size());
        Bytes_t b;
        for (std::uint32_t r = 0; r < order.size(); ++r) {
            const auto& street = mdr.streets[order[r]];
            written.streets[order[r]] = r + 1;
            listed(street.mapIndex, 2, r + 1);
            b.Sized(street.mapIndex, m);
            b.U24(street.label);
            b.Sized(string(street.name), S);
        }
        s.bytes = b.Get();
    }
    {
        auto& s = sections[11];
        // A link of two bytes after the string (bits 14-16 of the flags) when some point has one.
        const bool links = std::any_of(mdr.points.begin(), mdr.points.end(), [](const auto& p) { return p.next; });
        s.flags = 0x02 | (links ? 2u << 14 : 0);
        s.recordSize = m + 3 + 3 + S + (links ? 2 : 0);
        const auto order = ByName(mdr.points);
        written.points.resize(order.size());
        // All record numbers are set before any record is written, because a point can link to one
        // that sorts after it.
        for (std::uint32_t r = 0; r < order.size(); ++r)
            written.points[order[r]] = r + 1;
        Bytes_t b;
        Bytes_t types;
        // The width allows for twice the number of points: 200 points give 400 and so two bytes,
        // though the record numbers alone would fit in one.
        const std::uint32_t width = BytesFor(2 * static_cast<std::uint32_t>(order.size()));
        for (std::uint32_t r = 0; r < order.size(); ++r) {
            const auto& p = mdr.points[order[r]];
            written.points[order[r]] = r + 1;
            listed(p.mapIndex, 0, r + 1);
            b.Sized(p.mapIndex, m);
            b.U24(std::uint32_t{p.subdivision} << 8 | p.point);
            b.U24(p.label);
            b.Sized(string(p.name), S);
            if (links) {
                if (p.next > mdr.points.size())
                    impl::Refuse("a point's link to a point that the index does not hold");
                // next is a position in mdr.points counted from 1; the file gets the linked
                // point's record number instead, and 0 for no link.
                b.U16(p.next ? written.points[p.next - 1] : 0);
            }
            types.U8(p.type);
            types.Sized(r + 1, width);
        }
        s.bytes = b.Get();
        sections[10].bytes = types.Get();
    }
    // Regions and countries go by map and then id, not by name as the sections above do.
    auto byMapAndId = [](const auto& entries) {
        std::vector<std::uint32_t> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(entries[a].mapIndex, entries[a].id) < std::tie(entries[b].mapIndex, entries[b].id);
        });
        return order;
    };
    {
        auto& s = sections[13];
        s.recordSize = m + 2 + 2 + S;
        Bytes_t b;
        for (const auto i : byMapAndId(mdr.regions)) {
            const auto& region = mdr.regions[i];
            b.Sized(region.mapIndex, m);
            b.U16(region.id);
            b.U16(region.country);
            b.Sized(string(region.name), S);
        }
        s.bytes = b.Get();
    }
    {
        auto& s = sections[14];
        s.recordSize = m + 2 + S;
        Bytes_t b;
        for (const auto i : byMapAndId(mdr.countries)) {
            const auto& country = mdr.countries[i];
            b.Sized(country.mapIndex, m);
            b.U16(country.id);
            b.Sized(string(country.name), S);
        }
        s.bytes = b.Get();
    }

    Bytes_t file = Bytes_t::Header(mdr.headerLength, "MDR");
    // A header shorter than a field's end leaves the field out, so nothing is written over the
    // data that follows the header.
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        if (at + 2 <= mdr.headerLength)
            file.Put16(at, v);
    };
    put16(21, mdr.codePage);
    put16(23, mdr.sortCodePage);
    put16(25, mdr.sortId);
    auto descriptor = [&](std::size_t at, std::uint32_t offset, std::uint32_t size, std::uint32_t recordSize,
                          std::uint32_t flags) {
        if (at + 14 > mdr.headerLength)
            return;
        file.Put32(at, offset);
        file.Put32(at + 4, size);
        file.Put16(at + 8, recordSize);
        file.Put32(at + 10, flags);
    };
    // The map list and, after it, one block of reference lists per map.
    const auto mapList = static_cast<std::uint32_t>(file.Size());
    // Reserved with zeros; each map's number and block position are filled in when its block is
    // reached.
    file.Zeros(mdr.mapIds.size() * MapRecordSize);
    descriptor(29, mapList, static_cast<std::uint32_t>(mdr.mapIds.size() * MapRecordSize), MapRecordSize, 1);
    // Each kind gives the section whose count sets the width of its record numbers and the place
    // of its offset and count in the block head. Kinds with no listed records keep zeros there.
    const std::map<int, std::pair<int, std::size_t>> kinds = {{0, {11, 2}},  {2, {7, 14}},  {3, {5, 22}},
                                                              {4, {6, 30}},  {5, {20, 38}}, {6, {21, 46}},
                                                              {7, {22, 54}}, {8, {35, 62}}};
    auto count = [&](int section) {
        const auto found = sections.find(section);
        return found == sections.end() || found->second.recordSize == 0
                   ? 0u
                   : static_cast<std::uint32_t>(found->second.bytes.size() / found->second.recordSize);
    };
    for (std::size_t map = 0; map < mdr.mapIds.size(); ++map) {
        const auto block = static_cast<std::uint32_t>(file.Size());
        file.Put32(mapList + map * MapRecordSize, mdr.mapIds[map]);
        file.Put32(mapList + map * MapRecordSize + 4, block);
        Bytes_t head;
        head.U16(BlockLength);
        head.Zeros(BlockLength - 2);
        Bytes_t body;
        for (const auto& [kind, where] : kinds) {
            const auto& records = lists[map][kind];
            if (records.empty())
                continue;
            const std::uint32_t width = BytesFor(count(where.first));
            // Offsets count from the block's start. If the first list holds three one-byte
            // numbers, it lies at 70 and the next one at 73.
            head.Put32(where.second, BlockLength + static_cast<std::uint32_t>(body.Size()));
            head.Put32(where.second + 4, static_cast<std::uint32_t>(records.size()));
            // The first kind's offset is stored a second time, at 10.
            if (kind == 0)
                head.Put32(10, BlockLength + static_cast<std::uint32_t>(body.Size()));
            for (const auto r : records)
                body.Sized(r, width);
        }
        file.Append(head.Get());
        file.Append(body.Get());
    }
    // A given section takes the place of a built one with the same number. Sections 1 and 15 are
    // refused because their contents are made here, from the map list and the collected names.
    for (const auto& [number, given] : mdr.sections) {
        if (number == 1 || number == 15)
            impl::Refuse("a map list or string table given as a section");
        sections[number] = {Padded(number, given), given.recordSize, given.flags};
    }
    // The sections in the order of their numbers.
    auto describe = [&](int number, std::uint32_t offset, std::uint32_t size, std::uint32_t recordSize,
                        std::uint32_t flags) {
        // The lookup comes before the length check, so an unknown section number is refused even
        // with a short header. A known one that the header has no room for keeps its bytes in the
        // file but gets no descriptor.
        const auto [at, form] = Descriptor(number);
        if (at + DescriptorBytes(form) > mdr.headerLength)
            return;
        file.Put32(at, offset);
        file.Put32(at + 4, size);
        switch (form) {
        case 'C':
            file.Put32(at + 8, flags);
            break;
        case 'D':
            file.Put8(at + 8, flags);
            break;
        case 'F':
            file.Put32(at + 8, recordSize);
            file.Put32(at + 12, flags);
            break;
        default:
            file.Put16(at + 8, recordSize);
            // Form B has no flags, so zeros fill that place whatever the section was given.
            file.Put32(at + 10, form == 'B' ? 0 : flags);
            break;
        }
    };
    // std::map iterates by key, which gives the order by number. An empty built section still gets
    // a descriptor, with size 0.
    for (auto& [number, s] : sections) {
        const auto offset = static_cast<std::uint32_t>(file.Size());
        file.Append(s.bytes);
        describe(number, offset, static_cast<std::uint32_t>(s.bytes.size()), s.recordSize, s.flags);
    }
    const auto stringTable = static_cast<std::uint32_t>(file.Size());
    file.Append(strings.Get());
    describe(15, stringTable, static_cast<std::uint32_t>(strings.Size()), 0, 0);
    // The field at 704 is four bytes long, so the header must reach 708. The name itself goes at
    // the very end of the file, followed by a zero.
    if (mdr.headerLength >= 708) {
        file.Put32(704, static_cast<std::uint32_t>(file.Size()));
        file.Text(mdr.indexName);
        file.U8(0);
    }
    written.bytes = file.Get();
    return written;
}

} // namespace mapfixture
