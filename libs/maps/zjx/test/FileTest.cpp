/*
 * Checks how `File_t::Load` turns the bytes of a raster-tile file into a header, numbered levels,
 * supplemental info and keyed tiles. Each test fills a `Spec_t`, often by changing the one from
 * `ThreeLevels`, and `WriteFile` has the test writer lay it out on disk before a `File_t` loads
 * it. The expected numbers rest on two rules: the sorted description numbers go to the rows of the
 * level table in turn, and the tile infos go to the tiles as the levels are read from the smallest
 * number up. Failures are checked by exception type, and mostly by message or path too.
 */
#include "zjx/File.h"
#include "glo/testing/Thrown.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "zjx/Exceptions.h"
#include "zjx/testing/ZjxFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

namespace zjx {
namespace {

using testing::Level_t;
using testing::Spec_t;

std::wstring WriteFile(const Spec_t& spec)
{
    return win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "overlay.zjx", testing::Write(spec)));
}

// The edges stand in the writer's order north, east, south, west. `Tile(100)` spans latitudes 90
// to 100 and longitudes 10 to 20, so the north edge alone tells the tiles of a test apart.
std::vector<std::int32_t> Tile(std::int32_t north)
{
    return {north, 20, north - 10, 10};
}

/// Three levels whose descriptions give the numbers 7, 3 and 5; eight tiles, five of them with tile infos.
Spec_t ThreeLevels()
{
    Spec_t spec;
    spec.levels = {Level_t{0, 0, 100, {Tile(100), Tile(110), Tile(120)}},
                   Level_t{0, 0, 200, {Tile(200), Tile(210), Tile(220)}}, Level_t{0, 0, 300, {Tile(300), Tile(310)}}};
    // Sorted, these are 3, 5 and 7, which go to the rows with scales 100, 200 and 300 in that
    // order.
    spec.descriptionNumbers = {7, 3, 5};
    // Five infos for eight tiles leave the last three tiles read without one.
    spec.tileInfos = {{40, 4}, {41, 4}, {42, 3}, {43, 2}, {44, 4}};
    return spec;
}

TEST(FileTest, LevelsTakeTheirNumbersInOrderAndTilesWithoutInfoTakeTheFreeKeys)
{
    File_t file;
    // These are the defaults before any load. The 15 stays in place when a file is older than
    // version 4 and so carries no such value.
    EXPECT_EQ(file.GetHeader().version, 4u);
    EXPECT_EQ(file.GetHeader().version4Value, 15);

    file.Load(WriteFile(ThreeLevels()));
    EXPECT_EQ(file.GetHeader().version4Value, 7);
    ASSERT_EQ(file.GetLevels().size(), 3u);
    EXPECT_EQ(file.GetLevels().at(3).scale, 100u);
    EXPECT_EQ(file.GetLevels().at(5).scale, 200u);
    EXPECT_EQ(file.GetLevels().at(7).scale, 300u);
    EXPECT_EQ(file.GetLevels().at(3).levelNumber, 3u);
    // The divisor is about 0.00933, so scale 100 gives a resolution near 10.72.
    EXPECT_NEAR(file.GetLevels().at(3).resolution, 100 * 0.001 / (40075016.68557844 / 4294967296.0), 1e-9);
    EXPECT_EQ(file.GetSupplementalInfo().identifier, L"lake");
    EXPECT_EQ(file.GetSupplementalInfo().value32, 9);

    // Level 3 is read first, so its tiles take the first three tile infos; each level is walked by key.
    std::vector<std::pair<std::uint32_t, std::int32_t>> keys; // key, north
    for (const auto& [number, level] : file.GetLevelTiles())
        for (const auto& [key, tile] : level.GetTiles())
            keys.emplace_back(key, tile->GetRecord().bounds.GetNorth());
    // The tiles 100, 110 and 120 of level 3 take infos 40 to 42, and 200 and 210 of level 5 take
    // 43 and 44. Then the infos are used up, and 220, 300 and 310 get 5, 6 and 7, their places in
    // reading order counted from 0. Key 5 sorts before 43, so 220 comes ahead of 200 here.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> expected = {{40, 100}, {41, 110}, {42, 120}, {5, 220},
                                                                          {43, 200}, {44, 210}, {6, 300},  {7, 310}};
    EXPECT_EQ(keys, expected);

    const auto& level5 = file.GetLevelTiles().at(5).GetTiles();
    // The tile shares its record with the supplemental info's list.
    EXPECT_EQ(level5.at(43)->GetInfo().Get(), std::next(file.GetSupplementalInfo().tileInfos.begin(), 3)->Get());
    EXPECT_EQ(level5.at(43)->GetInfo()->state, 2);
    // Tile 220 had no info left to take, so both its info and its name stay empty.
    EXPECT_FALSE(level5.at(5)->GetInfo());
    EXPECT_TRUE(level5.at(5)->GetName().empty());
    EXPECT_FALSE(level5.at(43)->GetImage()) << "no tile image is decoded";
}

TEST(FileTest, LevelNumbersAreSignedSoThatANegativeOneIsTheSmallest)
{
    Spec_t spec = ThreeLevels();
    // Sorted as signed numbers these are -1, 0 and 2, for the scales 100, 200 and 300. The file
    // holds -1 as 0xFFFFFFFF; read as unsigned it would come last and shift every level.
    spec.descriptionNumbers = {2, -1, 0};
    File_t file;
    file.Load(WriteFile(spec));
    ASSERT_EQ(file.GetLevels().size(), 3u);
    EXPECT_EQ(file.GetLevels().at(-1).scale, 100u);
    EXPECT_EQ(file.GetLevels().at(0).scale, 200u);
    EXPECT_EQ(file.GetLevels().at(2).scale, 300u);
    EXPECT_EQ(file.GetLevelTiles().begin()->first, -1) << "the tiles of the smallest level are read first";
}

TEST(FileTest, TheEndMarkerIsRequiredFromVersionThree)
{
    Spec_t spec = ThreeLevels();
    spec.endMarker = false;
    EXPECT_EQ(glo::testing::Thrown<InvalidFileException_t>([&] { File_t{}.Load(WriteFile(spec)); }).GetMessage(),
              L"Missing End of File");

    // Version 2 loads without the marker that version 4 has just been refused for.
    spec.version = 2;
    File_t old;
    old.Load(WriteFile(spec));
    EXPECT_EQ(old.GetHeader().version4Value, 15);
    EXPECT_EQ(old.GetLevelTiles().size(), 3u);

    // Three bytes are fewer than the marker itself has, so the check for it must cope with a file
    // shorter than what it looks for.
    const std::wstring tiny = win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "t.zjx", "Hov"));
    EXPECT_THROW(File_t{}.Load(tiny), InvalidFileException_t);
}

TEST(FileTest, BadFilesFailWithTheirPath)
{
    struct Case_t {
        const char* what;
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer.
        void (*change)(Spec_t&);
        // Whether the failure must be the derived `FutureFileException_t`, which tells a file too
        // new to read from a broken one.
        bool future;
        const wchar_t* message;
    };
    // Each case changes one thing in a spec that loads otherwise. The version with its top bit set
    // must count as a large number: taken as signed it would be negative and pass for an old
    // version. The latitude lies one step above 1 << 30.
    const Case_t cases[] = {
        {"header version 5", [](Spec_t& s) { s.version = 5; }, true, L""},
        {"top bit of the version", [](Spec_t& s) { s.version = 0x80000004u; }, true, L""},
        {"supplemental version 10", [](Spec_t& s) { s.supplementalVersion = 10; }, true,
         L"Unknown supplemental info version"},
        {"supplemental version 0", [](Spec_t& s) { s.supplementalVersion = 0; }, false, L""},
        {"one level number twice",
         [](Spec_t& s) {
             // Three levels would share two distinct numbers, and the levels are looked up by
             // number.
             s.descriptionNumbers = {3, 3, 5};
         },
         false, L""},
        {"latitude out of range", [](Spec_t& s) { s.north = (1 << 30) + 1; }, false, L""},
        // Four billion tiles in a small file: the reading stops at the end of the data.
        {"tile count beyond the file", [](Spec_t& s) { s.levels[0].tileCount = UINT_MAX; }, false, L""},
    };
    for (const Case_t& item : cases) {
        SCOPED_TRACE(item.what);
        Spec_t spec = ThreeLevels();
        item.change(spec);
        const std::wstring path = WriteFile(spec);
        try {
            File_t{}.Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const InvalidFileException_t& failure) {
            // Comparing both ways also fails a broken file that is reported as a future one.
            EXPECT_EQ(dynamic_cast<const FutureFileException_t*>(&failure) != nullptr, item.future);
            EXPECT_EQ(failure.GetMessage(), item.message);
            EXPECT_EQ(failure.GetPath(), path);
        }
    }
    const std::wstring missing = win::FromFilesystemPath(support::MakeFolder() / "none.zjx");
    EXPECT_EQ(glo::testing::Thrown<FileOpenException_t>([&] { File_t{}.Load(missing); }).GetPath(), missing);
}

TEST(FileTest, AnOpaqueBlockAfterTheLevelTableIsPassedOver)
{
    Spec_t spec = ThreeLevels();
    // The writer puts 788 filler bytes right behind the level table and their offset into the
    // header. The loader has to use that offset to find the supplemental info; reading straight on
    // would give filler as the identifier.
    spec.blockAfterLevels = true;
    File_t file;
    file.Load(WriteFile(spec));
    EXPECT_EQ(file.GetSupplementalInfo().identifier, L"lake");
    EXPECT_EQ(file.GetLevelTiles().at(7).GetTiles().size(), 2u);
}

TEST(FileTest, SupplementaryRecordsAddTilesToTheirLevelsAndABlockElsewhereLeavesTheInfoAfterTheLevels)
{
    // Level 4 has one tile of its own and two more from its supplementary record; the surplus record is dropped.
    Spec_t spec;
    // The table row claims one tile although three are written, so the other two lie directly
    // behind it for the supplementary record to claim: 1 + 2 = 3. The numbers 9 and 4 sort to 4
    // for this row and 9 for the next.
    spec.levels = {Level_t{0, 1, 100, {Tile(100), Tile(110), Tile(120)}}, Level_t{0, 0, 200, {Tile(200)}}};
    spec.descriptionNumbers = {9, 4};
    // The records go with the levels in order: 2 more tiles for level 4, none for level 9. The
    // third has no level left.
    spec.supplementaryCounts = {2, 0, 5};
    spec.blockAtEnd = true;
    File_t file;
    file.Load(WriteFile(spec));
    EXPECT_EQ(file.GetSupplementalInfo().identifier, L"lake");
    EXPECT_EQ(file.GetLevelTiles().at(4).GetTiles().size(), 3u);
    EXPECT_EQ(file.GetLevelTiles().at(9).GetTiles().size(), 1u);
    ASSERT_EQ(file.GetSupplementalInfo().supplementaryLevels.size(), 2u);
    EXPECT_EQ(file.GetSupplementalInfo().supplementaryLevels.at(4).text, L"extra");

    // Versions 0 to 3 carry no version-4 value, and a supplemental info before version 8 no tile infos.
    for (const std::uint32_t version : {0u, 3u}) {
        SCOPED_TRACE(version);
        Spec_t old;
        old.version = version;
        old.supplementalVersion = 1;
        old.levels = {Level_t{0, 0, 100, {Tile(100), Tile(110)}}};
        old.descriptionNumbers = {2};
        File_t read;
        read.Load(WriteFile(old));
        EXPECT_EQ(read.GetHeader().version4Value, 15);
        // The writer stores this value from supplemental version 8 on, so here the 2 comes from
        // the loader and not from a field of its own.
        EXPECT_EQ(read.GetSupplementalInfo().value32, 2);
        EXPECT_EQ(read.GetLevelTiles().at(2).GetTiles().size(), 2u);
    }
}

TEST(FileTest, DuplicateKeysKeepTheFirstTileAndTilesAcrossTheMeridianAreFoundOnBothSides)
{
    Spec_t spec;
    // The first tile runs from west INT_MAX - 10 across the meridian to east INT_MIN + 10, so its
    // west edge is the larger number.
    spec.levels = {Level_t{0, 0, 100, {{100, INT_MIN + 10, 90, INT_MAX - 10}, Tile(300)}}};
    spec.descriptionNumbers = {1};
    // Both tiles are given key 9; the one read first stays and the tile with north 300 is dropped.
    spec.tileInfos = {{9, 4}, {9, 3}};
    File_t file;
    file.Load(WriteFile(spec));
    const LevelTiles_t& level = file.GetLevelTiles().at(1);
    ASSERT_EQ(level.GetTiles().size(), 1u);
    EXPECT_EQ(level.GetTiles().at(9)->GetRecord().bounds.GetNorth(), 100);

    LevelTiles_t copy = level;
    // Boxes are given as north and east, then south and west. Latitudes 92 to 95 lie inside the
    // tile in all three searches, so longitude alone decides: just west of the meridian, just east
    // of it, and near 0, where nothing lies.
    EXPECT_EQ(copy.Find(geo::Box_t({95, INT_MAX - 5}, {92, INT_MAX - 8})), std::set<std::uint32_t>{9});
    EXPECT_EQ(copy.Find(geo::Box_t({95, INT_MIN + 5}, {92, INT_MIN + 2})), std::set<std::uint32_t>{9});
    EXPECT_TRUE(copy.Find(geo::Box_t({95, 0}, {92, -5})).empty());
}

} // namespace
} // namespace zjx
