/*
 * Checks the objects that wrap engine state: draw styles, the elevation tile cache and the traffic
 * table handle. The style tests write one small style file and read it back, either directly by
 * path or through an installed product. In the second case styles are found by product id, kept
 * per thread, and also supply the names of the engine's type labels. The other two tests look at
 * the capacity a cache is made with and at whether a handle holds a file.
 */
#include "mpl/Callbacks.h"
#include "mpl/Errors.h"
#include "mpl_access/DemTileCache.h"
#include "mpl_access/DrawTypes.h"
#include "mpl_access/Map.h"
#include "mpl_access/UserHandle.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Trf.h"
#include "mdb/testing/Typ.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mpl {
namespace {

namespace fs = std::filesystem;

/// A lake, a red road and a 2 x 2 point; lakes are drawn over woods.
mapfixture::Typ_t Styles()
{
    mapfixture::Typ_t typ;
    mapfixture::TypPolygon_t lake;
    lake.code = 0x3C;
    lake.day = {0xFF0000};
    lake.labels = {{0, "Blue Water"}};
    typ.polygons = {lake};
    mapfixture::TypLine_t road;
    road.code = 0x06;
    road.day = {0x0000FF};
    road.width = 3;
    road.border = 1;
    typ.lines = {road};
    mapfixture::TypPoint_t inn;
    inn.code = 0x2A;
    // The last list holds one palette index for each pixel, row by row: 0, 1 in the first row and
    // 1, 0 in the second. Pixel 1 is therefore black, which the paint test relies on.
    inn.image = mapfixture::TypImage_t{2, 2, {0, {0x00FF00, 0x000000}, {0, 1, 1, 0}, 0}, {}};
    typ.points = {inn};
    // The entry with code 0 is no style but the break between two levels. Levels are listed from
    // the bottom up, so 0x3C, which comes last, is drawn on top.
    typ.drawOrder = {{0x50, 0}, {0, 0}, {0x3C, 0}};
    return typ;
}

std::wstring WriteStyles(const fs::path& folder)
{
    return win::FromSystemPath(support::WriteFile(folder / "styles.typ", mapfixture::WriteTyp(Styles())).string());
}

TEST(DrawTypes, FindsAndPaintsTheStylesOfItsFileAndGivesItsDrawOrderTopmostFirst)
{
    const DrawTypes_t styles(WriteStyles(support::MakeFolder()));
    ASSERT_TRUE(styles.HasEntries());
    const auto lake = styles.FindAreaStyle(0x3C, 0);
    ASSERT_TRUE(lake);
    EXPECT_EQ(styles.GetName(lake->labels, 0), L"Blue Water");
    const auto pixels = styles.RenderArea(*lake, true);
    ASSERT_EQ(pixels.size(), 1024u);
    // The mask leaves out the top byte, so only the colour itself is compared.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(styles.FindAreaStyle(0x3D, 0));
    const auto road = styles.FindLineStyle(0x06, 0);
    ASSERT_TRUE(road);
    EXPECT_EQ(road->width, 3);
    const auto inn = styles.FindPointStyle(0x2A, 0);
    ASSERT_TRUE(inn);
    const auto image = styles.RenderPoint(*inn, true);
    ASSERT_EQ(image.size(), 4u);
    EXPECT_EQ(image[1] & 0xFFFFFF, 0u);

    const auto& levels = styles.GetDrawOrderLevels();
    // Three entries were written, but the break makes no level of its own, which leaves two.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_TRUE(levels[0].Accepts(0x3C, 0)) << "lakes lie on top";
    EXPECT_TRUE(levels[1].Accepts(0x50, 0));
    EXPECT_EQ(levels[0].GetMode(), Criteria_t::Include);
}

TEST(DrawTypes, AFileThatIsNoDrawStyleFileIsRefused)
{
    const auto folder = support::MakeFolder();
    const auto path = support::WriteFile(folder / "bad.typ", std::string(200, 'x'));
    // The first file exists with unusable content and the second does not exist; both fail in the
    // constructor, so no half-made object is left.
    EXPECT_THROW(DrawTypes_t{win::FromSystemPath(path.string())}, MapException_t);
    EXPECT_THROW(DrawTypes_t{win::FromSystemPath((folder / "none.typ").string())}, MapException_t);
}

TEST(DrawTypes, AFamilysStylesAreKeptForEachThread)
{
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    auto product = mapfixture::AdjoiningProduct();
    product.folderName = "Styled.zmap";
    product.familyId = 320;
    product.drawStyles = mapfixture::WriteTyp(Styles());
    mapfixture::WriteProduct(product, bundle);
    // The product is written before this process starts, so it is already on disk when the product
    // directory is first needed there.
    support::InFreshProcess([] {
        // A product id has the family in its upper 16 bits and the product in the lower: 320 << 16
        // | 1 is 0x01400001.
        const auto styles = GetCustomDrawTypes(320u << 16 | 1);
        ASSERT_NE(styles, nullptr);
        EXPECT_TRUE(styles->FindAreaStyle(0x3C, 0));
        EXPECT_EQ(GetCustomDrawTypes(320u << 16 | 1), styles);
        std::shared_ptr<const DrawTypes_t> other;
        // Joining before the checks makes sure that the thread has ended and let go of its own
        // reference, so the count of 1 is `other` alone.
        std::thread([&] { other = GetCustomDrawTypes(320u << 16 | 1); }).join();
        EXPECT_NE(other, styles) << "each thread reads with a handle of its own";
        EXPECT_EQ(other.use_count(), 1) << "a thread's styles are let go when it ends";
        // The upper half 0x0150 is 336, a family that was not written, while 320 would be 0x0140.
        EXPECT_EQ(GetCustomDrawTypes(0x01500001), nullptr) << "no such product";

        // The engine's type labels take the family's names.
        const Map_t map(320u << 16 | 1, OpenMapsDatabase(320u << 16 | 1, "10000001"), "10000001");
        char name[32] = {};
        GetTypeLabel(&map.GetWorkArea(), AreaClass, 0x3C, 0, name, sizeof name);
        EXPECT_STREQ(name, "Blue Water");
        // This work area belongs to no opened map, so the label lookup finds no product and
        // therefore no family styles for it.
        MDB_work_area_tag_type foreign;
        GetTypeLabel(&foreign, AreaClass, 0x3C, 0, name, sizeof name);
        EXPECT_STRNE(name, "Blue Water") << "a work area of no product has the built-in name";
        ForgetCustomDrawTypes(320u << 16 | 1);
        // `styles` still holds the old object, so its address cannot be used again, and a
        // different pointer proves that the file was read anew.
        EXPECT_NE(GetCustomDrawTypes(320u << 16 | 1), styles);
    });
}

TEST(DemTileCache, IsMadeWithItsCapacityAndRefusesNone)
{
    DemTileCache_t cache(256);
    EXPECT_EQ(cache.GetCapacity(), 256u);
    // A second initialization replaces the first capacity of 256 instead of adding to it.
    cache.Initialize(16);
    EXPECT_EQ(cache.GetCapacity(), 16u);
    try {
        cache.Initialize(0);
        ADD_FAILURE() << "a cache of no tiles was made";
    } catch (const MdbException_t& error) {
        // The refusal comes from the engine as status 1, not as an assertion.
        EXPECT_EQ(error.GetStatus(), 1u);
    }
}

TEST(UserHandle, OpensATrafficTableAndLeavesAMissingOneWithoutAFile)
{
    const auto folder = support::MakeFolder();
    mapfixture::Trf_t trf;
    trf.countries.resize(2);
    trf.mapIds = {7, 8, 9};
    const auto path = support::WriteFile(folder / "traffic.trf", mapfixture::WriteTrf(trf));
    {
        MdbUserHandle_t handle(win::FromSystemPath(path.string()));
        EXPECT_TRUE(handle.IsOpen());
        // The counts are filled in while the handle is constructed: two countries and three map
        // ids, as written above.
        EXPECT_EQ(handle.GetTrf().countryCount, 2);
        EXPECT_EQ(handle.GetTrf().mapCount, 3);
    }
    const MdbUserHandle_t missing(win::FromSystemPath((folder / "none.trf").string()));
    EXPECT_FALSE(missing.IsOpen());
}

} // namespace
} // namespace mpl
