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
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(entries[a].name, entries[a].mapIndex) < std::tie(entries[b].name, entries[b].mapIndex);
    });
    return order;
}

struct Section_t {
    std::string bytes;
    std::uint32_t recordSize = 0;
    std::uint32_t flags = 0;
};

} // namespace

MdrWritten_t WriteMdr(const Mdr_t& mdr)
{
    const std::uint32_t m = BytesFor(static_cast<std::uint32_t>(mdr.mapIds.size()));
    constexpr std::uint32_t S = 3;
    // The string table: a zero byte, then each name once.
    Bytes_t strings;
    strings.U8(0);
    std::map<std::string, std::uint32_t> offsets;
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
    auto listed = [&](std::uint32_t mapIndex, int kind, std::uint32_t record) {
        if (mapIndex == 0 || mapIndex > lists.size())
            impl::Refuse("an index entry of a map that the map list lacks");
        lists[mapIndex - 1][kind].push_back(record);
    };

    {
        auto& s = sections[5];
        s.flags = 0x01 | 0x08; // two-byte city numbers, string offsets
        s.recordSize = m + 2 + 3 + S;
        const auto order = ByName(mdr.cities);
        written.cities.resize(order.size());
        Bytes_t b;
        for (std::uint32_t r = 0; r < order.size(); ++r) {
            const auto& c = mdr.cities[order[r]];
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
        for (std::uint32_t r = 0; r < order.size(); ++r)
            written.points[order[r]] = r + 1;
        Bytes_t b;
        Bytes_t types;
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
                b.U16(p.next ? written.points[p.next - 1] : 0);
            }
            types.U8(p.type);
            types.Sized(r + 1, width);
        }
        s.bytes = b.Get();
        sections[10].bytes = types.Get();
    }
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
    file.Zeros(mdr.mapIds.size() * MapRecordSize);
    descriptor(29, mapList, static_cast<std::uint32_t>(mdr.mapIds.size() * MapRecordSize), MapRecordSize, 1);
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
            head.Put32(where.second, BlockLength + static_cast<std::uint32_t>(body.Size()));
            head.Put32(where.second + 4, static_cast<std::uint32_t>(records.size()));
            if (kind == 0)
                head.Put32(10, BlockLength + static_cast<std::uint32_t>(body.Size()));
            for (const auto r : records)
                body.Sized(r, width);
        }
        file.Append(head.Get());
        file.Append(body.Get());
    }
    // The sections in the order of their numbers.
    for (auto& [number, s] : sections) {
        const auto offset = static_cast<std::uint32_t>(file.Size());
        file.Append(s.bytes);
        const auto size = static_cast<std::uint32_t>(s.bytes.size());
        if (number == 10) {
            if (167 <= mdr.headerLength) {
                file.Put32(155, offset);
                file.Put32(159, size);
                file.Put32(163, 0);
            }
            continue;
        }
        const std::size_t at = number <= 9 ? 85 + 14 * (number - 5) : 167 + 14 * (number - 11);
        descriptor(at, offset, size, s.recordSize, s.flags);
    }
    const auto stringTable = static_cast<std::uint32_t>(file.Size());
    file.Append(strings.Get());
    if (232 <= mdr.headerLength) {
        file.Put32(223, stringTable);
        file.Put32(227, static_cast<std::uint32_t>(strings.Size()));
        file.Put8(231, 0);
    }
    written.bytes = file.Get();
    return written;
}

} // namespace mapfixture
