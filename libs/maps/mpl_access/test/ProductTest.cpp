/*
 * Installs a small product, writes loose index files and a disk image, and checks how maps are
 * found, opened, cached and given up again. A lookup goes from a product or family id through the
 * installed products to a tile; the factory picks the map for a position, and the caching limits
 * how many maps stay open. The product list and the map cache are shared within a process, while
 * the factory's state belongs to a thread. In the tests on the installed product the order of the
 * steps matters, because later checks build on the maps that earlier ones left open or cached.
 */
#include "mdb/testing/Product.h"
#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/Partition.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mdb/testing/Mdr.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl_access/FamilyMapIndex.h"
#include "mpl_access/FileMedia.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapCaching.h"
#include "mpl_access/MapFactory.h"
#include "mpl_access/MapsDatabase.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tdb/ProductDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace mpl {
namespace {

namespace fs = std::filesystem;

// The family number fills the upper 16 bits and the product number the lower ones: 310 is 0x136,
// so the id is 0x01360001.
constexpr std::uint32_t ProductId = 310u << 16 | 1;

geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

/// The fixture's product of a base map and four tiles meeting at (0, 0), installed in the user's bundle folder; each
/// test reads it in a process of its own, since the products are found once in a process.
class InstalledProduct : public ::testing::Test {
protected:
    // Writes the product only when its Fixture.zmap is not there yet. A bundle already present is
    // used as it stands, even if AdjoiningProduct has changed since, and written_ then stays
    // empty, so no test can rely on its contents.
    InstalledProduct()
    {
        const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
        if (!fs::exists(bundle / "Fixture.zmap"))
            written_ = mapfixture::WriteProduct(mapfixture::AdjoiningProduct(), bundle);
    }

    mapfixture::WrittenProduct_t written_;
};

TEST_F(InstalledProduct, ATileOfTheProductOpensFromItsFolderAndAMissingOneIsNamed)
{
    support::InFreshProcess([] {
        const auto database = OpenMapsDatabase(ProductId, "10000003");
        EXPECT_EQ(database.GetMapNames(), std::vector<std::string>{"10000003"});
        EXPECT_FALSE(database.IsGmpProduct());
        EXPECT_EQ(database.GetSubfileNames().size(), 3u);
        const Map_t map(ProductId, database, "10000003");
        EXPECT_EQ(map.GetMapId(), 10000003u);

        const auto& product = tdb::ProductDir_t::Instance().GetProduct(ProductId);
        EXPECT_TRUE(GetTilePath(product, "10000003").ends_with(L"/Roads/10000003"));
        // The base map's path comes from the product itself and not from the folder of its tiles.
        EXPECT_EQ(GetTilePath(product, "10000000"), product.GetBaseMapPath());
        // ADD_FAILURE is reached only if the call returns. Catching the exception by hand lets the
        // message be checked too, which EXPECT_THROW would not do.
        try {
            OpenMapsDatabase(ProductId, "10000009");
            ADD_FAILURE() << "a missing tile opened";
        } catch (const MapException_t& error) {
            EXPECT_TRUE(error.GetMessage().starts_with(L"File not found looking for image ")) << error.GetMessage();
        }
        try {
            // 0x137 is family 311, which is not installed. The tile number does exist in family
            // 310, so this fails on the product and gives a different message from the missing
            // tile above.
            OpenMapsDatabase(0x01370001, "10000001");
            ADD_FAILURE() << "a product that is not installed opened";
        } catch (const MapException_t& error) {
            EXPECT_EQ(error.GetMessage(), L"Image: 10000001");
        }
    });
}

TEST_F(InstalledProduct, TheFamilyMapIndexNamesTheProductAndTileOfEachMap)
{
    support::InFreshProcess([] {
        const auto index = GetFamilyMapIndex(310);
        // One entry fewer than the factory's index of the same product, which holds the base map
        // as well.
        ASSERT_EQ(index->size(), 4u);
        EXPECT_EQ((*index)[2], (FamilyMapEntry_t{10000003, ProductId, 10000003}));
        EXPECT_EQ(GetFamilyMapIndex(310), index) << "the family stays loaded";
        // Family 0 is answered with an empty index, while an unknown family throws.
        EXPECT_TRUE(GetFamilyMapIndex(0)->empty());
        try {
            GetFamilyMapIndex(999);
            ADD_FAILURE() << "a family that is not installed has an index";
        } catch (const MapException_t& error) {
            EXPECT_EQ(error.GetMessage(), L"Looking for Family ID: 999");
        }

        // A search index of the family whose map list names three of its maps and one of no product.
        const auto folder = support::MakeFolder();
        mapfixture::Mdr_t mdr;
        mdr.mapIds = {10000003, 10000001, 1};
        support::WriteFile(folder / "FIXTURE.MDR", mapfixture::WriteMdr(mdr).bytes);
        MapDirectory_t directory(310, OpenFolderDatabase(win::FromSystemPath(folder.string())), "FIXTURE");
        // Positions in the map list count from 1, and a result of 0 means success: position 1 is
        // map 10000003 and position 2 is map 10000001. The chosen map is handed back through
        // currentMap.
        EXPECT_EQ(MdbUseIndexedMap(&directory, 1), 0u);
        ASSERT_NE(directory.currentMap, nullptr);
        EXPECT_EQ(directory.currentMap->mapId, 10000003u);
        const auto* first = directory.currentMap;
        EXPECT_EQ(directory.useMap(&directory, 2), 0u) << "the engine reaches it through its directory";
        EXPECT_EQ(directory.currentMap->mapId, 10000001u);
        EXPECT_EQ(MdbUseIndexedMap(&directory, 1), 0u);
        EXPECT_EQ(directory.currentMap, first) << "the second time the map comes from the cache";
        // Serves for the comparison only. The map behind it goes when the thread ends, so the
        // pointer must not be followed afterwards. The comparison is meaningful because first is
        // still cached, so its address cannot have been given to the other map.
        const MDB_work_area_tag_type* onAnotherThread = nullptr;
        const auto cachedBefore = MapCache_t::Instance().GetSize();
        std::thread([&] {
            MapDirectory_t own(310, OpenFolderDatabase(win::FromSystemPath(folder.string())), "FIXTURE");
            EXPECT_EQ(MdbUseIndexedMap(&own, 1), 0u);
            // The join below comes before the pointer is read, so this write needs no lock.
            onAnotherThread = own.currentMap;
        }).join();
        EXPECT_NE(onAnotherThread, first) << "each thread reads maps of its own";
        EXPECT_EQ(MapCache_t::Instance().GetSize(), cachedBefore) << "a thread's maps leave the cache when it ends";
        // The list has three entries, so 4 and 0 are both out of range and give 3. Position 3 is
        // in range, but its map belongs to no product, which gives the separate result 1.
        EXPECT_EQ(MdbUseIndexedMap(&directory, 4), 3u);
        EXPECT_EQ(MdbUseIndexedMap(&directory, 0), 3u);
        EXPECT_EQ(MdbUseIndexedMap(&directory, 3), 1u) << "map 1 is in no product of the family";
        EXPECT_THROW(MapDirectory_t(310, OpenFolderDatabase(win::FromSystemPath(folder.string())), "NONE"),
                     MdbException_t);

        // The product leaves: its maps leave the cache, and its family has no index any more.
        EXPECT_GT(MapCache_t::Instance().GetSize(), 0u);
        try {
            // Removing the last product throws, although the removal has taken effect; the checks
            // after the catch hold either way.
            tdb::ProductDir_t::Instance().RemoveProduct(ProductId);
        } catch (const tdb::NoProductsInstalled_t&) {
            // The other tests of this program may have installed no further product.
        }
        EXPECT_EQ(MapCache_t::Instance().GetSize(), 0u);
        EXPECT_THROW(GetFamilyMapIndex(310), MapException_t);
    });
}

TEST(FamilyMapIndex, AFileOfBrokenEntriesIsRefused)
{
    const auto folder = support::MakeFolder();
    const FamilyMapIndex_t index{{1, 2, 3}, {4, 5, 6}};
    const auto path = folder / "maps.idx";
    // The encoder writes bare entries without a header, so the reader has to accept this form as
    // well as the one with a header in the next test.
    support::WriteFile(path, EncodeFamilyMapIndex(index));
    EXPECT_EQ(ReadFamilyMapIndex(win::FromSystemPath(path.string())), index);
    // A single stray byte is enough to refuse the whole file; the two good entries before it are
    // not returned.
    support::WriteFile(path, EncodeFamilyMapIndex(index) + "x");
    EXPECT_THROW(ReadFamilyMapIndex(win::FromSystemPath(path.string())), MapException_t);
}

TEST(FamilyMapIndex, TheIndexThatTheMappingApplicationInstallsIsReadBehindItsHeader)
{
    const auto installed = support::SourceFolder() / "tests/maps/seldwyla/63240000.mdx";
    // The product id again splits into family and product: 0x18B4 is 6324, followed by product 1.
    EXPECT_EQ(ReadFamilyMapIndex(win::FromSystemPath(installed.string())),
              (FamilyMapIndex_t{{63240001, 0x18B40001, 63240001}}));
    // Entries of a larger size keep their first fields; a length that is no whole number of entries is refused.
    const std::string header("Midx\x64\x00\x10\x00\x00\x00\x02\x00\x00\x00", 14);
    // Four padding bytes follow the encoded fields, so the reader must step over them to find the
    // next entry. Stepping by the encoder's own entry size would misread entry 6.
    const auto entry = [](std::uint32_t id) { return EncodeFamilyMapIndex({{id, 0x70001, id}}) + "pad."; };
    const auto path = support::MakeFolder() / "family.mdx";
    support::WriteFile(path, header + entry(5) + entry(6));
    EXPECT_EQ(ReadFamilyMapIndex(win::FromSystemPath(path.string())),
              (FamilyMapIndex_t{{5, 0x70001, 5}, {6, 0x70001, 6}}));
    support::WriteFile(path, header + entry(5) + "x");
    EXPECT_THROW(ReadFamilyMapIndex(win::FromSystemPath(path.string())), MapException_t);
}

TEST_F(InstalledProduct, TheFactoryOpensOnlyTheMapAtThePositionAndCountsTheMapsOfAView)
{
    support::InFreshProcess([] {
        // The variable is a handle on the thread's state, not a separate factory: what is opened
        // through it also shows through a second GetThreadState call below.
        auto factory = MapFactory_t::GetThreadState();
        EXPECT_FALSE(factory.CurrentProductId());
        // Without a product there is nothing to draw, so even the whole world costs 0.
        EXPECT_EQ(factory.EstimateRenderCost(geo::Box_t::World()), 0u);
        factory.SetProduct(ProductId);
        ASSERT_EQ(factory.GetMapIndex().size(), 5u);
        EXPECT_TRUE(factory.GetBaseMap()->isBaseMap);
        EXPECT_EQ(factory.GetBaseMap()->mapId, 10000000u);

        factory.LoadProduct(Degrees(0.1, 0.1), 24);
        ASSERT_TRUE(factory.IsMapLoaded());
        EXPECT_EQ(factory.OpenMap().GetMapId(), 10000002u);
        EXPECT_EQ(MapFactory_t::GetThreadState().OpenMap().GetMapId(), 10000002u) << "one state for the thread";
        // The system often gives a new thread the id of one just ended: the new one still starts afresh.
        std::thread([] { MapFactory_t::GetThreadState().SetProduct(ProductId); }).join();
        std::thread([] { EXPECT_FALSE(MapFactory_t::GetThreadState().CurrentProductId()); }).join();
        // LoadProduct opens a map only while none is open, so the north-eastern tile stays.
        // OpenMapData replaces the open map with the one at the new position.
        factory.LoadProduct(Degrees(-0.1, -0.1), 24);
        EXPECT_EQ(factory.OpenMap().GetMapId(), 10000002u) << "nothing while a map is open";
        factory.OpenMapData(Degrees(-0.1, -0.1), 24);
        EXPECT_EQ(factory.OpenMap().GetMapId(), 10000003u);
        // Needed before the next LoadProduct, which would otherwise keep tile 10000003.
        factory.CloseMap();
        factory.LoadProduct(Degrees(0.25, 0.25), 18);
        EXPECT_EQ(factory.OpenMap().GetMapId(), 10000000u) << "no tile covers it: the base map";

        // The corners are given north-east first, then south-west.
        const geo::Box_t northEast{Degrees(0.15, 0.15), Degrees(0.05, 0.05)};
        EXPECT_EQ(factory.EstimateRenderCost(northEast), 16u) << "the base map and one tile";
        factory.SetView(northEast);
        EXPECT_EQ(factory.GetViewMaps().size(), 2u);
        std::set<std::uint32_t> ids;
        // The box lies around (0, 0), where the four tiles meet, so it touches all of them and the
        // base map.
        factory.GetMapIdsCovering(geo::Box_t{Degrees(0.05, 0.05), Degrees(-0.05, -0.05)}, ids);
        EXPECT_EQ(ids, (std::set<std::uint32_t>{10000000, 10000001, 10000002, 10000003, 10000004}));
        EXPECT_EQ(factory.OpenMapById(10000004).GetMapId(), 10000004u);
        EXPECT_THROW(factory.OpenMapById(77), MapException_t);

        // An empty product id closes the open map and drops the view's maps, not just the product.
        factory.SetProduct({});
        EXPECT_FALSE(factory.IsMapLoaded());
        EXPECT_TRUE(factory.GetViewMaps().empty());
    });
}

TEST_F(InstalledProduct, TheCachingKeepsReleasedReferencesAndNoMoreMapsOpenThanItsLimit)
{
    support::InFreshProcess([] {
        auto factory = MapFactory_t::GetThreadState();
        factory.SetProduct(ProductId);
        // With room for two open maps, adopting five closes the earlier ones. Only the maps are
        // closed: all five references stay in the list, as the order below shows.
        MapCaching_t caching(factory, 2);
        for (const auto& data : factory.GetMapIndex())
            caching.Adopt(std::make_unique<MapReference_t>(caching, ProductId, data, 24), false);
        EXPECT_EQ(caching.GetOpenCount(), 2u);
        std::vector<std::uint32_t> order;
        for (const auto& reference : caching)
            order.push_back(reference->GetMapId());
        EXPECT_EQ(order, (std::vector<std::uint32_t>{10000000, 10000001, 10000002, 10000003, 10000004}));

        auto& first = **caching.begin();
        EXPECT_FALSE(first.IsMapOpen()) << "the least recently used were closed";
        // GetMap opens a closed map again on demand. The count remains 2 afterwards, so another
        // map was closed to make room.
        EXPECT_EQ(first.GetMap().GetMapId(), 10000000u);
        // The reference was made with 24 bits, but the base map has no such level and settles on
        // 18.
        EXPECT_EQ(first.GetMap().GetCurrentLevelBits(), 18) << "the base map's only level";
        EXPECT_EQ(caching.GetOpenCount(), 2u);

        caching.Release(first);
        EXPECT_EQ(caching.GetReleasedCount(), 1u);
        // Reactivate looks among the released references only, so an active map gives a null
        // pointer.
        EXPECT_EQ(caching.Reactivate(10000001), nullptr) << "it is still active";
        auto* back = caching.Reactivate(10000000);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetMapId(), 10000000u);
        // The pointer back survives this: released references are still owned by the caching, and
        // the next step uses it.
        caching.ReleaseAll();
        EXPECT_TRUE(caching.IsEmpty());
        EXPECT_EQ(caching.GetReleasedCount(), 5u);

        const auto polygons = back->GetCoveragePolygons(FromBox(geo::Box_t{Degrees(1, 1), Degrees(0.1, 0.1)}));
        ASSERT_EQ(polygons.size(), 1u);
        // The box asked for reaches to 1 degree north, but the base map ends at 0.3, so the
        // polygon does too. The tolerance of 256 semicircles is about 0.00002 degrees.
        EXPECT_NEAR(polygons[0][0].lat, mapfixture::ToSemicircles(0.3), 256)
            << "the base map's box, cut to the one asked";

        // Discards the released references, so first and back must not be used from here on. It
        // also clears the factory's product, as the last check shows.
        EXPECT_EQ(caching.RemoveProduct(ProductId), glo::Optional_t<std::uint32_t>{});
        EXPECT_EQ(caching.GetReleasedCount(), 0u);
        EXPECT_FALSE(factory.CurrentProductId());
    });
}

TEST(ImageDatabase, ATileCopiedIntoADiskImageOpensFromIt)
{
    const auto folder = support::MakeFolder();
    auto tile = mapfixture::AdjoiningProduct().tiles[0];
    mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder / "tile");
    const auto source = OpenFolderDatabase(win::FromSystemPath((folder / "tile").string()));
    const auto imagePath = win::FromSystemPath((folder / "10000001.img").string());
    {
        // The medium, the disk and the partition live in a block of their own, so this handle on
        // the image file is given up before the image is opened for reading.
        auto medium = glo::MakeSmart<FileMedia_t>(imagePath, FileMedia_t::ReadWrite, L"", nullptr);
        const auto disk =
            glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>(medium), 8, dsk::MakeGeometry(1 << 20));
        // The partition takes all the sectors still free, and it must be formatted before its root
        // directory can receive the subfiles.
        auto& partition = disk->CreatePartition(L"Map", dsk::PartitionSize_t::FromSectors(disk->GetFreeSectors()));
        partition.FormatDefault();
        for (const auto& name : source.GetSubfileNames())
            source.CopySubfile(name, partition.GetRootDirectory());
        // Comes after the last copy, so that the directory and the data are in the file when it is
        // opened again.
        disk->Flush();
    }
    const auto image = OpenImageDatabase(imagePath);
    EXPECT_EQ(image.GetMapNames(), std::vector<std::string>{"10000001"});
    EXPECT_EQ(Map_t(1, image, "10000001").GetMapId(), 10000001u);

    const auto exported = win::FromSystemPath((folder / "out.lbl").string());
    // The name is given in lower case while the tile's file ends in .LBL, so the lookup ignores
    // case. The export must match the original byte for byte.
    image.ExportSubfile("10000001.lbl", exported);
    EXPECT_EQ(support::ReadFile(folder / "out.lbl"), support::ReadFile(folder / "tile" / "10000001.LBL"));
    EXPECT_THROW(image.ExportSubfile("10000001.NET", exported), MapException_t);
    EXPECT_THROW(OpenImageDatabase(imagePath + L"x"), MapException_t);
    // A database that was never opened fails an assertion, unlike the MapException_t given for an
    // absent subfile or image.
    EXPECT_THROW(MapsDatabase_t{}.GetMapNames(), glo::Assert_t);
}

} // namespace
} // namespace mpl
