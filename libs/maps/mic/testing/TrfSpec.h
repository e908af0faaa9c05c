#pragma once

#include "glo/Optional.h"
#include "mic/testing/Packer.h"
#include "mic/trf/Header.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trf::fixture {

/// A source table of one country, described record by record and packed by hand. Every point info lists its map
/// segments with explicit map indices; references are indices into the same country's tables.
struct TableSpec_t {
    struct Point_t {
        std::uint16_t id = 0;
        std::vector<std::uint32_t> maps; ///< source map indices
        glo::Optional_t<std::uint32_t> firstPoint;
        glo::Optional_t<std::uint32_t> road;
        glo::Optional_t<std::uint32_t> area;
        std::string label;
    };
    struct Road_t {
        std::uint16_t id = 0;
        glo::Optional_t<std::uint32_t> point;
        glo::Optional_t<std::uint32_t> parent;
    };

    std::vector<std::uint32_t> mapIds;
    /// The map table's info offsets, one per map; all 0 when empty.
    std::vector<std::uint32_t> mapStarts;
    std::vector<Point_t> points;
    std::vector<Road_t> roads;
    std::vector<std::uint16_t> areas;
    /// Bytes of info area beyond the records, and of file beyond the country table.
    std::uint32_t infoPadding = 0;
    std::uint32_t filePadding = 0;

    static constexpr std::uint32_t CoordinateWidth = 12;
    static constexpr std::uint32_t ExtentWidth = 10;
    static constexpr std::uint32_t LinkIdWidth = 8;
    static constexpr std::uint32_t AsegWidth = 4;
    static constexpr std::uint32_t BoxWidth = 8;

    std::string Pack() const
    {
        const auto mapCount = static_cast<std::uint32_t>(mapIds.size());
        std::string labels;
        std::map<std::string, std::uint32_t> labelOffsets;
        for (const Point_t& point : points) {
            if (!point.label.empty() && !labelOffsets.contains(point.label)) {
                labelOffsets[point.label] = static_cast<std::uint32_t>(labels.size());
                labels += point.label + '\0';
            }
        }
        const std::uint32_t labelBits = BitLength(static_cast<std::uint32_t>(labels.size()));
        const auto index = [](Packer_t& packer, std::uint32_t value, std::size_t count) {
            packer.Put(value, ByteWidth(static_cast<std::uint32_t>(count)) * 8);
        };

        Packer_t info;
        std::vector<std::uint32_t> pointInfos;
        const std::uint32_t entryBits = 1 + BitLength(mapCount) + 1 + LinkIdWidth + 2 * AsegWidth + 4 * BoxWidth;
        const std::uint32_t entrySize = (entryBits + 7) / 8;
        for (const Point_t& point : points) {
            pointInfos.push_back(static_cast<std::uint32_t>(info.bytes.size()));
            const std::uint32_t flags = (point.label.empty() ? 0 : 0x01) | (point.maps.empty() ? 0 : 0x02) |
                                        (point.area ? 0x04 : 0) | (point.road ? 0x08 : 0) |
                                        (point.firstPoint ? 0x10 : 0);
            info.Put(flags, 8);
            if (point.area)
                index(info, *point.area, areas.size());
            if (point.road)
                index(info, *point.road, roads.size());
            if (point.firstPoint)
                index(info, *point.firstPoint, points.size());
            if (!point.label.empty())
                info.Put(0, 2).Put(labelOffsets.at(point.label), labelBits).Put(1, 1).Pad();
            if (!point.maps.empty()) {
                info.Put(1 | (AsegWidth - 1) << 1 | (BoxWidth - 1) << 6 | (entrySize - 1) << 11, 16);
                for (std::size_t i = 0; i < point.maps.size(); ++i) {
                    const std::size_t start = info.bytes.size();
                    info.Put(i + 1 == point.maps.size() ? 1 : 0, 1).Put(point.maps[i], BitLength(mapCount));
                    info.Put(0, 1).Put(0x40 + i, LinkIdWidth).Put(1, AsegWidth).Put(2, AsegWidth);
                    for (std::uint32_t corner = 0; corner < 4; ++corner)
                        info.Put(corner, BoxWidth);
                    info.Pad();
                    while (info.bytes.size() < start + entrySize)
                        info.Put(0, 8);
                }
            }
        }
        const auto roadBase = static_cast<std::uint32_t>(info.bytes.size());
        std::vector<std::uint32_t> roadInfos;
        for (const Road_t& road : roads) {
            roadInfos.push_back(static_cast<std::uint32_t>(info.bytes.size()) - roadBase);
            info.Put((road.point ? 0x20 : 0) | (road.parent ? 0x40 : 0), 8);
            if (road.point)
                index(info, *road.point, points.size());
            if (road.parent)
                info.Put(1, 3).Put(*road.parent, BitLength(static_cast<std::uint32_t>(roads.size() - 1))).Pad();
        }
        const auto areaBase = static_cast<std::uint32_t>(info.bytes.size());
        std::vector<std::uint32_t> areaInfos;
        for (std::size_t area = 0; area < areas.size(); ++area) {
            areaInfos.push_back(static_cast<std::uint32_t>(info.bytes.size()) - areaBase);
            info.Put(0, 8);
            for (std::uint32_t corner = 0; corner < 4; ++corner)
                info.Put(0x100 + area, CoordinateWidth);
            info.Pad();
        }
        info.bytes.append(infoPadding, '\0');
        const auto infoSize = static_cast<std::uint32_t>(info.bytes.size());

        std::uint32_t pointWidth = 1;
        for (const std::uint32_t offset : pointInfos)
            pointWidth = std::max(pointWidth, ByteWidth(offset));
        Packer_t tables;
        for (std::size_t i = 0; i < points.size(); ++i)
            tables.Put(points[i].id, 16)
                .Put(pointInfos[i], pointWidth * 8)
                .Put(i, CoordinateWidth)
                .Put(7, CoordinateWidth)
                .Pad();
        const auto roadOffset = static_cast<std::uint32_t>(tables.bytes.size());
        for (std::size_t i = 0; i < roads.size(); ++i)
            tables.Put(roads[i].id, 16).Put(roadInfos[i], 8);
        const auto areaOffset = static_cast<std::uint32_t>(tables.bytes.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
            tables.Put(areas[i], 16).Put(areaInfos[i], 8);
        const auto tableSize = static_cast<std::uint32_t>(tables.bytes.size());

        const std::uint32_t mapWidth = ByteWidth(infoSize);
        Packer_t map;
        for (std::size_t i = 0; i < mapIds.size(); ++i)
            map.Put(mapStarts.empty() ? 0 : mapStarts[i], mapWidth * 8).Put(mapIds[i], 32);

        Packer_t country;
        if (!points.empty() || !roads.empty() || !areas.empty()) {
            country.Put(0, 8).Put(3, 6).Put(9, 4).Put(CoordinateWidth - 1, 6);
            for (std::uint32_t extent = 0; extent < 4; ++extent)
                country.Put(extent, ExtentWidth);
            const std::uint32_t tableWidth = ByteWidth(tableSize) * 8;
            const std::uint32_t infoWidth = ByteWidth(infoSize) * 8;
            country.Pad().Put(0, tableWidth).Put(2 + pointWidth + 3, 16);
            country.Put(roadOffset, tableWidth).Put(3, 16).Put(areaOffset, tableWidth).Put(3, 16);
            country.Put(pointWidth - 1, 8).Put(0, infoWidth).Put(roadBase, infoWidth).Put(areaBase, infoWidth);
        }

        const std::uint32_t labelOffset = Header_t::Size;
        const std::uint32_t infoOffset = labelOffset + static_cast<std::uint32_t>(labels.size());
        const std::uint32_t tableOffset = infoOffset + infoSize;
        const std::uint32_t mapOffset = tableOffset + tableSize;
        const std::uint32_t countryOffset = mapOffset + static_cast<std::uint32_t>(map.bytes.size());
        const auto countrySize = static_cast<std::uint32_t>(country.bytes.size());
        Packer_t header;
        header.Put(Header_t::Size, 16).Text("VELMOR TRF").Put(1, 16).Text("seven..");
        header.Put(ExtentWidth, 8).Put(LinkIdWidth, 8);
        header.Put(tableOffset, 32).Put(tableSize, 32).Put(labelOffset, 32).Put(labels.size(), 32);
        header.Put(0, 16).Put(infoOffset, 32).Put(infoSize, 32);
        header.Put(countryOffset, 32).Put(countrySize, 16).Put(countrySize, 32);
        header.Put(mapOffset, 32).Put(mapWidth + 4, 16).Put(map.bytes.size(), 32).Put(0xF3, 32);
        return header.bytes + labels + info.bytes + tables.bytes + map.bytes + country.bytes +
               std::string(filePadding, '\0');
    }
};

} // namespace trf::fixture
