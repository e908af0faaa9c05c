#include "mdb/testing/Network.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mapfixture {

namespace {

using impl::Append;
using impl::LowFirstBits_t;
using impl::Put;
using impl::Refuse;

constexpr std::uint16_t NetHeaderLength = 67;
constexpr std::uint16_t NodeNetHeaderLength = 100;
constexpr std::size_t RoadSlot = std::size_t{1} << RoadShift;
/// The house-number widths of the stream header, chosen to hold any fixture's numbers.
constexpr int DeltaBits = 5;
constexpr int LengthBits = 12;
constexpr int FirstBits = 12;

/// A skip command for `count` stretches without numbers (1 to 1024): the command 6, then the count less one in
/// five bits, or in ten with the long form's marker bit.
void PutSkip(LowFirstBits_t& bits, std::uint16_t count)
{
    if (count < 1 || count > 1024)
        Refuse("a skip of 1 to 1024 stretches");
    const std::uint32_t field = count - 1u;
    bits.Put(6, 3);
    if (field < 32) {
        bits.Put(field << 1, 6);
    } else {
        bits.Put(1 | (field & 0x1F) << 1, 6);
        bits.Put(field >> 5, 5);
    }
}

/// The road's stretches with its styles: a style command, then one stretch command for each, the first from the
/// stream's first number. The second stream's coding (`second`) has a wider header, a flags field after its
/// style command and a flag bit after each stretch.
std::string NumberStream(const HouseNumbers_t& numbers, bool second)
{
    if (numbers.first < 0 || numbers.first >= (1 << FirstBits))
        Refuse("house numbers that the stream widths cannot hold");
    LowFirstBits_t bits;
    if (!second) {
        // Unsigned deltas of DeltaBits, unsigned lengths of LengthBits, a first number of FirstBits.
        bits.Put(static_cast<std::uint32_t>((DeltaBits - 5) << 2 | (LengthBits - 2) << 8 | (FirstBits - 5) << 13), 17);
    } else {
        // The same widths, given whole.
        bits.Put(static_cast<std::uint32_t>(DeltaBits << 2 | LengthBits << 9 | FirstBits << 15), 20);
    }
    bits.Put(static_cast<std::uint32_t>(numbers.first), FirstBits);
    // Styles: bit 2 of the command is the low bit of side A's style.
    const std::uint32_t a = numbers.styles[0] & 3, b = numbers.styles[1] & 3;
    bits.Put((a & 1) << 2, 3);
    bits.Put(a >> 1 | b << 1, 3);
    if (second)
        bits.Put(0, 3); // no extra bytes, the label mask kept
    std::vector<std::pair<std::int32_t, std::int32_t>> stretches{{numbers.first, numbers.last}};
    stretches.insert(stretches.end(), numbers.further.begin(), numbers.further.end());
    // A stretch starts its delta after where the one before ended, which is one past its last number.
    std::int32_t current = numbers.first;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const auto& [first, last] = stretches[i];
        if (const auto skip = numbers.skips.find(i); skip != numbers.skips.end())
            PutSkip(bits, skip->second);
        const std::int32_t delta = first - current, length = last - first + 1;
        if (delta < 0 || delta >= (1 << DeltaBits) || length < 1 || length >= (1 << LengthBits))
            Refuse("house numbers that the stream widths cannot hold");
        if (a == 0 || b == 0) {
            bits.Put(1, 3); // a stretch; the delta and the length follow
        } else {
            bits.Put(7, 3); // both sides start together, side B from side A
            bits.Put(1, 3); // side B takes side A's length
        }
        bits.Put(static_cast<std::uint32_t>(delta), DeltaBits);
        bits.Put(static_cast<std::uint32_t>(length), LengthBits);
        if (second)
            bits.Put(0, 1); // the stretch goes on in the next call's
        current = first + length;
    }
    return bits.Get();
}

/// Bytes for a value as wide as the bit length of `count`.
int BitLengthBytes(std::size_t count)
{
    int bits = 0;
    while (count >> bits)
        ++bits;
    return (bits + 7) / 8;
}

int BitLength(std::size_t count)
{
    int bits = 0;
    while (count >> bits)
        ++bits;
    return bits;
}

/// A list of ZIP codes or cities in the plain form: a byte of run and kind (two for runs over 32), then the
/// kind's values of `width` bytes.
std::string PlainList(const std::vector<SideRun_t>& runs, int width)
{
    static constexpr int Values[7] = {1, 1, 1, 2, 0, 0, 0};
    std::string list;
    for (const auto& run : runs) {
        if (run.count < 1 || run.count > 1024 || run.kind > 6)
            Refuse("a ZIP or city run of 1 to 1024 stretches and kind 0 to 6");
        const std::uint32_t field = run.count - 1u;
        if (field < 32) {
            Append(list, field | std::uint32_t{run.kind} << 5, 1);
        } else {
            Append(list, (field & 0x1F) | 7u << 5, 1);
            Append(list, (field >> 5) | std::uint32_t{run.kind} << 5, 1);
        }
        for (int i = 0; i < Values[run.kind]; ++i)
            Append(list, run.values[i], width);
    }
    return list;
}

/// The packed form: five bits of run and three of kind (kind 7 and five more bits of run before the kind for
/// runs over 32), side B's value of kind 3 in `width` bytes, each run padded to a whole byte.
std::string PackedList(const std::vector<SideRun_t>& runs, int width)
{
    std::string list;
    for (const auto& run : runs) {
        if (run.count < 1 || run.count > 1024 || run.kind > 4)
            Refuse("a packed ZIP or city run of 1 to 1024 stretches and kind 0 to 4");
        LowFirstBits_t bits;
        const std::uint32_t field = run.count - 1u;
        bits.Put(field & 0x1F, 5);
        if (field >= 32) {
            bits.Put(7, 3);
            bits.Put(field >> 5, 5);
        }
        bits.Put(run.kind, 3);
        if (run.kind == 3)
            bits.Put(run.values[1], 8 * width);
        list += bits.Get();
    }
    return list;
}

/// A number of 7, 14, 21 or 29 bits whose first byte's low bits say which.
void AppendPrefixed(std::string& bytes, std::uint32_t value)
{
    if (value < (1u << 7)) {
        Append(bytes, value << 1 | 1, 1);
    } else if (value < (1u << 14)) {
        Append(bytes, value << 2 | 2, 2);
    } else if (value < (1u << 21)) {
        Append(bytes, value << 3 | 4, 3);
    } else if (value < (1u << 29)) {
        Append(bytes, value << 3, 4);
    } else {
        Refuse("a prefixed number of more than 29 bits");
    }
}

/// The number block of a plain road record, after its segment references.
std::string PlainNumbers(const Road_t& road, std::size_t zipCount, std::size_t cityCount)
{
    const auto stream = NumberStream(road.numbers, false);
    const auto width = [](std::size_t count) { return count < 256 ? 1 : count < 65536 ? 2 : 3; };
    const auto zips = PlainList(road.zips, width(zipCount)), cities = PlainList(road.cities, width(cityCount));
    // A list's part code says how many bytes its length takes; 3 says there is none.
    const auto code = [](const std::string& list) -> std::uint32_t {
        return list.empty() ? 3 : list.size() < 256 ? 0 : 1;
    };
    if (road.singleZip != 0 && !zips.empty())
        Refuse("a road with one ZIP code and a list of them");
    const std::uint32_t zipCode = road.singleZip != 0 ? 2 : code(zips);
    std::string block;
    Append(block, static_cast<std::uint32_t>(road.numbers.further.size()) | zipCode << 10 | code(cities) << 12, 2);
    if (road.singleZip != 0)
        Append(block, road.singleZip, width(zipCount));
    for (const auto* list : {&zips, &cities})
        if (!list->empty()) {
            Append(block, static_cast<std::uint32_t>(list->size()), static_cast<int>(code(*list) + 1));
            block += *list;
        }
    if (stream.size() > 0xFF)
        Refuse("a number stream of more than 255 bytes");
    Append(block, static_cast<std::uint32_t>(stream.size()), 1);
    block += stream;
    if (road.extras.empty() && !road.withSecond)
        return block;
    // The extras byte: the count of extra entries in bits 5-6, bit 7 a second stream in a sub-block of its own.
    if (road.extras.size() > 3)
        Refuse("more than three extra entries of a plain road");
    Append(block, static_cast<std::uint32_t>(road.extras.size()) << 5 | (road.withSecond ? 0x80u : 0), 1);
    for (const auto& entry : road.extras)
        block += entry;
    if (road.withSecond) {
        const auto second = NumberStream(road.second, true);
        if (second.size() > 0xFFFF)
            Refuse("a second number stream of more than 65535 bytes");
        const bool wide = second.size() > 0xFF;
        std::string sub;
        Append(sub, wide ? 3u : 1u, 1);
        Append(sub, static_cast<std::uint32_t>(second.size()), wide ? 2 : 1);
        sub += second;
        AppendPrefixed(block, static_cast<std::uint32_t>(sub.size()));
        block += sub;
    }
    return block;
}

/// The number block of a packed road: its parts (ZIP list, city list, first and second stream), each after its
/// prefixed length and announced by a bit of the flags byte, then the extra entries; all after the block's
/// prefixed length.
std::string PackedNumbers(const Road_t& road, std::size_t zipCount, std::size_t cityCount)
{
    if (road.extras.size() > 7)
        Refuse("more than seven extra entries of a packed road");
    const std::string parts[4] = {PackedList(road.zips, BitLengthBytes(zipCount)),
                                  PackedList(road.cities, BitLengthBytes(cityCount)), NumberStream(road.numbers, false),
                                  road.withSecond ? NumberStream(road.second, true) : std::string()};
    std::uint32_t g = static_cast<std::uint32_t>(road.extras.size()) << 4;
    std::string body(1, '\0');
    for (int i = 0; i < 4; ++i)
        if (!parts[i].empty()) {
            g |= 1u << i;
            AppendPrefixed(body, static_cast<std::uint32_t>(parts[i].size()));
            body += parts[i];
        }
    body[0] = static_cast<char>(g);
    for (const auto& entry : road.extras)
        body += entry;
    std::string block;
    AppendPrefixed(block, static_cast<std::uint32_t>(body.size()));
    return block + body;
}

double Length(const std::vector<Semicircles_t>& points)
{
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double lat = points[i].latitude - double(points[i - 1].latitude);
        const double factor = std::cos(points[i].latitude / 2147483648.0 * M_PI);
        const double lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(points[i].longitude) -
                                                     static_cast<std::uint32_t>(points[i - 1].longitude)) *
                           factor;
        total += std::sqrt(lat * lat + lon * lon);
    }
    return total;
}

/// The route direction of each of the road's labels.
std::vector<std::uint8_t> DirectionCodes(const Road_t& road)
{
    if (road.directions.size() != road.labels.size())
        Refuse("a route direction for each label of a road, or none");
    for (const auto direction : road.directions)
        if (direction > 12)
            Refuse("a route direction of 0 to 12");
    return road.directions;
}

/// The bytes stored before a plain record, lowest first: the route directions (four bits a label, the first
/// label's in the low bits of the lowest byte), then the options byte (bit 1 the further flag, bits 2-3 the width
/// of the directions). Empty when the road needs none.
std::string PlainPrefix(const Road_t& road)
{
    if (!road.further && road.directions.empty())
        return {};
    std::string prefix;
    if (!road.directions.empty()) {
        LowFirstBits_t codes;
        for (const auto direction : DirectionCodes(road))
            codes.Put(direction, 4);
        prefix = codes.Get();
    }
    Append(prefix, (road.further ? 0x02u : 0) | (road.directions.empty() ? 0 : 2u << 2), 1);
    return prefix;
}

/// A packed road record: a head byte (labels, a number block, side A even first), the labels in 24 bits each
/// (every one a street name), then the number block.
std::string PackedRecord(const Tile_t& tile, const Road_t& road, const std::vector<std::uint32_t>& labels)
{
    LowFirstBits_t head;
    head.Put(0x01u | (road.withNumbers ? 0x02u : 0) | (road.further ? 0x04u : 0) | (road.evenFirst ? 0x10u : 0) |
                 (road.directions.empty() ? 0 : 0x20u),
             8);
    for (std::size_t i = 0; i < labels.size(); ++i)
        head.Put(labels[i] | 0x400000u | (i + 1 == labels.size() ? 0x800000u : 0), 24);
    auto record = head.Get();
    if (road.withNumbers)
        record += PackedNumbers(road, tile.zips.size(), tile.cities.size());
    if (!road.directions.empty()) {
        // The extras byte: a value of four bits a label.
        LowFirstBits_t extras;
        extras.Put(2 << 1, 8);
        for (const auto direction : DirectionCodes(road))
            extras.Put(direction, 4);
        record += extras.Get();
    }
    return record;
}

} // namespace

std::string WriteNetwork(const Tile_t& tile, const Written_t& written,
                         const std::vector<std::vector<std::uint32_t>>& roadLabels)
{
    // Roads reached through routing nodes: a longer header with the road index, and room before the road section
    // for the first road's shape stream, which lies just before the road's record slot. Packed roads need the
    // longer header too, for their section.
    const bool longHeader = tile.throughNodes || tile.packedRoads;
    const std::uint16_t headerLength = longHeader ? NodeNetHeaderLength : NetHeaderLength;
    std::string net(headerLength, '\0');
    Put(net, 0, headerLength, 2);
    net.replace(2, 10, "VELMOR NET");
    Put(net, 12, 1, 2);
    Put(net, 14, tile.year, 2);
    // Room before the first slot: for its road's shape stream, or for its options.
    const bool prefixes = std::any_of(tile.roads.begin(), tile.roads.end(),
                                      [](const Road_t& road) { return road.further || !road.directions.empty(); });
    if (tile.throughNodes)
        net[56] = static_cast<char>(tile.netCodeTable << 2);
    if (tile.throughNodes || (prefixes && !tile.packedRoads))
        net.append(RoadSlot, '\0');
    const std::size_t roadsAt = net.size();
    // The road section; in a packed map it holds the packed records, which the packed section gives too.
    Put(net, 21, static_cast<std::uint32_t>(roadsAt), 4);
    Put(net, 25, static_cast<std::uint32_t>(tile.roads.size() * RoadSlot), 4);
    net[29] = static_cast<char>(RoadShift);
    net[53] = 1; // house numbers are present: the width base below is valid
    net[54] = 0;
    if (tile.packedRoads) {
        Put(net, 67, static_cast<std::uint32_t>(roadsAt), 4);
        Put(net, 71, static_cast<std::uint32_t>(tile.roads.size() * RoadSlot), 4);
        net[75] = static_cast<char>(RoadShift);
    }
    std::vector<std::size_t> recordLengths;
    for (std::size_t r = 0; r < tile.roads.size(); ++r) {
        const auto& road = tile.roads[r];
        std::string record;
        const auto& labels = roadLabels[r];
        if (tile.packedRoads) {
            record = PackedRecord(tile, road, labels);
        } else {
            for (std::size_t i = 0; i < labels.size(); ++i)
                Append(record, labels[i] | (i + 1 == labels.size() ? 0x800000u : 0), 3);
            // No class byte before the record; bit 4 house numbers, bit 5 side A even first, bit 6 an extras
            // byte in the number block.
            const bool extras = road.withNumbers && (!road.extras.empty() || road.withSecond);
            // Bit 7: options before the record.
            Append(record,
                   0x04u | (road.withNumbers ? 0x10u : 0) | (road.evenFirst ? 0x20u : 0) | (extras ? 0x40u : 0) |
                       (PlainPrefix(road).empty() ? 0 : 0x80u),
                   1);
            std::vector<std::vector<std::size_t>> perLevel(tile.levels.size());
            double length = 0;
            for (std::size_t f = 0; f < tile.features.size(); ++f)
                if (tile.features[f].road == static_cast<int>(r)) {
                    perLevel[tile.features[f].level].push_back(f);
                    if (tile.features[f].level == 0)
                        length += Length(written.placed[f].points);
                }
            Append(record, static_cast<std::uint32_t>(std::ceil(length / 256)), 3);
            std::size_t levels = perLevel.size();
            while (levels > 1 && perLevel[levels - 1].empty())
                --levels;
            for (std::size_t level = 0; level < levels; ++level) {
                if (perLevel[level].size() > 0x7F)
                    Refuse("too many segments of a road");
                Append(record, static_cast<std::uint32_t>(perLevel[level].size()) | (level + 1 == levels ? 0x80u : 0),
                       1);
            }
            for (std::size_t level = 0; level < levels; ++level)
                for (const auto f : perLevel[level]) {
                    const auto& placed = written.placed[f];
                    if (placed.index > 0xFF)
                        Refuse("a road segment beyond line 255 of its subdivision");
                    Append(record, placed.index, 1);
                    Append(record, placed.subdivision, 2);
                }
            if (road.withNumbers)
                record += PlainNumbers(road, tile.zips.size(), tile.cities.size());
        }
        const std::size_t recordLength = record.size();
        if (record.size() > RoadSlot)
            Refuse("a road record longer than its slot");
        record.resize(RoadSlot, '\0');
        // What lies before the record's slot: the shape stream, or the plain record's prefix.
        const std::size_t room = r == 0 ? RoadSlot : RoadSlot - recordLengths.back();
        if (!road.shape.empty()) {
            if (!tile.throughNodes || road.shape.size() > room)
                Refuse("a road shape stream needs roads through nodes and room before the road's slot");
            net.replace(net.size() - road.shape.size(), road.shape.size(), road.shape);
        }
        if (const auto prefix = tile.packedRoads ? std::string() : PlainPrefix(road); !prefix.empty()) {
            if (!road.shape.empty() || prefix.size() > room)
                Refuse("a road record's options need room before its slot, and no shape stream there");
            net.replace(net.size() - prefix.size(), prefix.size(), prefix);
        }
        recordLengths.push_back(recordLength);
        net += record;
    }
    if (tile.throughNodes) {
        // The road index: road i at place i, holding i + 1 in one byte.
        Put(net, 86, static_cast<std::uint32_t>(net.size()), 4);
        Put(net, 90, static_cast<std::uint32_t>(tile.roads.size()), 4);
        Put(net, 94, 1, 2);
        Put(net, 96, 0, 4);
        for (std::size_t r = 0; r < tile.roads.size(); ++r)
            Append(net, static_cast<std::uint32_t>(r + 1), 1);
    }
    // The sorted-road table: an entry (road, label number 0) a road, by the road's first label.
    std::vector<std::size_t> order(tile.roads.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tile.roads[a].labels[0] < tile.roads[b].labels[0]; });
    if (!tile.packedRoads) {
        // Three bytes an entry: 22 bits of road, 2 of label number.
        Put(net, 39, static_cast<std::uint32_t>(net.size()), 4);
        Put(net, 43, static_cast<std::uint32_t>(3 * order.size()), 4);
        Put(net, 47, 3, 2);
        for (const auto r : order)
            Append(net, static_cast<std::uint32_t>(r), 3);
        return net;
    }
    // Packed maps give it in bits: the label number, the road, its ZIP code and city, each as wide as the bit
    // length of what it counts (the ZIP and city fields absent when there are none).
    const int roadBits = std::max(BitLength(tile.roads.size()), 1);
    const int zipBits = BitLength(tile.zips.size()), cityBits = BitLength(tile.cities.size());
    const int entryBits = 2 + roadBits + zipBits + cityBits;
    LowFirstBits_t table;
    for (const auto r : order) {
        const auto& road = tile.roads[r];
        if ((zipBits == 0 && road.zip != 0) || (cityBits == 0 && road.city != 0) || road.zip > tile.zips.size() ||
            road.city > tile.cities.size())
            Refuse("a road's ZIP code or city beyond the label subfile's");
        table.Put(0, 2);
        table.Put(static_cast<std::uint32_t>(r), roadBits);
        if (zipBits)
            table.Put(road.zip, zipBits);
        if (cityBits)
            table.Put(road.city, cityBits);
    }
    Put(net, 76, static_cast<std::uint32_t>(net.size()), 4);
    Put(net, 80, static_cast<std::uint32_t>(table.Get().size()), 4);
    Put(net, 84, static_cast<std::uint32_t>(entryBits), 2);
    net += table.Get();
    return net;
}

} // namespace mapfixture
