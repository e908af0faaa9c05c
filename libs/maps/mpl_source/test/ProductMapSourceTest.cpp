/*
 * Checks how installed map products are opened, kept per thread, searched and drawn, using small
 * maps that the cases write to disk first. The product cases write a bundle into the user's map
 * folder, then read it through `ProductMapSource_t` in a fresh process, so the files must be
 * complete before that process starts. The chart cases skip the product layer and build a
 * `MapContent_t` straight over one tile's folder. Results are taken either from the search
 * callbacks, gathered into vectors, or from the pixels of a rendered layer at positions worked out
 * with the same projection. The bundle folder is shared state: what a case changes there stays
 * until it is put back or overwritten.
 */
#include "mpl_source/ProductMapSource.h"

#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Encoding.h"
#include "map/Label.h"
#include "map/MapRenderer.h"
#include "map/Projector.h"
#include "map/Tile.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mat/Units.h"
#include "mdb/testing/Dem.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Tile.h"
#include "mpl/Errors.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <map>
#include <thread>

namespace mpl {
namespace {

// The family number sits in the upper 16 bits and the product number in the lower: 310 is 0x136,
// so this is 0x01360001. The id 0x01370001 used further down is therefore product 1 of family 311.
constexpr std::uint32_t ProductId = 310u << 16 | 1;

// Boxes below are built from two of these, the north-east corner first and the south-west one
// second. A semicircle is 180 / 2^31 degrees, so 0.1 degrees comes to about 1193046 of them.
geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

// Keeps the order of the maps, so comparing the result with a list also checks that the base map
// comes first.
std::vector<std::uint32_t> Ids(const std::vector<std::shared_ptr<const map::MapContentIntf_t>>& maps)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(maps.size());
    for (const auto& content : maps)
        ids.push_back(content->GetMapId());
    return ids;
}

/// The fixture's base map and four tiles in the user's bundle folder, read in a process of its own.
class ProductMapSource : public ::testing::Test {
protected:
    ProductMapSource()
    {
        // A bundle that is already there is left as it is. A case that alters the product must
        // therefore undo the change or overwrite it, or later readers of the same folder will see
        // it.
        const std::filesystem::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
        if (!std::filesystem::exists(bundle / "Fixture.zmap"))
            mapfixture::WriteProduct(mapfixture::AdjoiningProduct(), bundle);
    }
};

TEST_F(ProductMapSource, OpensTheBaseMapAndTheTilesOfTheBoxAndReadsThemForTheRenderers)
{
    // `ProductMapSource_t` declares no fields of its own, so the maps that a thread keeps open
    // live outside the object. A new process starts with none of them, which the identity checks
    // below rely on.
    support::InFreshProcess([] {
        const ProductMapSource_t source;
        const geo::Box_t box{Degrees(0.15, 0.15), Degrees(0.05, 0.05)};
        // Without `compose` the box plays no part in adding tiles: the base map comes back alone.
        // The next call differs only in that flag.
        EXPECT_EQ(Ids(source.OpenMaps(ProductId, box, 24, false)), std::vector<std::uint32_t>{10000000});
        const auto maps = source.OpenMaps(ProductId, box, 24, true);
        ASSERT_EQ(Ids(maps), (std::vector<std::uint32_t>{10000000, 10000002}));
        EXPECT_TRUE(source.OpenMaps(0x01370001, box, 24, true).empty()) << "no such product";
        // The count takes in the base map, so one tile that meets the box gives 2.
        EXPECT_EQ(source.CountMaps(ProductId, box), 2u);
        EXPECT_NEAR(source.GetBounds(ProductId).GetNorthEast().GetLatitudeDegrees(), 0.3, 1e-4);

        const auto& tile = *maps[1];
        EXPECT_EQ(tile.GetResolutionBits(), 24);
        EXPECT_EQ(tile.GetLocale(), 1033u);
        std::vector<map::MapPointFeature_t> points;
        // Empty criteria put no limit on the type, so the count of 1 below covers whatever points
        // this tile holds in the box.
        tile.SearchPoints(box, mpl::Criteria_t{},
                          [&](const map::MapPointFeature_t& point) { points.push_back(point); });
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].point.type, 0x2B);
        EXPECT_EQ(tile.FindLabel(points[0].point.labelId, false), L"POINT 10000002");
        EXPECT_EQ(tile.GetLabelAndId(points[0].point, 0).first, L"POINT 10000002");
        std::vector<map::MapFeature_t> lines;
        tile.SearchLines(box, mpl::Criteria_t{}, [&](const map::MapFeature_t& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points.size(), 2u);

        // A tile is added only when its coarsest level is no finer than the bits asked for. With a
        // coarsest level of 16 bits, 10 bits leaves it out and 24 lets it in, so here only the
        // base map remains.
        EXPECT_EQ(source.OpenMaps(ProductId, box, 10, true).size(), 1u) << "the tiles show from 16 bits on";
        // Both sides are shared pointers, so equality means the very same object and not just a
        // map with the same id.
        EXPECT_EQ(source.OpenMaps(ProductId, box, 24, true)[1], maps[1]) << "the thread keeps what it opened";
        // Opening a kept map again selects the level on that same object, so a pointer obtained
        // earlier reports the bits of the latest call that returned it.
        EXPECT_EQ(maps[1]->GetResolutionBits(), 24) << "at the level of the last render";
        std::shared_ptr<const map::MapContentIntf_t> other;
        // The join makes `other` ready to read. It also keeps the map alive after its thread has
        // ended, so the comparison below is between two live objects and a reused address cannot
        // mislead it.
        std::thread([&] { other = source.OpenMaps(ProductId, box, 24, true)[1]; }).join();
        EXPECT_NE(other, maps[1]) << "another thread opens its own";
        EXPECT_EQ(source.GetThreadProductId(), ProductId) << "the product that this thread serves";
        // Starts at 1 so that the 0 expected below must have been written by the thread.
        std::uint32_t served = 1;
        std::thread([&] { served = source.GetThreadProductId(); }).join();
        EXPECT_EQ(served, 0u) << "a thread that has opened nothing serves none";
        // Clears both what the thread serves and what it keeps. `maps` still owns the old objects,
        // so the tile opened again at the end cannot land on the old address and pass for the same
        // map.
        source.ReleaseProduct(ProductId);
        EXPECT_EQ(source.GetThreadProductId(), 0u);
        EXPECT_NE(source.OpenMaps(ProductId, box, 24, true)[1], maps[1]);
    });
}

TEST(ProductMapSourceLabels, ASummitsLabelGivesTheHeightStoredAfterItsNameInTheUsersUnits)
{
    // A summit whose label stores its height in feet after the code 31, as maps of summits do.
    mapfixture::Product_t product = mapfixture::AdjoiningProduct();
    // A folder and family of its own let this product stand beside the fixture's without replacing
    // it.
    product.folderName = "Summits.zmap";
    product.familyId = 311;
    mapfixture::Feature_t summit;
    summit.type = 0x66;
    summit.subtype = 0x16;
    // The literal is split after the code because a hex escape takes in every hex digit that
    // follows: written in one piece, the digits of the height would become part of the escape.
    summit.label = "Mont Aubert\x1F"
                   "2785";
    // Inside the box searched below, which runs from 0.05 to 0.15 degrees each way.
    summit.points = {{0.12, 0.12}};
    product.tiles[1].features.push_back(summit);
    mapfixture::WriteProduct(product, win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps")));

    support::InFreshProcess([id = product.ProductId()] {
        // The setting is shared by the whole process, so it is made before the label is formed and
        // stays confined to this fresh process.
        mat::Units_t::Get().SetElevationUnits(mat::ElevationUnits_t::Meters);
        const ProductMapSource_t source;
        const geo::Box_t box{Degrees(0.15, 0.15), Degrees(0.05, 0.05)};
        const auto maps = source.OpenMaps(id, box, 24, true);
        ASSERT_EQ(maps.size(), 2u);
        const auto& tile = *maps[1];
        std::vector<map::MapPointFeature_t> points;
        tile.SearchPoints(box, mpl::Criteria_t{},
                          [&](const map::MapPointFeature_t& point) { points.push_back(point); });
        // Picked by type, because the tile also holds the point of type 0x2B that the fixture
        // gives it.
        const auto found = std::ranges::find_if(points, [](const auto& point) { return point.point.type == 0x66; });
        ASSERT_NE(found, points.end());
        // The lookup gives the stored text untouched, with the code and the height in feet. The
        // conversion happens only when the record below forms its text.
        EXPECT_EQ(tile.FindLabel(found->point.labelId, true), L"Mont Aubert\x1F"
                                                              L"2785");
        // 2785 feet times 0.3048 is 848.9 m, which rounds to 849. The code between name and height
        // gives way to a comma and a space.
        const map::FeatureRecord_t label{0, {}, found->point, {}, tile, found->position, 0};
        EXPECT_EQ(label.text, L"Mont Aubert, 849 m");
    });
}

TEST_F(ProductMapSource, AfterEachJobAThreadKeepsOnlyTheFourMapsItUsedLast)
{
    support::InFreshProcess([] {
        const ProductMapSource_t source;
        // Reaches across zero in both directions, so it meets the four tiles around that corner.
        const geo::Box_t all{Degrees(0.25, 0.25), Degrees(-0.25, -0.25)};
        const geo::Box_t second{Degrees(0.15, 0.15), Degrees(0.05, 0.05)};
        // Besides serving the comparison, this vector keeps the map that gets closed alive, so a
        // newly opened one cannot take its address and be counted as kept.
        const auto before = source.OpenMaps(ProductId, all, 24, true);
        ASSERT_EQ(before.size(), 5u) << "the base map and its four tiles";
        const auto recent = source.OpenMaps(ProductId, second, 24, true); // the base map and one tile, used again
        // Five maps are open and four may stay, so one must go. The two in `recent` were used
        // after the other three, so the one that goes has to be among those three.
        source.ReleaseThreadMaps();
        const auto after = source.OpenMaps(ProductId, all, 24, true);
        // The loop below compares by index, which has a meaning only when both lists name the same
        // maps in the same order.
        ASSERT_EQ(Ids(after), Ids(before));
        std::size_t kept = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            kept += after[i] == before[i];
        EXPECT_EQ(kept, ProductMapSource_t::KeptThreadMaps);
        for (const auto& map : recent)
            EXPECT_NE(std::ranges::find(after, map), after.end()) << map->GetMapId() << " was used last";
        source.ReleaseProduct(ProductId);
    });
}

TEST_F(ProductMapSource, TellsTheBaseMapsCoarsestBitsAndWhetherADetailTileOpens)
{
    support::InFreshProcess([] {
        const ProductMapSource_t source;
        // The two queries differ by the empty level: this one counts it and gives 16, while the
        // data query below passes over it and gives 18.
        EXPECT_EQ(source.GetTopLevelBits(ProductId), 16) << "the empty level above the 18-bit one";
        EXPECT_EQ(source.CheckDetailMaps(ProductId), map::DetailMapCheck_t::Openable);
        EXPECT_EQ(source.GetTopDataLevelBits(ProductId), 18) << "the level that holds data";
        EXPECT_EQ(source.GetTopLevelBits(0x01370001), 0) << "no such product";
        EXPECT_EQ(source.GetTopDataLevelBits(0x01370001), 0);
        EXPECT_EQ(source.CheckDetailMaps(0x01370001), map::DetailMapCheck_t::NoneOpenable);

        // With every tile gone but the base map, none opens.
        namespace fs = std::filesystem;
        const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
        // The folders are gathered first and renamed afterwards, because renaming entries while
        // the iterator still walks through them would disturb the walk.
        std::vector<fs::path> tiles;
        for (const auto& entry : fs::recursive_directory_iterator(bundle / "Fixture.zmap"))
            if (entry.is_directory() && entry.path().filename().string().starts_with("1000000") &&
                entry.path().filename() != "10000000")
                tiles.push_back(entry.path());
        ASSERT_FALSE(tiles.empty());
        for (const auto& tile : tiles)
            fs::rename(tile, tile.string() + ".away");
        // The same source said `Openable` above, so this answer has to come from the folders as
        // they are now. The check does not stop the case when it fails, so the names are put back
        // either way.
        EXPECT_EQ(source.CheckDetailMaps(ProductId), map::DetailMapCheck_t::NoneOpenable);
        for (const auto& tile : tiles)
            fs::rename(tile.string() + ".away", tile);
    });
}

/// Writes the elevation data of tile 10000002 (0 to 0.2 degrees each way): it rises 10 m a sample eastward and is
/// level north to south. `cut` bytes are taken off its end.
void WriteRisingElevation(std::size_t cut = 0)
{
    namespace fs = std::filesystem;
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    fs::path folder;
    // The tile's folder is looked for at any depth, so this helper does not depend on how the
    // product nests its folders.
    for (const auto& entry : fs::recursive_directory_iterator(bundle / "Fixture.zmap"))
        if (entry.is_directory() && entry.path().filename() == "10000002")
            folder = entry.path();
    ASSERT_FALSE(folder.empty());
    mapfixture::DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.2);
    level.west = 0;
    // 2^14 semicircles are about 0.00137 degrees. With 32 samples each way the data covers about
    // 0.044 degrees: from 0 to 0.044 east and from 0.2 down to 0.156 north. The boxes read below
    // must stay within that, and the point at 0.06 east lies beyond it.
    level.latitudeSpacing = level.longitudeSpacing = 1 << 14;
    level.tileWidth = level.tileHeight = level.lastColumnWidth = level.lastRowHeight = 16;
    level.columns = level.rows = 2;
    // Samples go in row by row. Each row holds the same values, from 0 in the first column to 310
    // m in the last of the 32, which makes the slope purely eastward.
    for (std::uint32_t y = 0; y < level.Height(); ++y)
        for (std::uint32_t x = 0; x < level.Width(); ++x)
            level.samples.push_back(static_cast<std::int16_t>(10 * x));
    auto dem = mapfixture::WriteDem({false, {level}});
    // `cut` must not exceed the file's size, since the subtraction is unsigned and would wrap to a
    // huge length.
    dem.resize(dem.size() - cut);
    mapfixture::WriteFiles({{"10000002.DEM", dem}}, folder);
}

TEST_F(ProductMapSource, GivesTheSlopesOfATilesElevationData)
{
    WriteRisingElevation();

    support::InFreshProcess([] {
        const ProductMapSource_t source;
        const geo::Box_t box{Degrees(0.19, 0.03), Degrees(0.17, 0.01)};
        const auto maps = source.OpenMaps(ProductId, box, 24, true);
        ASSERT_EQ(Ids(maps), (std::vector<std::uint32_t>{10000000, 10000002}));
        const auto ignore = [](const map::DemBand_t&) {};
        // Asking a map without elevation data is allowed: it answers false and does not throw.
        EXPECT_FALSE(maps[0]->QueryDem(box, 8, 4, ignore)) << "the base map has no elevation data";
        EXPECT_FALSE(maps[0]->HasDem());
        EXPECT_TRUE(maps[1]->HasDem());

        std::int32_t rows = 0;
        std::vector<std::int32_t> samples;
        std::int64_t spacing = 0;
        ASSERT_TRUE(maps[1]->QueryDem(box, 8, 4, [&](const map::DemBand_t& band) {
            // Bands must follow each other from the top without a gap: each starts at the row
            // where the ones before it ended. At this spacing each also spans all 8 columns, so
            // appending the samples gives the whole grid in order.
            EXPECT_EQ(band.firstRow, rows);
            EXPECT_EQ(band.columns, 8);
            rows += band.rows;
            spacing = band.spacing;
            samples.insert(samples.end(), band.samples.begin(), band.samples.end());
        }));
        EXPECT_EQ(rows, 4);
        // Three values belong to each pixel, hence 96 for 8 by 4. The first is the eastward rise
        // and the second the north-south one; the third is not checked here.
        ASSERT_EQ(samples.size(), 3u * 8 * 4);
        // Two samples of 2^14 semicircles apart, in 1/256 metre: about 234 m.
        EXPECT_NEAR(static_cast<double>(spacing) / 256, 2 * 16384 * 40075016.7 / 4294967296.0, 1);
        for (std::size_t i = 0; i < samples.size(); i += 3) {
            // A rise of 20 m over two samples east, stated over the north-south span at this latitude.
            EXPECT_NEAR(samples[i] / 256.0, 20.0, 0.5) << i;
            EXPECT_EQ(samples[i + 1], 0) << i;
        }
        // Pixels more than ten samples apart are read with a small sample block, a band of columns at a time:
        // each band comes out at its own column.
        const geo::Box_t wide{Degrees(0.19, 0.04), Degrees(0.17, 0.01)};
        // Keyed by row and column of the whole grid, so the bands may come in any order. Four
        // entries after the query mean that no pixel was left out. The box is 0.03 degrees wide
        // for 2 columns, or about 10.9 samples a pixel.
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> eastward;
        ASSERT_TRUE(maps[1]->QueryDem(wide, 2, 2, [&](const map::DemBand_t& band) {
            for (std::int32_t row = 0; row < band.rows; ++row)
                for (std::int32_t column = 0; column < band.columns; ++column)
                    eastward[{band.firstRow + row, band.firstColumn + column}] =
                        band.samples[3 * static_cast<std::size_t>(row * band.columns + column)];
        }));
        ASSERT_EQ(eastward.size(), 4u);
        for (const auto& [at, value] : eastward)
            EXPECT_NEAR(value / 256.0, 20.0, 0.5) << at.first << " " << at.second;

        // A tile drawn over the slope is shaded there, and not beyond the elevation data. Its level is finer than
        // the base map's data, so that the detail map with the elevation data draws.
        map::SetMapSource(std::make_shared<ProductMapSource_t>());
        // The box passed below has the same point for both corners, so the list gives the tile
        // over that point; `at(0)` throws when it is empty.
        std::vector<map::TileDescriptor_t> descriptors;
        constexpr std::uint32_t Level = 11;
        map::ComputeTileDescriptors(geo::Box_t{Degrees(0.18, 0.02), Degrees(0.18, 0.02)},
                                    map::GetLevelResolution(Level), Level, 0, ProductId, geo::Box_t::World(), 0,
                                    descriptors);
        auto descriptor = descriptors.at(0);
        // Without this only the base map would be opened, and it has no elevation data to shade
        // with.
        descriptor.compose = true;
        map::Tile_t tile{descriptor, map::TileLayerFactory_t::Instance()};
        tile.Render({});
        const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection();
        // Built from the tile's own centre, size and resolution, so that a position lands on the
        // pixel where the tile drew it.
        const map::CosProjector_t projector{
            map::GetLevelResolution(Level), tile.GetDescriptor().centre,
            gdi::RectF{0, 0, tile.GetDescriptor().pixelWidth, tile.GetDescriptor().pixelHeight}};
        const auto pixel = [&](double latitude, double longitude) {
            const auto at = projector.MapToScreen(Degrees(latitude, longitude));
            return pixels.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
        };
        // Pixels are read as alpha, red, green, blue from the top byte down. The mask 0xFF below
        // therefore compares the blue part, 0xE6 in the bare ground.
        constexpr std::uint32_t Ground = 0xFFFFFFE6;
        EXPECT_NE(pixel(0.18, 0.02), Ground) << "shaded";
        EXPECT_LT(pixel(0.18, 0.02) & 0xFF, Ground & 0xFF) << "darker";
        EXPECT_EQ(pixel(0.18, 0.06), Ground) << "east of the elevation data";
        // The source is set for the whole renderer and not for this tile, so it is taken away
        // again at the end.
        map::SetMapSource(nullptr);
    });
}

TEST_F(ProductMapSource, ElevationDataThatCannotBeReadNamesItsMap)
{
    // The tiles' data ends early.
    WriteRisingElevation(40);

    support::InFreshProcess([] {
        const ProductMapSource_t source;
        const geo::Box_t box{Degrees(0.19, 0.03), Degrees(0.17, 0.01)};
        const auto maps = source.OpenMaps(ProductId, box, 24, true);
        // Opening succeeds for the damaged tile as well: the failure shows only when its elevation
        // data is read.
        ASSERT_EQ(Ids(maps), (std::vector<std::uint32_t>{10000000, 10000002}));
        // Caught by hand because the message is examined too: it has to carry the map's id, so
        // that a user with many tiles can tell which one is damaged.
        try {
            maps[1]->QueryDem(box, 8, 4, [](const map::DemBand_t&) {});
            ADD_FAILURE() << "the damaged data was read";
        } catch (const MdbException_t& failure) {
            EXPECT_NE(failure.GetMessage().find(L"10000002"), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    });
}

TEST(MapContent, HandsTheRenderersTheMarineDrawingAndRasterImagesOfAChart)
{
    using mapfixture::Kind_t;
    // Takes its strings and points by value and moves them in, which lets the list below be
    // written in place.
    const auto feature = [](Kind_t kind, std::uint32_t type, std::int32_t subtype, std::string attributes,
                            std::vector<mapfixture::Degrees_t> points) {
        mapfixture::Feature_t f;
        f.kind = kind;
        f.type = type;
        f.subtype = subtype;
        f.attributes = std::move(attributes);
        f.points = std::move(points);
        return f;
    };
    mapfixture::Tile_t chart;
    chart.name = "00000909";
    chart.mapId = 909;
    chart.images = {"first", "second image"};
    chart.treeFlags = 0x1; // a white ground under the chart's features, drawn in turn with its neighbours
    const std::vector<mapfixture::Degrees_t> square = {{0.01, 0.01}, {0.01, 0.03}, {0.03, 0.03}};
    // The two point attributes are given with their lengths because they contain zero bytes: a
    // string built from the bare literal would end at the first of them, after two bytes in one
    // case and one in the other.
    chart.features = {
        feature(Kind_t::ExtendedArea, 0x86, 19,
                mapfixture::RasterImageAttributes(1, {mapfixture::ToSemicircles(0.1), mapfixture::ToSemicircles(0.1)},
                                                  {mapfixture::ToSemicircles(0.0), mapfixture::ToSemicircles(0.0)}),
                square),
        feature(Kind_t::ExtendedArea, 0x86, 1, "\x06", square),
        feature(Kind_t::ExtendedLine, 0x44, 0, "\x87\x0B", {{0.0, 0.0}, {0.02, 0.02}}),
        feature(Kind_t::ExtendedPoint, 0x101, 0, std::string("\xE0\x09\x00\x00\x00\x64", 6), {{0.01, 0.01}}),
        feature(Kind_t::ExtendedPoint, 0x107, 13, std::string("\xC2\x00\x00\x40", 4), {{0.02, 0.02}}),
    };
    const auto folder = support::MakeFolder() / "chart";
    mapfixture::WriteFiles(mapfixture::WriteTile(chart).files, folder);
    // A folder database holding one tile is enough for a `MapContent_t`; no installed product
    // takes part. The map is handed over to the content, which then selects its 24-bit level.
    const MapContent_t content(Map_t(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), chart.name), 24);
    const geo::Box_t box{Degrees(0.2, 0.2), Degrees(-0.2, -0.2)};
    EXPECT_EQ(content.GetBackgroundKind(), 1);
    EXPECT_FALSE(content.IsDrawnLast());

    std::vector<map::MapFeature_t> areas, lines;
    content.SearchAreas(box, {}, [&](const map::MapFeature_t& area) { areas.push_back(area); });
    ASSERT_EQ(areas.size(), 2u);
    // The order in which a search visits its features is not relied on, so the two areas are told
    // apart by subtype. The points below are told apart by type in the same way.
    const auto& image = areas[0].subtype == 19 ? areas[0] : areas[1];
    const auto& coloured = areas[0].subtype == 19 ? areas[1] : areas[0];
    EXPECT_EQ(image.imageIndex, 1);
    EXPECT_EQ(image.imageNorth, mapfixture::ToSemicircles(0.1));
    EXPECT_EQ(image.imageWest, 0);
    // The index comes from the feature and counts from 0 in the map's image table, so 1 fetches
    // the second entry.
    const auto bytes = content.GetRasterImage(static_cast<std::uint32_t>(image.imageIndex));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second image");
    // -1 marks an area without an image. Test for it before the cast to unsigned that
    // `GetRasterImage` needs, since -1 would turn into a huge index.
    EXPECT_EQ(coloured.imageIndex, -1);
    EXPECT_EQ(coloured.marineStyle, 5);
    EXPECT_EQ(coloured.colorIndex, 6);

    content.SearchLines(box, {}, [&](const map::MapFeature_t& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].marineStyle, 4);
    EXPECT_EQ(lines[0].colorIndex, 7);
    EXPECT_EQ(lines[0].patternKind, 3);
    EXPECT_EQ(lines[0].tickKind, 1);

    std::vector<map::MapPointFeature_t> points;
    content.SearchPoints(box, {}, [&](const map::MapPointFeature_t& point) { points.push_back(point); });
    ASSERT_EQ(points.size(), 2u);
    const auto& light = points[0].point.type == 0x101 ? points[0] : points[1];
    const auto& bearing = points[0].point.type == 0x101 ? points[1] : points[0];
    EXPECT_EQ(light.objectClass, 7);
    ASSERT_EQ(light.sectors.size(), 1u) << "a light without a list shines all round";
    EXPECT_EQ(light.sectors[0].start, 0);
    // Sector limits are in tenths of a degree, so 0 to 3600 is the full circle.
    EXPECT_EQ(light.sectors[0].end, 3600);
    EXPECT_EQ(light.sectors[0].colorKind, 3);
    EXPECT_EQ(light.sectors[0].range, 4);
    EXPECT_EQ(bearing.objectClass, 15);
    EXPECT_EQ(bearing.wedgeBearing, glo::Optional_t<std::int32_t>(0x40000000));
}

/// A chart tile written by the fixture writer with a raster image and an area of class 4, drawn through the
/// renderers on a 200 by 100 canvas, 20 pixels to 0.01 degrees, centred on (0.05, 0.05).
/// Gives the pixels inside the picture's box, east of it, and in the area.
std::vector<std::uint32_t> DrawChart(std::uint8_t productCode, std::int32_t chartKind)
{
    using mapfixture::Kind_t;
    QImage picture{4, 4, QImage::Format_ARGB32};
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer{&png};
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    mapfixture::Tile_t chart;
    chart.name = "00000910";
    chart.mapId = 910;
    chart.productCode = productCode;
    chart.images = {png.toStdString()};
    mapfixture::Feature_t image;
    image.kind = Kind_t::ExtendedArea;
    image.type = 0x86;
    image.subtype = 19;
    // The corners are the north-east one, then the south-west one. On the canvas the box runs from
    // 40 to 80 pixels across and from 10 to 30 down. The area's outline lies 0.001 degrees, or 2
    // pixels, inside it.
    image.attributes =
        mapfixture::RasterImageAttributes(0, {mapfixture::ToSemicircles(0.07), mapfixture::ToSemicircles(0.04)},
                                          {mapfixture::ToSemicircles(0.06), mapfixture::ToSemicircles(0.02)});
    image.points = {{0.061, 0.021}, {0.061, 0.039}, {0.069, 0.039}, {0.069, 0.021}};
    // Extended like the picture's area: the writer gives only plain types an overview, and a search by type finds
    // no extended type in a map whose overviews lack it.
    mapfixture::Feature_t area;
    area.kind = Kind_t::ExtendedArea;
    area.type = 0x89;
    area.subtype = 11;
    area.points = {{0.05, 0.06}, {0.05, 0.08}, {0.03, 0.08}, {0.03, 0.06}};
    chart.features = {image, area};
    const auto folder = support::MakeFolder() / ("chart" + std::to_string(productCode));
    mapfixture::WriteFiles(mapfixture::WriteTile(chart).files, folder);
    const std::vector<std::shared_ptr<const map::MapContentIntf_t>> maps{std::make_shared<MapContent_t>(
        Map_t(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), chart.name), 24)};
    EXPECT_EQ(maps[0]->GetProductCode(), productCode);
    // The first value is semicircles per pixel: 0.1 degrees over 200 pixels, about 5965.
    const map::CosProjector_t projector{0.1 / 180 * 2147483648.0 / 200, Degrees(0.05, 0.05), {0, 0, 200, 100}};
    gdi::Layer_t layer{{200, 100}, gdi::LayerKind_t::Software};
    map::SimpleLabeler_t labeler{{0, 0, 200, 100}, {}};
    const auto orders = map::BuildDrawOrders(chartKind != 2);
    map::RenderContext_t context{layer.GetRenderer(), labeler, projector, maps, orders};
    context.chartKind = chartKind;
    map::CreateMapRenderer(chartKind, context)->Render(false, false);
    const auto& pixels = layer.GetDibSection();
    const auto at = [&](double latitude, double longitude) {
        const auto p = projector.MapToScreen(Degrees(latitude, longitude));
        return pixels.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // These fall near the pixels (60, 20), (90, 20) and (140, 70). The second is 10 pixels past
    // the picture's east edge; the third is the middle of the area, which covers 120 to 160 across
    // and 50 to 90 down.
    return {at(0.065, 0.03), at(0.065, 0.045), at(0.04, 0.07)};
}

TEST(MapContent, AChartsRasterImageAndTheStylesOfItsProductCodeReachThePixels)
{
    constexpr std::uint32_t Red = 0xFFFF0000;
    // A land product draws the picture over its box, and nothing of it beyond.
    const auto land = DrawChart(0, 2);
    EXPECT_EQ(land[0], Red) << "inside the picture's box";
    EXPECT_NE(land[1], Red) << "east of it";
    // A chart of product code 29 fills class 4 in brush 19, others in brush 18.
    EXPECT_EQ(DrawChart(0, 1)[2], 0xFF808080u);
    // Geometry and chart kind are those of the line before, so the product code alone accounts for
    // the different fill.
    EXPECT_EQ(DrawChart(29, 1)[2], 0xFFFC3840u);
}

/// A chart whose two marine points are indexed as navaid records: the western one with a topmark and two lights,
/// the first with a red sector from 90 to 270 degrees and a green one back, of range 10, the second with a yellow
/// light all round; the eastern one without lights or topmark. Drawn as `DrawChart` draws, centred on (0.05,
/// 0.05): the points lie at 60 and 140 pixels across, halfway down.
struct NavaidChart_t {
    NavaidChart_t()
    {
        mapfixture::Navaid_t lit;
        lit.codeC = 1;
        lit.text = "Fl R";
        mapfixture::NavaidLight_t first;
        first.code = 3;
        first.valueD = 40;
        first.sectorExtra = true;
        // A sector stores its start but no end: it runs to the start of the next one, and the last
        // runs round to the first. So the first covers 900 to 2700 and the second 2700 back to
        // 900.
        first.sectors = {{1, 10, 900, 2, 0x134}, {2, 10, 2700, 0, 0}};
        mapfixture::NavaidLight_t second;
        // Its yellow occurs nowhere else in the chart, so a yellow pixel would show that a light
        // after the first was drawn.
        second.sectors = {{5, 10}};
        lit.lights = {first, second};
        mapfixture::Navaid_t bare;
        bare.valueA = 7;
        const auto point = [](double longitude, mapfixture::Navaid_t navaid) {
            mapfixture::Feature_t f;
            f.kind = mapfixture::Kind_t::ExtendedPoint;
            f.type = 0x104;
            f.subtype = 0;
            f.points = {{0.05, longitude}};
            f.navaid = std::move(navaid);
            return f;
        };
        mapfixture::Tile_t chart;
        chart.name = "00000911";
        chart.mapId = 911;
        chart.features = {point(0.03, lit), point(0.07, bare)};
        const auto folder = support::MakeFolder() / "navaids";
        mapfixture::WriteFiles(mapfixture::WriteTile(chart).files, folder);
        maps = {std::make_shared<MapContent_t>(
            Map_t(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), chart.name), 24)};
    }

    /// Draws the chart with or without its sectors.
    const gdi::DibSection_t& Draw(bool sectors)
    {
        map::SimpleLabeler_t labeler{{0, 0, 200, 100}, {}};
        const auto orders = map::BuildDrawOrders(true);
        map::RenderContext_t context{layer.GetRenderer(), labeler, projector, maps, orders};
        context.chartKind = 1;
        context.displaySectors = sectors;
        // The layer is kept between calls, so without this the arcs of an earlier drawing would
        // still be there in one made without sectors.
        layer.GetRenderer().Clear(gdi::Color{0});
        map::CreateMapRenderer(1, context)->Render(false, false);
        // The reference is to the layer's own pixels, which the next call overwrites: finish
        // reading one drawing before starting another.
        return layer.GetDibSection();
    }

    std::vector<std::shared_ptr<const map::MapContentIntf_t>> maps;
    const map::CosProjector_t projector{0.1 / 180 * 2147483648.0 / 200, Degrees(0.05, 0.05), {0, 0, 200, 100}};
    gdi::Layer_t layer{{200, 100}, gdi::LayerKind_t::Software};
};

TEST(MapContent, AChartsNavaidRecordsGiveTheirPointsTopmarksAndTheSectorsOfTheirFirstLight)
{
    NavaidChart_t chart;
    std::vector<map::MapPointFeature_t> points;
    chart.maps[0]->SearchPoints(geo::Box_t{Degrees(0.2, 0.2), Degrees(-0.2, -0.2)}, {},
                                [&](const map::MapPointFeature_t& point) { points.push_back(point); });
    ASSERT_EQ(points.size(), 2u);
    // Puts the western point first whatever order the search gave, so index 0 is the one with the
    // lights.
    std::ranges::sort(points, {}, [](const auto& point) { return point.position.GetLongitude(); });
    const auto& lit = points[0];
    EXPECT_TRUE(lit.navaid);
    EXPECT_EQ(lit.objectClass, 0) << "no light of the attribute class";
    EXPECT_EQ(lit.topmark, 1u);
    ASSERT_EQ(lit.sectors.size(), 2u) << "those of the first light";
    EXPECT_EQ(lit.sectors[0].start, 900);
    EXPECT_EQ(lit.sectors[0].end, 2700);
    EXPECT_EQ(lit.sectors[0].colorKind, 1);
    EXPECT_EQ(lit.sectors[0].range, 10);
    EXPECT_EQ(lit.sectors[1].start, 2700);
    EXPECT_EQ(lit.sectors[1].end, 900);
    EXPECT_EQ(lit.sectors[1].colorKind, 2);
    EXPECT_TRUE(points[1].navaid);
    EXPECT_EQ(points[1].topmark, 0u);
    EXPECT_TRUE(points[1].sectors.empty());

    // A red arc of radius 40 above the western point, a green one below it, no yellow of the second light; a
    // topmark over its symbol's top edge, none over the eastern one's.
    const auto count = [](const gdi::DibSection_t& pixels, int left, int top, int right, int bottom, auto match) {
        // Left and top are included, right and bottom are not, so neighbouring rectangles share no
        // pixel.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += match(pixels.PixelAt(x, y)) ? 1 : 0;
        return n;
    };
    const auto is = [](std::uint32_t argb) { return [argb](std::uint32_t pixel) { return pixel == argb; }; };
    // The drawing with sectors comes first, so the second pass also shows that nothing of it is
    // left on the layer.
    for (const bool sectors : {true, false}) {
        const auto& pixels = chart.Draw(sectors);
        // Lies about 60 pixels from either point, outside arcs of radius 40, so it gives the bare
        // background.
        const auto ground = pixels.PixelAt(100, 95);
        const auto drawn = [ground](std::uint32_t pixel) { return pixel != ground; };
        // The red sector runs from 90 to 270 through 180, yet its arc is expected above the point,
        // on the side opposite to its bearings. With radius 40 around row 50 it tops out near row
        // 10. Rows 40 to 60, where the two arcs meet beside the symbol, are left out of the colour
        // checks.
        EXPECT_EQ(count(pixels, 0, 0, 200, 40, is(0xFFFF0000)) > 0, sectors) << sectors;
        EXPECT_EQ(count(pixels, 0, 0, 200, 40, is(0xFF00FF00)), 0) << sectors;
        EXPECT_EQ(count(pixels, 0, 60, 200, 100, is(0xFF00FF00)) > 0, sectors) << sectors;
        EXPECT_EQ(count(pixels, 0, 0, 200, 100, is(0xFFFFFF00)), 0) << sectors;
        // Expected in both passes, since a topmark does not depend on the sectors being shown. The
        // eastern rectangle below is this one moved by the 80 pixels between the two points.
        EXPECT_GT(count(pixels, 57, 38, 64, 42, drawn), 0) << "the topmark";
        EXPECT_EQ(count(pixels, 137, 38, 144, 42, drawn), 0) << "no topmark";
    }
}

} // namespace
} // namespace mpl
