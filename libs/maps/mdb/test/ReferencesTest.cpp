#include "mdb/Attributes.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Searches.h"

#include "TileParts.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::AddFeature;
using mdb::testing::WithRoom;

std::string Le(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

/// A one-byte count, as the table store and the property records prefix them.
std::string Counted(const std::string& bytes)
{
    return static_cast<char>(bytes.size() << 1 | 1) + bytes;
}

/// A list of labels in several languages: the default in language 1, then `label` in language 2; with `swapped` the
/// default in language 2 and `label` in language 1, the program's own (English).
std::string LanguageList(std::uint32_t label, bool swapped = false)
{
    return Counted(std::string(1, swapped ? '\x42' : '\x41') + Le(label | (swapped ? 1u : 2u) << 24 | 1u << 31, 4));
}

/// An extended line "RIVER" whose reference list holds a byte (field 0) and its labels in two languages (field 1),
/// and an extended point "LAKE" whose reference list holds its labels in two languages; regular points carry the
/// labels that the lists name. Property layouts lie in record 15 of the region's table store.
struct References_t {
    explicit References_t(bool lineLayout = true, bool swapped = false, bool sorted = false)
        : swapped(swapped), sorted(sorted)
    {
        std::map<std::string, std::uint32_t> labels{{"FLUSS", 0}, {"LAC", 0}};
        Build(labels, lineLayout);
        for (auto& [text, offset] : labels)
            for (std::uint32_t candidate = 0; candidate < 0x400 && offset == 0; ++candidate) {
                char buffer[64] = {};
                if (MDB_read_label(&w, candidate, buffer, sizeof buffer, MDB_label_narrow, nullptr) == MDB_ok &&
                    text == buffer)
                    offset = candidate;
            }
        Build(labels, lineLayout);
    }

    void Build(const std::map<std::string, std::uint32_t>& labels, bool lineLayout)
    {
        MDB_close_map(&w); // before its files' database goes
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        for (const char* text : {"FLUSS", "LAC"}) {
            Feature_t f;
            f.type = 0x2A;
            f.label = text;
            f.points = {{0.15, 0.15}};
            tile.features.push_back(f);
        }
        Feature_t river;
        river.kind = Kind_t::ExtendedLine;
        river.type = 0x45;
        river.label = "RIVER";
        river.points = {{0.01, 0.01}, {0.02, 0.05}, {0.03, 0.02}};
        river.references = std::string("\x2A", 1) + Counted(LanguageList(labels.at("FLUSS"), swapped));
        tile.features.push_back(river);
        Feature_t lake;
        lake.kind = Kind_t::ExtendedPoint;
        lake.type = 0x150;
        lake.label = "LAKE";
        lake.points = {{-0.05, 0.05}};
        lake.references = Counted(LanguageList(labels.at("LAC"), swapped));
        tile.features.push_back(lake);
        written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        // Records 0 to 14 empty, then the layouts: line type 5 defines fields 0 (one byte) and 1 (counted); point
        // type 0x50 field 1 (counted).
        std::string store;
        for (int i = 0; i < 15; ++i)
            store += '\x01';
        std::string layouts;
        if (lineLayout)
            layouts += std::string("\x01\x05", 2) + Le(0b11, 4) + Le(3u << 2, 4) + Le(0, 4);
        layouts += std::string("\x02\x50", 2) + Le(0b10, 4) + Le(3, 4) + Le(0, 4);
        store += Counted(layouts);
        rgn.replace(113, 4, Le(static_cast<std::uint32_t>(rgn.size()), 4));
        rgn.replace(117, 4, Le(static_cast<std::uint32_t>(store.size()), 4));
        rgn += store;
        database = std::make_unique<mpl::MemoryMapsDatabase_t>(false, 16);
        for (const auto& [name, bytes] : written.files)
            database->Add(name, bytes);
        if (sorted) {
            mapfixture::Srt_t srt;
            srt.first.emplace_back();
            database->Add("LATIN.SRT", mapfixture::WriteSrt(srt));
        }
        EXPECT_EQ(MDB_open_map(&w, "12345678", sorted ? "LATIN" : nullptr, database.get()), MDB_ok);
        this->labels = labels;
    }

    /// The extended point "LAKE", as the walk of the window's points finds it.
    MDB_point_type FindLake()
    {
        MDB_point_type point, lake;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr))
            if (point.type == 0x150)
                lake = point;
        return lake;
    }

    bool swapped = false;
    bool sorted = false;
    mapfixture::Written_t written;
    std::unique_ptr<mpl::MemoryMapsDatabase_t> database;
    MDB_work_area_tag_type w;
    std::map<std::string, std::uint32_t> labels;
};

TEST(References, AnExtendedLinesReferenceListGivesItsFieldsAndItsLabelsInOtherLanguages)
{
    References_t map;
    MDB_reset_search_state(&map.w);
    map.w.options = MDB_include_extended_lines;
    std::vector<scposn_type> storage(16);
    auto line = WithRoom(storage);
    ASSERT_EQ(MDB_first_line(&map.w, &line, MDB_all_points, nullptr), MDB_ok);
    ASSERT_EQ(line.type, 0x45);
    // The geometry after the list is read whole.
    const auto& placed = map.written.placed[2].points;
    ASSERT_EQ(line.count, placed.size());
    EXPECT_EQ(line.points[2].lat, placed[2].latitude);
    // Field 0 is the byte 0x2A.
    ASSERT_NE(line.attributes[0], MDB_none);
    std::uint8_t byte = 0;
    ASSERT_EQ(mpl::MdbFileRead(map.w.region.file, static_cast<std::int32_t>(map.w.region.base + line.attributes[0]),
                               &byte, 1),
              0);
    EXPECT_EQ(byte, 0x2A);
    ASSERT_EQ(line.languageList, line.attributes[4]);
    std::uint32_t label = 0, index = 0;
    ASSERT_EQ(MDB_find_label_in_language(&map.w, line.languageList, line.label, 2, &label, &index), MDB_ok);
    EXPECT_EQ(label, map.labels.at("FLUSS"));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(MDB_next_line(&map.w, &line, MDB_all_points, nullptr), MDB_not_found);
}

TEST(References, FeatureLabelsInTheUsersLanguageComeFromTheLists)
{
    References_t map(true, true);
    MDB_reset_search_state(&map.w);
    map.w.options = MDB_include_extended_lines;
    MDB_feature_type line;
    ASSERT_EQ(MDB_first_line(&map.w, &line, 0, nullptr), MDB_ok);
    MDB_point_type lake = map.FindLake();
    ASSERT_EQ(lake.type, 0x150);
    const auto text = [&](void* feature, std::uint8_t kind, std::uint32_t flags) {
        char buffer[32] = {};
        EXPECT_EQ(MDB_get_feature_label(&map.w, feature, kind, buffer, sizeof buffer, flags | MDB_label_narrow),
                  MDB_ok);
        return std::string(buffer);
    };
    EXPECT_EQ(text(&line, MDB_line_label, 0), "RIVER");
    EXPECT_EQ(text(&line, MDB_line_label, MDB_label_user_language), "FLUSS");
    EXPECT_EQ(text(&lake, MDB_point_label, 0), "LAKE");
    EXPECT_EQ(text(&lake, MDB_point_label, MDB_label_user_language), "LAC");
}

TEST(References, AReferenceListWithoutItsTypesLayoutFailsTheRead)
{
    References_t map(false);
    MDB_reset_search_state(&map.w);
    map.w.options = MDB_include_extended_lines;
    MDB_feature_type line;
    EXPECT_EQ(MDB_first_line(&map.w, &line, 0, nullptr), MDB_error);
}

TEST(References, NearestPointsByNameTestTheLanguageOfTheNameMatchedAsTheirKindSays)
{
    // "LAC" is the lake's second name, in language 2.
    References_t map(true, false, true);
    MDB_reset_search_state(&map.w);
    const MDB_point_type lake = map.FindLake();
    ASSERT_EQ(lake.type, 0x150);
    const scposn_type reference = lake.position;
    const std::int32_t step = mapfixture::ToSemicircles(0.01);
    const MDB_route_point_type route[] = {{reference.lat - step, reference.lon, 0},
                                          {reference.lat + step, reference.lon, 2u * static_cast<std::uint32_t>(step)}};
    // The window holds the lake alone, not the classic point named "LAC".
    map.w.window = {reference.lat + step, reference.lon + step, reference.lat - step, reference.lon - step};
    const std::uint32_t otherLanguage[] = {3}, itsLanguage[] = {2};
    struct Case_t {
        std::uint8_t kind;
        const std::uint32_t* values;
        MDB_status_type status;
    };
    // Kind 1 asks the name alone; kind 2 without a language filter takes only names without a language; kind 3
    // takes its value list as the languages of the name.
    for (const auto& c : {Case_t{1, nullptr, MDB_ok}, Case_t{2, nullptr, MDB_not_found},
                          Case_t{3, otherLanguage, MDB_not_found}, Case_t{3, itsLanguage, MDB_ok}}) {
        MDB_point_criteria_type criteria;
        criteria.kind = c.kind;
        criteria.name = "LAC";
        criteria.route = route;
        criteria.routeCount = 2;
        criteria.maxDistance = static_cast<std::uint32_t>(step);
        criteria.values = c.values;
        criteria.valueCount = c.values ? 1 : 0;
        criteria.languageFilter = c.kind == 3;
        MDB_point_row_type rows[2];
        MDB_point_type current;
        EXPECT_EQ(MDB_find_nearest_points(&map.w, &reference, &current, rows, 2, &criteria), c.status)
            << int{c.kind} << " " << (c.values ? c.values[0] : 0);
    }
}

TEST(References, APointsNamesInOtherLanguagesMatchAndTheirLanguagePassesTheFilter)
{
    References_t map;
    MDB_reset_search_state(&map.w);
    MDB_point_type lake = map.FindLake();
    ASSERT_EQ(lake.type, 0x150);
    ASSERT_NE(lake.languageList, MDB_none);
    EXPECT_EQ(lake.references[4], lake.languageList);

    MDB_name_criteria_type name;
    name.asciiOnly = true;
    name.pattern = "LAKE";
    ASSERT_EQ(MDB_match_point_name(&name, &map.w, &lake), MDB_ok);
    EXPECT_TRUE(name.matched);
    EXPECT_EQ(name.listIndex, 0u);
    EXPECT_EQ(MDB_match_name_language(&name, &map.w, &lake), MDB_ok); // the first name always passes

    name.pattern = "lac";
    ASSERT_EQ(MDB_match_point_name(&name, &map.w, &lake), MDB_ok);
    EXPECT_TRUE(name.matched);
    EXPECT_EQ(name.listIndex, 1u);
    const std::uint8_t two[] = {2}, three[] = {3};
    struct Case_t {
        bool filter;
        const std::uint8_t* languages;
        std::uint32_t count;
        MDB_status_type status;
    };
    for (const auto& c : {Case_t{false, nullptr, 0, MDB_not_found}, Case_t{true, nullptr, 0, MDB_ok},
                          Case_t{true, two, 1, MDB_ok}, Case_t{true, three, 1, MDB_not_found}}) {
        name.languageFilter = c.filter;
        name.languages = c.languages;
        name.languageCount = c.count;
        EXPECT_EQ(MDB_match_name_language(&name, &map.w, &lake), c.status) << c.filter << " " << c.count;
    }

    name.pattern = "SEE";
    ASSERT_EQ(MDB_match_point_name(&name, &map.w, &lake), MDB_ok);
    EXPECT_FALSE(name.matched);
}

} // namespace

namespace {

/// Fields of `width` bits, least significant bit first.
std::string LowFirst(const std::vector<int>& fields, int width)
{
    std::string out;
    int bit = 0;
    for (int v : fields)
        for (int i = 0; i < width; ++i, ++bit) {
            if (bit % 8 == 0)
                out += '\0';
            if ((static_cast<unsigned>(v) >> i) & 1)
                out.back() = static_cast<char>(out.back() | (1 << (bit % 8)));
        }
    return out;
}

/// The corrections of a refined line's three points, longitude and latitude, in quarters of a level unit: 64
/// semicircles each at the finest level.
constexpr int Corrections[3][2] = {{1, -1}, {0, 2}, {-1, 0}};

/// A tile of two levels whose positions carry two extra bits: the line of `kind` and `type` through three points,
/// with `Corrections` in its extra-precision stream, and an extended line of two points with none of its own (a
/// tile has extra-precision streams only with extended objects), in the order that `refinedFirst` gives.

void AddRefinedLines(mapfixture::Tile_t& tile, Kind_t kind, std::uint32_t type, bool refinedFirst)
{
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    tile.extraBits = 2;
    const auto refined = [&] {
        // The corrections low field first, then the end field -4.
        AddFeature(tile, kind, type, "", {{-0.01, 0.01}, {-0.02, 0.05}, {-0.03, 0.02}}).refinement =
            LowFirst({Corrections[0][0], Corrections[0][1], Corrections[1][0], Corrections[1][1], Corrections[2][0],
                      Corrections[2][1], -4},
                     3);
    };
    if (refinedFirst)
        refined();
    AddFeature(tile, Kind_t::ExtendedLine, 0x45, "", {{0.01, 0.01}, {0.02, 0.05}});
    if (!refinedFirst)
        refined();
}

TEST(References, ExtendedLinesAreRefinedByTheirSecondStreams)
{
    mdb::testing::MemoryTile_t map;
    AddRefinedLines(map.tile, Kind_t::ExtendedLine, 0x45, false);
    ASSERT_EQ(map.Open(), MDB_ok);
    const auto& written = map.written;
    auto& w = map.w;
    MDB_reset_search_state(&w);
    w.options = MDB_include_extended_lines;
    std::vector<scposn_type> storage(16);
    auto line = WithRoom(storage);
    std::vector<std::vector<scposn_type>> lines;
    std::vector<std::uint32_t> ids;
    for (auto s = MDB_first_line(&w, &line, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_line(&w, &line, MDB_all_points, nullptr)) {
        lines.emplace_back(line.points, line.points + line.count);
        ids.push_back(line.id);
    }
    ASSERT_EQ(lines.size(), 2u);
    const auto& first = written.placed[0].points;
    ASSERT_EQ(lines[0].size(), first.size());
    EXPECT_EQ(lines[0][1].lon, first[1].longitude); // no corrections of its own
    const auto& second = written.placed[1].points;
    ASSERT_EQ(lines[1].size(), second.size());
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(lines[1][i].lon, second[i].longitude + Corrections[i][0] * 64) << i;
        EXPECT_EQ(lines[1][i].lat, second[i].latitude + Corrections[i][1] * 64) << i;
    }
    // Read again by identifier after the walk: the second stream's cursor starts over with the section's.
    line.id = ids[1];
    ASSERT_EQ(MDB_get_line(&w, &line, MDB_all_points, nullptr), MDB_ok);
    EXPECT_EQ(line.points[2].lon, second[2].longitude + Corrections[2][0] * 64);
    EXPECT_EQ(line.bounds.north, std::max({line.points[0].lat, line.points[1].lat, line.points[2].lat}));
}

TEST(References, AClassicLineIsRefinedWhetherAllItsPointsOrOnlyItsFirstAreAsked)
{
    mdb::testing::MemoryTile_t map;
    AddRefinedLines(map.tile, Kind_t::Line, 0x05, true);
    ASSERT_EQ(map.Open(), MDB_ok);
    auto& w = map.w;
    MDB_reset_search_state(&w);
    std::vector<scposn_type> storage(16);
    auto feature = WithRoom(storage);
    ASSERT_EQ(MDB_first_line(&w, &feature, MDB_all_points, nullptr), MDB_ok);
    const auto id = feature.id;
    const auto& placed = map.written.placed[0].points;
    ASSERT_EQ(feature.count, placed.size());
    const scposn_type first{placed[0].latitude + Corrections[0][1] * 64, placed[0].longitude + Corrections[0][0] * 64};
    EXPECT_EQ(feature.points[0].lat, first.lat);
    EXPECT_EQ(feature.points[0].lon, first.lon);
    for (const std::uint32_t wanted : {MDB_all_points, 2u, 1u}) {
        feature = WithRoom(storage);
        feature.id = id;
        ASSERT_EQ(MDB_get_line(&w, &feature, wanted, nullptr), MDB_ok) << wanted;
        ASSERT_GE(feature.count, 1u) << wanted;
        EXPECT_EQ(feature.points[0].lat, first.lat) << wanted;
        EXPECT_EQ(feature.points[0].lon, first.lon) << wanted;
        EXPECT_EQ(feature.bounds.north, std::max(first.lat, feature.points[feature.count - 1].lat)) << wanted;
    }
}

} // namespace

namespace {

TEST(References, TheSizeFilterLeavesOutExtendedLinesShorterThanItsThreshold)
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    Feature_t line;
    line.kind = Kind_t::ExtendedLine;
    line.type = 0x46;
    line.points = {{0.01, 0.01}, {0.02, 0.05}};
    // Size words: a length of 10 in units of factor 33 (330), and one without its length bit.
    line.references = Le(10u << 3 | 0u << 1 | 1u, 2);
    tile.features.push_back(line);
    line.references = Le(10u << 3, 2);
    tile.features.push_back(line);
    auto written = mapfixture::WriteTile(tile);
    auto& rgn = written.files["12345678.RGN"];
    std::string store(15, '\x01');
    store += Counted(std::string("\x01\x06", 2) + Le(0b1, 4) + Le(1, 4) + Le(0, 4)); // field 0: two bytes
    rgn.replace(113, 4, Le(static_cast<std::uint32_t>(rgn.size()), 4));
    rgn.replace(117, 4, Le(static_cast<std::uint32_t>(store.size()), 4));
    rgn += store;
    mpl::MemoryMapsDatabase_t database(false, 16);
    for (const auto& [name, bytes] : written.files)
        database.Add(name, bytes);
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
    const auto walk = [&](bool filter, std::uint32_t threshold) {
        MDB_reset_search_state(&w);
        w.options = MDB_include_extended_lines;
        w.sizeFilter = filter;
        w.sizeThreshold = threshold;
        std::vector<std::uint32_t> found;
        MDB_feature_type feature;
        for (auto s = MDB_first_line(&w, &feature, 0, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &feature, 0, nullptr))
            found.push_back(feature.id & 0xFFF);
        return found;
    };
    EXPECT_EQ(walk(false, 400), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(walk(true, 400), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(walk(true, 330), (std::vector<std::uint32_t>{1, 2}));
}

} // namespace
