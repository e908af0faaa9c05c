/*
 * Builds small map tiles in memory, opens them through the `MDB_` calls and checks which text a
 * road, line, segment or exit point shows. `RoadLabels_t` writes and opens its four-road tile in
 * its constructor, so a test checks `status` first and then asks through `Chosen` or `Feature`.
 * Tests that need other labels change `tile`, write it again and open the result a second time.
 * The parameterized tests run on plain and on packed road records; the others fix one form or
 * build a tile of their own. Expected type names and exit prefixes are asked of `mpl`, not spelled
 * out, except where a test supplies its own language file.
 */
#include "glo/win/Path.h"
#include "mdb/Labels.h"
#include "mdb/Roads.h"
#include "mdb/Searches.h"

#include "TileParts.h"
#include "glo/Encoding.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/Callbacks.h"
#include "mpl/MapsDatabase.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The label that a line of a road shows: the choice among the road's labels, its further records, its route
// directions, and the folding of accents by the map's sort description.
namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::WithRoom;

// These number the roads in `tile.roads` and serve unchanged as road offsets in the calls. Their
// order matters: `further` names no target, and the record that goes on from `Rejected` is that of
// `Elm`, the road after it.
constexpr std::uint32_t Rejected = 0, Elm = 1, Shield = 2, Alternate = 3;

/// Road 0 has only route numbers that are not names, and goes on in road 1's record; road 1 is Elm Street with the
/// route B7 eastward; road 2's first label is a shield; road 3's first label is a route number with an alternate
/// name. Each road is drawn by one line.
struct RoadLabels_t : mdb::testing::MemoryTile_t {
    // `packed` selects only how the road records are written; labels, lines and sort description
    // are the same in both forms, so one set of expectations holds for both.
    explicit RoadLabels_t(bool packed)
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        tile.packedRoads = packed;
        tile.roads.resize(4);
        // The literal is split because a hex escape takes every hex digit that follows: "\x025"
        // would be one character, not the byte 2 and a "5". The same holds for "\x1D" before the
        // "A" of "ALT" below.
        tile.roads[Rejected].labels = {"CR-1",
                                       "\x02"
                                       "5",
                                       "CR-3", "CR-4"};
        tile.roads[Rejected].further = true;
        tile.roads[Elm].labels = {"ELM ST", "B7"};
        // Directions run parallel to the labels: 0 gives "ELM ST" none, and 3 gives "B7" the
        // letter E.
        tile.roads[Elm].directions = {0, 3};
        tile.roads[Shield].labels = {"\x02"
                                     "66",
                                     "OAK AVE"};
        tile.roads[Alternate].labels = {"\x01"
                                        "95\x1D"
                                        "ALT",
                                        "MAPLE RD"};
        tile.labelCoding = 9;
        // Lines are added in road order, so feature n is the line of road n and `IdOf` can take a
        // road's constant. The lines lie 0.01 apart, with road 2's at 0.02, so a position on one
        // is on no other.
        for (std::uint32_t road = 0; road < 4; ++road) {
            Feature_t line;
            line.kind = Kind_t::Line;
            line.type = 0x06;
            line.road = static_cast<int>(road);
            line.points = {{0.01 * road, -0.1}, {0.01 * road, 0.1}};
            tile.features.push_back(line);
        }
        // The sort description has to be in the database before `Open("LATIN")` asks for it by
        // that name.
        mapfixture::Srt_t srt;
        srt.first.emplace_back();
        database.Add("LATIN.SRT", mapfixture::WriteSrt(srt));
        Open("LATIN");
    }

    // The buffer holds 31 bytes and the zero. A failed read is reported, but the test goes on with
    // whatever the zeroed buffer then holds.
    std::string Text(std::uint32_t label)
    {
        char text[32] = {};
        EXPECT_EQ(MDB_read_label(&w, label, text, sizeof text, MDB_label_whole, nullptr), MDB_ok);
        return text;
    }

    /// The label that `MDB_select_road_label` chooses for `road`, and the road that holds it.
    std::pair<std::string, std::uint32_t> Chosen(std::uint32_t road, bool follow, bool shortcut)
    {
        // `road` goes in by address and comes back as the road whose record holds the label, so
        // the second value returned can differ from the argument: `Rejected` comes back as `Elm`
        // when further records are followed. `index` is not compared.
        std::uint32_t label = MDB_none, index = 9;
        EXPECT_EQ(MDB_select_road_label(&w, &road, &label, &index, follow, shortcut), MDB_ok);
        return {Text(label), road};
    }

    // The narrow flag is added here because `text` is a char buffer; without it the label is
    // written as 16-bit characters. `line` is not const: the call may fill in what it finds out
    // about the line, and a test below reads that.
    std::string Feature(MDB_feature_type& line, std::uint32_t flags)
    {
        char text[32] = {};
        EXPECT_EQ(MDB_get_feature_label(&w, &line, MDB_line_label, text, sizeof text, flags | MDB_label_narrow),
                  MDB_ok);
        return text;
    }
};

using Choice_t = std::pair<std::string, std::uint32_t>;

class RoadLabels : public testing::TestWithParam<bool> {};

TEST_P(RoadLabels, TheChoiceGoesOnIntoFurtherRecordsAndTakesAShieldAtOnceOnlyFirst)
{
    RoadLabels_t map(GetParam());
    ASSERT_EQ(map.status, MDB_ok);
    // The two flags are `follow` and `shortcut`. Following, all four labels of `Rejected` are
    // refused and the search ends at "ELM ST" in road 1. Not following, it falls back to "CR-1",
    // even with the shortcut, since the shield "5" stands second.
    EXPECT_EQ(map.Chosen(Rejected, true, false), Choice_t("ELM ST", Elm)) << "the record that holds it";
    EXPECT_EQ(map.Chosen(Rejected, false, false), Choice_t("CR-1", Rejected)) << "none accepted: the first";
    EXPECT_EQ(map.Chosen(Rejected, false, true), Choice_t("CR-1", Rejected)) << "the second label's shield waits";
    EXPECT_EQ(map.Chosen(Shield, false, true), Choice_t("\x02"
                                                        "66",
                                                        Shield));
    // Without the shortcut the shield in first place is refused like any other number, and the
    // name after it wins.
    EXPECT_EQ(map.Chosen(Shield, false, false), Choice_t("OAK AVE", Shield));
    // A route number is judged by its name alone, without its alternate name.
    EXPECT_EQ(map.Chosen(Alternate, false, false), Choice_t("\x01"
                                                            "95\x1D"
                                                            "ALT",
                                                            Alternate));
    // The same choice for a line of the road.
    MDB_feature_type line;
    // Only the line's id is given, so the road has to be found from the line, and the choice then
    // goes on into the further record.
    line.id = map.IdOf(Rejected);
    EXPECT_EQ(map.Feature(line, MDB_label_road_choice), "ELM ST");
}

TEST_P(RoadLabels, ARouteLabelTakesItsDirectionLetter)
{
    RoadLabels_t map(GetParam());
    ASSERT_EQ(map.status, MDB_ok);
    std::uint32_t labels[4] = {};
    // The labels come in stored order: `labels[0]` is "ELM ST" and `labels[1]` is "B7". A
    // direction belongs to a label on a certain road, so the line below needs both its road and
    // its label.
    ASSERT_EQ(MDB_read_road_labels(&map.w, Elm, MDB_none, 4, labels, nullptr), MDB_ok);
    MDB_feature_type line;
    line.roadOffset = Elm;
    line.label = labels[1];
    EXPECT_EQ(map.Feature(line, MDB_label_route_direction), "B7 E");
    EXPECT_EQ(map.Feature(line, 0), "B7");
    line.label = labels[0];
    EXPECT_EQ(map.Feature(line, MDB_label_route_direction), "ELM ST") << "a label without a direction";
    // A blank, the letter and the zero need three bytes after a text in the map's code page, and four after a
    // text in another.
    line.label = labels[1];
    // The cases below take 1252 as the map's own code page and 1250 as a foreign one.
    ASSERT_EQ(map.w.label.codePage, 1252);
    struct Case_t {
        std::uint32_t size, codePage;
        bool appended;
    };
    // "B7" takes two bytes, so 2 + 3 = 5 is just enough in 1252 and 2 + 4 = 6 in 1250. One byte
    // less leaves the text untouched.
    for (const auto& c :
         {Case_t{4, 1252, false}, Case_t{5, 1252, true}, Case_t{5, 1250, false}, Case_t{6, 1250, true}}) {
        char text[8] = "B7";
        EXPECT_EQ(MDB_append_route_direction(&map.w, &line, text, c.size, c.codePage), c.appended)
            << c.size << " " << c.codePage;
        EXPECT_EQ(std::string(text), c.appended ? "B7 E" : "B7") << c.size << " " << c.codePage;
    }
    // By road and label, in any code page.
    struct Reference_t {
        MDB_road_label_ref_type reference;
        std::uint32_t size;
        const char* text;
        bool appended;
    };
    // This call is given no code page and wants the four bytes throughout: "B7" fits in 6 but not
    // in 5. The other refusals have room enough: "ELM ST" would need 10 of its 12 bytes but has no
    // direction, then the road or the label is missing, and an empty text gets no letter.
    for (const auto& c :
         {Reference_t{{Elm, labels[1]}, 6, "B7", true}, Reference_t{{Elm, labels[1]}, 5, "B7", false},
          Reference_t{{Elm, labels[0]}, 12, "ELM ST", false}, Reference_t{{MDB_none, labels[1]}, 6, "B7", false},
          Reference_t{{Elm, MDB_none}, 6, "B7", false}, Reference_t{{Elm, labels[1]}, 6, "", false}}) {
        char text[16] = {};
        std::strcpy(text, c.text);
        EXPECT_EQ(MDB_append_direction_letter(&map.w, &c.reference, text, c.size), c.appended) << c.text << c.size;
        EXPECT_EQ(std::string(text), c.appended ? std::string(c.text) + " E" : c.text);
    }
}

TEST_P(RoadLabels, ARoadIdOfNoneIsNoRoadInEitherForm)
{
    RoadLabels_t map(GetParam());
    ASSERT_EQ(map.status, MDB_ok);
    MDB_road_type road;
    road.id = MDB_none;
    EXPECT_EQ(MDB_read_net_road(&map.w, &road, false, nullptr, 0), MDB_not_found);
    // A line that is no road has no nearest road point: not found, not a failure.
    MDB_feature_type line;
    std::vector<scposn_type> points(8);
    line.points = points.data();
    // The capacity tells the call how many points it may write, so it must not exceed the vector's
    // size.
    line.capacity = 8;
    line.roadOffset = MDB_none;
    const scposn_type position{0, 0};
    MDB_nearest_line_type nearest;
    EXPECT_EQ(MDB_find_nearest_road_point(&map.w, &position, &line, 0, &nearest), MDB_not_found);
}

// An instantiated suite is registered with its prefix, as `PlainAndPacked/RoadLabels`, so the
// plain `TEST(RoadLabels, ...)` cases below form a suite of their own and run once. A test name
// must not occur in both, because the macros would build the same class name from it.
INSTANTIATE_TEST_SUITE_P(PlainAndPacked, RoadLabels, testing::Bool(),
                         [](const auto& info) { return info.param ? "Packed" : "Plain"; });

TEST(RoadLabelsOfPositions, APositionOnARoadShowsTheLabelChosenAmongItsRecords)
{
    // Plain records, whose segments the walk follows.
    RoadLabels_t map(false);
    ASSERT_EQ(map.status, MDB_ok);
    std::vector<scposn_type> storage(8);
    auto line = WithRoom(storage);
    // The position is the first point of the road's line as the writer placed it, not the
    // coordinate asked for, so it lies on the stored line. `request.roadOffset` is read after the
    // walk, which moves it to the further record: from 0 to 1 for `Rejected`.
    const auto at = [&](std::uint32_t road) {
        MDB_road_request_type request;
        request.roadOffset = road;
        request.position = {map.written.placed[road].points[0].latitude, map.written.placed[road].points[0].longitude};
        MDB_address_type address;
        EXPECT_EQ(MDB_walk_road_position(&map.w, &line, 0, 1, &request, &address), MDB_ok) << road;
        return std::pair{map.Text(address.sides[0].label), request.roadOffset};
    };
    // The shield is passed over for the name after it; a road whose labels are all refused shows the name of
    // the further record that goes on from it, and the walk reads that record.
    EXPECT_EQ(at(Shield), Choice_t("OAK AVE", Shield));
    EXPECT_EQ(at(Rejected), Choice_t("ELM ST", Elm));
    EXPECT_EQ(at(Elm), Choice_t("ELM ST", Elm));
}

TEST(RoadLabels, ALineKnownByItsRoadAloneIsReadThroughTheRoadsFirstLine)
{
    RoadLabels_t map(false);
    ASSERT_EQ(map.status, MDB_ok);
    MDB_feature_type line;
    line.roadOffset = Elm;
    EXPECT_EQ(map.Feature(line, 0), "ELM ST");
    // The id and the type were not set above; the call has filled them in from the road's line.
    EXPECT_EQ(line.id, map.IdOf(Elm));
    EXPECT_EQ(line.type, 0x06u);
}

TEST(LineLabels, AContourKnownNeitherByItsIdNorByARoadHasNoText)
{
    // Whatever its label field holds, a contour known by neither its id nor a road shows no text, though the
    // type's name may stand in; known by its id, the same contour shows its height.
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}};
    mdb::testing::AddFeature(map.tile, Kind_t::Line, 0x20, "100", {{0.01, 0.01}, {0.02, 0.03}});
    mdb::testing::AddFeature(map.tile, Kind_t::Line, 0x06, "ELM ST", {{0.02, 0.01}, {0.03, 0.03}});
    ASSERT_EQ(map.Open(), MDB_ok);
    const struct {
        std::size_t feature;
        bool byId;
        std::uint32_t flags;
        std::string text;
    } cases[] = {
        {0, true, 0, "100"},
        {0, false, 0, ""},
        {1, false, 0, "ELM ST"},
    };
    // The first read by id only supplies the type and the label. The line under test is then built
    // anew from these, so that the id is the one thing that differs between the two contour cases.
    // The street has neither id nor road and still shows its label: the rule depends on the type.
    for (const auto& c : cases) {
        MDB_feature_type read;
        read.id = map.IdOf(c.feature);
        ASSERT_EQ(MDB_get_line(&map.w, &read, 0, nullptr), MDB_ok);
        MDB_feature_type line;
        line.type = read.type;
        line.label = read.label;
        line.id = c.byId ? read.id : MDB_none;
        // The buffer starts with an "x" so that an empty result proves the call wrote the
        // terminating zero.
        char text[32] = {'x'};
        EXPECT_EQ(MDB_get_feature_label(&map.w, &line, MDB_line_label, text, sizeof text, MDB_label_narrow), MDB_ok);
        EXPECT_EQ(std::string(text), c.text) << c.feature << " " << c.byId;
    }
    MDB_feature_type contour;
    contour.type = 0x20;
    // The label is not zero, yet with neither id nor road it is not used, and the type's name is
    // shown instead.
    contour.label = 1;
    char text[64] = {};
    char expected[64] = {};
    mpl::GetTypeLabel(&map.w, mpl::LineClass, 0x20, 0, expected, sizeof expected);
    ASSERT_EQ(MDB_get_feature_label(&map.w, &contour, MDB_line_label, text, sizeof text,
                                    MDB_label_type_name | MDB_label_narrow),
              MDB_ok);
    EXPECT_STREQ(text, expected);
}

TEST(RoadLabels, BaseCharactersFoldAccentsByTheSortDescription)
{
    RoadLabels_t map(false);
    map.tile.roads[Elm].labels = {"CAF\xC9 ST"};
    // The list ran parallel to two labels and one is left, so it is emptied together with them.
    map.tile.roads[Elm].directions.clear();
    // The constructor has already written and opened the tile with the old labels, so the changed
    // one must be written, added and opened again to take effect.
    map.written = mapfixture::WriteTile(map.tile);
    for (const auto& [name, bytes] : map.written.files)
        map.database.Add(name, bytes);
    ASSERT_EQ(MDB_open_map(&map.w, "12345678", "LATIN", &map.database), MDB_ok);
    MDB_feature_type line;
    line.roadOffset = Elm;
    EXPECT_EQ(map.Feature(line, MDB_label_base_chars), "CAFE ST");
    // The first call may have filled in the line, so the second starts again from the road alone.
    line = MDB_feature_type{};
    line.roadOffset = Elm;
    EXPECT_EQ(map.Feature(line, 0), "CAF\xC9 ST");
}

TEST(RoadLabels, ASegmentWithoutANameGetsTheTypeNameOfItsRoadsLine)
{
    RoadLabels_t map(false);
    ASSERT_EQ(map.status, MDB_ok);
    MDB_segment_label_type segment;
    // The segment carries a road but no type, and its label 0 stands for no name. The type 0x06
    // expected below can therefore only come from the road's line.
    segment.roadOffset = Elm;
    segment.label = 0;
    char text[64] = {};
    ASSERT_EQ(MDB_get_feature_label(&map.w, &segment, MDB_segment_label, text, sizeof text,
                                    MDB_label_type_name | MDB_label_narrow),
              MDB_ok);
    char expected[64] = {};
    mpl::GetTypeLabel(&map.w, mpl::LineClass, 0x06, 0, expected, sizeof expected);
    EXPECT_STREQ(text, expected);
}

TEST(RoadLabels, RouteNumberPrefixesCompareUnderTheSortDescription)
{
    // Under the sort description "Bi\xC0-7" begins as "BIA-" does; as bytes it does not.
    RoadLabels_t map(false);
    map.tile.roads[Elm].labels = {"Bi\xC0-7", "PINE ST"};
    map.tile.roads[Elm].directions.clear();
    map.written = mapfixture::WriteTile(map.tile);
    for (const auto& [name, bytes] : map.written.files)
        map.database.Add(name, bytes);
    // The cast lets both elements deduce as `const char*`; a bare `nullptr` would make the list's
    // type ambiguous. With "LATIN" the first label counts as a route number and "PINE ST" is
    // chosen; without a sort description the bytes differ from the prefix and the first label
    // stands.
    for (const char* sort : {"LATIN", static_cast<const char*>(nullptr)}) {
        // The map is open from the constructor or from the round before, so it is closed before it
        // is opened with another sort.
        MDB_close_map(&map.w);
        ASSERT_EQ(MDB_open_map(&map.w, "12345678", sort, &map.database), MDB_ok);
        EXPECT_EQ(map.Chosen(Elm, false, false).first, sort ? "PINE ST" : "Bi\xC0-7");
    }
}

TEST(TableLabels, SegmentAndPoiEntriesAreFoundAtEveryShiftThatLeavesAnOffset)
{
    mdb::testing::MemoryTile_t map;
    map.tile.roads.emplace_back().labels = {"MAIN ST"};
    ASSERT_EQ(map.Open(), MDB_ok);
    // Both tables laid over the start of their subfiles: entry 0 lies at offset 0 whatever the shift.
    map.w.network.segments = {0, 64};
    map.w.label.poiProperties.offset = 0;
    map.w.label.poiProperties.length = 64;
    std::uint32_t road = 0, label = 0;
    // Read at the map's own shift, these values are the yardstick: entry 0 is the same bytes at
    // the larger shifts and must read the same.
    ASSERT_EQ(MDB_read_segment_road(&map.w, 0, &road), MDB_ok);
    ASSERT_EQ(MDB_read_poi_label_ref(&map.w, 0, &label), MDB_ok);
    for (const std::uint8_t shift : {25, 31}) {
        map.w.network.segmentShift = map.w.label.poiProperties.shift = shift;
        std::uint32_t shiftedRoad = MDB_none, shiftedLabel = MDB_none;
        EXPECT_EQ(MDB_read_segment_road(&map.w, 0, &shiftedRoad), MDB_ok) << int{shift};
        EXPECT_EQ(shiftedRoad, road);
        EXPECT_EQ(MDB_read_poi_label_ref(&map.w, 0, &shiftedLabel), MDB_ok) << int{shift};
        EXPECT_EQ(shiftedLabel, label);
        EXPECT_EQ(MDB_read_segment_road(&map.w, 1, &shiftedRoad), MDB_not_found) << "past the table";
    }
    // A shift of 32 leaves nothing of a 32-bit offset, so even entry 0 is not found, though its
    // place would be 0.
    map.w.network.segmentShift = map.w.label.poiProperties.shift = 32;
    EXPECT_EQ(MDB_read_segment_road(&map.w, 0, &road), MDB_not_found);
    EXPECT_EQ(MDB_read_poi_label_ref(&map.w, 0, &label), MDB_not_found);
}

TEST(ExitLabels, TheExitPrefixGoesBeforeTheNameAndALongNameIsCutAfterIt)
{
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    map.tile.labelCoding = 9;
    const std::string longName(150, 'M');
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x21, "Main  ", {{0.01, 0.01}});
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x21, longName, {{0.02, 0.01}});
    ASSERT_EQ(map.Open(), MDB_ok);
    const std::string prefix = mpl::GetShieldPrefix(32, false);
    // With an empty prefix the comparisons below would pass for a label that shows none.
    ASSERT_FALSE(prefix.empty());
    // The blanks that end "Main  " are dropped. The buffer of 152 holds 151 characters and the
    // zero, and the cut falls on the name's end: a prefix of 5 characters would leave 146 of the
    // 150 letters.
    const std::string expected[] = {prefix + "Main", (prefix + longName).substr(0, 151)};
    for (std::size_t i = 0; i < 2; ++i) {
        MDB_point_type point;
        point.id = map.IdOf(i);
        char text[152] = {};
        ASSERT_EQ(MDB_get_feature_label(&map.w, &point, MDB_point_label, text, sizeof text, MDB_label_narrow), MDB_ok);
        EXPECT_EQ(std::string(text), expected[i]) << i;
    }
}

TEST(ExitLabels, TheExitPrefixOfTheLanguageInUseTakesTheCodePageOfTheMapsLabels)
{
    const std::string version = glo::ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    // The file states the running program's own version, read at run time. The bytes C3 8D are Í
    // in UTF-8, split off because the "D" after them is a hex digit, and the blank that ends the
    // entry separates the prefix from the name.
    const auto portuguese =
        support::WriteFile(support::MakeFolder() / "portuguese", "FileVersion=" + version +
                                                                     "\r\nLanguage=2070\r\n6524=SA\xC3\x8D"
                                                                     "DA \r\n");
    ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(portuguese)));
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    map.tile.labelCoding = 9;
    // 65001 is UTF-8, so the narrow label must keep Í as two bytes, while the wide one holds it as
    // the single unit U+00CD.
    map.tile.codePage = 65001;
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x21, "MAIN", {{0.01, 0.01}});
    // Results are only collected until the resource module is reset. An `ASSERT_` that failed
    // earlier would leave the function at once and keep the Portuguese texts in use for later
    // tests.
    const auto status = map.Open();
    MDB_point_type point;
    point.id = map.IdOf(0);
    char narrow[32] = {};
    const auto narrowStatus =
        MDB_get_feature_label(&map.w, &point, MDB_point_label, narrow, sizeof narrow, MDB_label_narrow);
    char16_t wide[32] = {};
    // The size is in bytes, 64 here for 32 characters, and without the narrow flag the text is
    // written as 16-bit units.
    const auto wideStatus = MDB_get_feature_label(&map.w, &point, MDB_point_label, wide, sizeof wide, 0);
    win::SetResourceModule();
    ASSERT_EQ(status, MDB_ok);
    ASSERT_EQ(narrowStatus, MDB_ok);
    EXPECT_EQ(std::string(narrow), "SA\xC3\x8D"
                                   "DA MAIN");
    ASSERT_EQ(wideStatus, MDB_ok);
    EXPECT_EQ(std::u16string(wide), u"SA\u00CDDA MAIN");
}

} // namespace
