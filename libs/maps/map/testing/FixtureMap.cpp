/*
 * Turns a tile description into a generated map by a round trip through the map engine. The tile
 * is written to files held in memory and opened from there, and its points, lines and areas are
 * walked one kind after the other. Each feature is copied into the result together with its label.
 */
#include "map/testing/FixtureMap.h"

#include "glo/Encoding.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"
#include "mpl/MapsDatabase.h"

#include <stdexcept>
#include <string>

namespace map::testing {

namespace {

constexpr std::uint32_t MostPoints = 256;

std::wstring Label(MDB_work_area_tag_type& workArea, void* feature, std::uint8_t kind)
{
    // The call below gets the size in bytes, 128 for these 64 units. If it fails, the empty text
    // makes the caller treat the feature as unlabelled.
    char16_t text[64] = {};
    if (MDB_get_feature_label(&workArea, feature, kind, text, sizeof text, 0) != MDB_ok)
        return {};
    return glo::FromUtf16(text);
}

} // namespace

std::shared_ptr<GeneratedMap_t> ReadFixtureMap(const mapfixture::Tile_t& tile)
{
    const auto written = mapfixture::WriteTile(tile);
    // The engine gets this database by address, so it has to stay in scope until MDB_close_map.
    mpl::MemoryMapsDatabase_t database{false};
    for (const auto& [name, bytes] : written.files)
        database.Add(name, bytes);
    MDB_work_area_tag_type workArea;
    if (const auto status = MDB_open_map(&workArea, tile.name.c_str(), nullptr, &database); status != MDB_ok)
        throw std::runtime_error{"the map engine does not open the tile: status " + std::to_string(status)};
    MDB_select_level(&workArea, 32, 0);

    auto map = std::make_shared<GeneratedMap_t>(tile.mapId, tile.levels.front().bits);
    std::uint32_t nextLabel = 1;
    auto labelled = [&](const std::wstring& text) {
        // Id 0 is kept for features without a label, and the others count up from 1: the texts A,
        // none and B get 1, 0 and 2. The 0 has its type spelled out because both returns of the
        // lambda must have the same one.
        if (text.empty())
            return std::uint32_t{0};
        map->AddLabel(nextLabel, text);
        return nextLabel++;
    };
    MDB_point_type point;
    for (auto s = MDB_first_point_in_window(&workArea, &point, nullptr); s == MDB_ok;
         s = MDB_next_point_in_window(&workArea, &point, nullptr)) {
        const auto id = labelled(Label(workArea, &point, MDB_point_label));
        map->AddPoint({{point.type, point.subtype, id}, geo::Position_t{point.position.lat, point.position.lon}});
    }
    scposn_type storage[MostPoints];
    MDB_feature_type feature;
    feature.points = storage;
    feature.capacity = MostPoints;
    // Lines and areas are all read into the same storage, so the positions must be copied out
    // before the next feature is read.
    auto shape = [&] {
        std::vector<geo::Position_t> points;
        for (std::uint32_t i = 0; i < feature.count; ++i)
            points.emplace_back(storage[i].lat, storage[i].lon);
        return points;
    };
    for (auto s = MDB_first_line(&workArea, &feature, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_line(&workArea, &feature, MDB_all_points, nullptr))
        map->AddLine({feature.type, feature.subtype, labelled(Label(workArea, &feature, MDB_line_label)), shape()});
    for (auto s = MDB_first_area(&workArea, &feature, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_area(&workArea, &feature, MDB_all_points, nullptr))
        map->AddArea({feature.type, feature.subtype, labelled(Label(workArea, &feature, MDB_area_label)), shape()});
    MDB_close_map(&workArea);
    return map;
}

} // namespace map::testing
