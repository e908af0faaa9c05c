#include "tests/mapfixture/Network.h"

#include "tests/mapfixture/impl/IndexBytes.h"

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

/// The road's stretches with its styles: a style command, then one stretch command for each, the first from the
/// stream's first number.
std::string NumberStream(const HouseNumbers_t& numbers)
{
    if (numbers.first < 0 || numbers.first >= (1 << FirstBits))
        Refuse("house numbers that the stream widths cannot hold");
    LowFirstBits_t bits;
    // Header: unsigned deltas of DeltaBits, unsigned lengths of LengthBits, a first number of FirstBits.
    bits.Put(static_cast<std::uint32_t>((DeltaBits - 5) << 2 | (LengthBits - 2) << 8 | (FirstBits - 5) << 13), 17);
    bits.Put(static_cast<std::uint32_t>(numbers.first), FirstBits);
    // Styles: bit 2 of the command is the low bit of side A's style.
    const std::uint32_t a = numbers.styles[0] & 3, b = numbers.styles[1] & 3;
    bits.Put((a & 1) << 2, 3);
    bits.Put(a >> 1 | b << 1, 3);
    std::vector<std::pair<std::int32_t, std::int32_t>> stretches{{numbers.first, numbers.last}};
    stretches.insert(stretches.end(), numbers.further.begin(), numbers.further.end());
    // A stretch starts its delta after where the one before ended, which is one past its last number.
    std::int32_t current = numbers.first;
    for (const auto& [first, last] : stretches) {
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
        current = first + length;
    }
    return bits.Get();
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

} // namespace

std::string WriteNetwork(const Tile_t& tile, const Written_t& written,
                         const std::vector<std::vector<std::uint32_t>>& roadLabels)
{
    // Roads reached through routing nodes: a longer header with the road index, and room before the road section
    // for the first road's shape stream, which lies just before the road's record slot.
    const std::uint16_t headerLength = tile.throughNodes ? NodeNetHeaderLength : NetHeaderLength;
    std::string net(headerLength, '\0');
    Put(net, 0, headerLength, 2);
    net.replace(2, 10, "VELMOR NET");
    Put(net, 12, 1, 2);
    Put(net, 14, tile.year, 2);
    if (tile.throughNodes) {
        net[56] = static_cast<char>(tile.netCodeTable << 2);
        net.append(RoadSlot, '\0');
    }
    const std::size_t roadsAt = net.size();
    Put(net, 21, static_cast<std::uint32_t>(roadsAt), 4);
    Put(net, 25, static_cast<std::uint32_t>(tile.roads.size() * RoadSlot), 4);
    net[29] = static_cast<char>(RoadShift);
    net[53] = 1; // house numbers are present: the width base below is valid
    net[54] = 0;
    std::vector<std::size_t> recordLengths;
    for (std::size_t r = 0; r < tile.roads.size(); ++r) {
        const auto& road = tile.roads[r];
        std::string record;
        const auto& labels = roadLabels[r];
        for (std::size_t i = 0; i < labels.size(); ++i)
            Append(record, labels[i] | (i + 1 == labels.size() ? 0x800000u : 0), 3);
        // No class byte before the record; bit 4 house numbers, bit 5 side A even first.
        Append(record, 0x04u | (road.withNumbers ? 0x10u : 0) | (road.evenFirst ? 0x20u : 0), 1);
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
            Append(record, static_cast<std::uint32_t>(perLevel[level].size()) | (level + 1 == levels ? 0x80u : 0), 1);
        }
        for (std::size_t level = 0; level < levels; ++level)
            for (const auto f : perLevel[level]) {
                const auto& placed = written.placed[f];
                if (placed.index > 0xFF)
                    Refuse("a road segment beyond line 255 of its subdivision");
                Append(record, placed.index, 1);
                Append(record, placed.subdivision, 2);
            }
        if (road.withNumbers) {
            const auto stream = NumberStream(road.numbers);
            // The count of stretches less one, no ZIP codes, no cities, a stream.
            Append(record, static_cast<std::uint32_t>(road.numbers.further.size()) | 3u << 10 | 3u << 12, 2);
            Append(record, static_cast<std::uint32_t>(stream.size()), 1);
            record += stream;
        }
        const std::size_t recordLength = record.size();
        if (record.size() > RoadSlot)
            Refuse("a road record longer than its slot");
        record.resize(RoadSlot, '\0');
        if (!road.shape.empty()) {
            const std::size_t room = r == 0 ? RoadSlot : RoadSlot - recordLengths.back();
            if (!tile.throughNodes || road.shape.size() > room)
                Refuse("a road shape stream needs roads through nodes and room before the road's slot");
            net.replace(net.size() - road.shape.size(), road.shape.size(), road.shape);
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
    // The sorted-road table: one three-byte entry (road, label number 0) a road, by the road's first label.
    std::vector<std::size_t> order(tile.roads.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tile.roads[a].labels[0] < tile.roads[b].labels[0]; });
    Put(net, 39, static_cast<std::uint32_t>(net.size()), 4);
    Put(net, 43, static_cast<std::uint32_t>(3 * order.size()), 4);
    Put(net, 47, 3, 2);
    for (const auto r : order)
        Append(net, static_cast<std::uint32_t>(r), 3);
    return net;
}

} // namespace mapfixture
