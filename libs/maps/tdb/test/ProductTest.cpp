#include "tdb/Product.h"
#include "tdb/Errors.h"
#include "tdb/testing/DescriptionFile.h"

#include "glo/Encoding.h"
#include "glo/bin/memstream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tdb {
namespace {

using test::Bytes_t;
using test::Composite;
using test::Header;
using test::Leaf;
using test::Record;
using test::Semicircles;

// Starts from the null product id, so any identity seen in a test came from the bytes. Failures of
// the reader pass through to the caller, which the throwing tests depend on.
Product_t Read(const std::string& bytes)
{
    Product_t product{0u};
    bin::imemstream file{bytes.data(), bytes.size()};
    product.ReadDescriptionFile(file);
    return product;
}

TEST(ProductFile, TheHeaderGivesIdentityNamesAndOptions)
{
    Bytes_t body;
    // The fields run: product id, format version 300, name, product version 250, family name. The
    // two versions differ so that a mix-up would show.
    body.U32(0x00020001).U16(300).Text("Eur\xf3pa").U16(250).Text("Fam\xedlia");
    body.U8(0).U8(20).U8(0).U8(1).U8(0).U8(1).U32(0);
    const Product_t product = Read(Record('P', body));

    EXPECT_EQ(product.GetProductId(), 0x00020001u);
    EXPECT_EQ(product.GetName(), L"Eur\u00f3pa");
    EXPECT_EQ(product.GetFamilyName(), L"Fam\u00edlia");
    EXPECT_EQ(product.GetProductVersion(), 250);
    EXPECT_EQ(product.GetDetailThreshold(), 20);
    EXPECT_FALSE(product.KeepsBaseMapAreas());
    EXPECT_TRUE(product.IsUnclipped());
    EXPECT_EQ(product.GetOptionByte2(), 24) << "the old base map without group C";
    // This body ends before the optional groups, so 2 is the mode a product has when the file does
    // not state one.
    EXPECT_EQ(product.GetMode(), 2);
    EXPECT_TRUE(product.GetStatedBounds().IsEmpty());
    ASSERT_EQ(product.GetCopyright().GetEntries().size(), 1u) << "the default text";
    EXPECT_TRUE(product.GetCopyright().GetEntries().begin()->makerNotice);
}

TEST(ProductFile, TextsAreDecodedWithTheFilesCodePage)
{
    Bytes_t region;
    region.U32(1).U32(0).I32(0).I32(0).I32(0).I32(0).Text("\xb9").U16(0).U16(0).U8(0);
    const Product_t product = Read(Header(5, "\xb9l\xb9sk", 400, 1250) + Record('L', region));
    // Byte 0xB9 is U+0105 in code page 1250 but a superscript one in 1252. The region's name
    // checks that the header's code page still holds for the records after it.
    EXPECT_EQ(product.GetName(), L"\u0105l\u0105sk");
    EXPECT_EQ(product.GetRegions().GetRegion(1).GetName(), L"\u0105");
}

TEST(ProductFile, FormatVersionsFrom500OnAreRefused)
{
    EXPECT_NO_THROW(Read(Header(5, "A", 499)));
    EXPECT_THROW(Read(Header(5, "A", 500)), Product_t::UnsupportedFormatVersion_t);
}

TEST(ProductFile, DamagedFilesThrow)
{
    EXPECT_THROW(Read(Composite(1)), BadProductInstallation_t) << "no header first";
    Bytes_t cut;
    // The record itself is whole, but its body stops after the format version, before the name.
    cut.U32(5).U16(400);
    EXPECT_THROW(Read(Record('P', cut)), BadProductInstallation_t);
    EXPECT_THROW(Read(Header(5, "A") + Composite(1) + Composite(1)), glo::Exception_t) << "a repeated region";
    // Region 2 names parent 1, which does appear, but only afterwards: parents are looked up while
    // reading, not once the file is complete.
    EXPECT_THROW(Read(Header(5, "A") + Leaf(2, 1, 1, 1, 0, 0) + Composite(1)), glo::Exception_t)
        << "a child before its parent";
    EXPECT_THROW(Read(Header(5, "A") + Leaf(1, 0, 1, 1, 0, 0) + Leaf(2, 1, 1, 1, 0, 0)), glo::Exception_t)
        << "a leaf as a parent";
    Bytes_t copyright;
    copyright.Text("One");
    EXPECT_THROW(Read(Header(5, "A") + Record('C', copyright) + Record('C', copyright)), BadProductInstallation_t);
    EXPECT_THROW(Read(Header(5, "A").substr(0, 12)), BadProductInstallation_t) << "a file cut short";
}

TEST(ProductFile, TheMessageOfADamagedFileNamesTheFault)
{
    Bytes_t cut;
    cut.U32(5).U16(400);
    Bytes_t copyright;
    copyright.Text("One");
    Bytes_t flagged;
    flagged.U32(1);
    const std::string header = Header(5, "A");
    const struct {
        std::string bytes;
        std::wstring named;
    } cases[] = {
        {Composite(1), L"not with its product header"},
        {Record('P', cut), L"product header ends"},
        {Header(5, "A", 500), L"format version 500"},
        {header + Composite(1) + Composite(1),
         L"Region 1 of product 5 is listed again at offset " + std::to_wstring(header.size() + Composite(1).size())},
        {header + Leaf(2, 1, 1, 1, 0, 0) + Composite(1), L"names parent 1"},
        {header + Leaf(1, 0, 1, 1, 0, 0) + Leaf(2, 1, 1, 1, 0, 0), L"Region 2 names region 1 as its parent"},
        {header + Record('C', copyright) + Record('C', copyright), L"second copyright record at offset"},
        {header + Record('D', flagged), L"notice 1 of the record at offset " + std::to_wstring(header.size())},
        {header.substr(0, 12), L"ends before its product header"},
    };
    for (const auto& [bytes, named] : cases) {
        try {
            Read(bytes);
            // ADD_FAILURE does not throw, so a case that reads without complaint is reported here
            // and the loop goes on to the next one.
            ADD_FAILURE() << "no failure for " << glo::ToUtf8(named);
        } catch (const glo::Exception_t& failure) {
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(ProductFile, OddIdsAndStatedBounds)
{
    Bytes_t body;
    body.U32(0x002C0000).U16(400).Text("A").U16(1).Text("F");
    body.U8(0).U8(32).U8(1).U8(1).U8(1).U8(0).U32(0).U8(9);
    body.U8(1).U8(1).U8(0).I32(Semicircles(10)).I32(Semicircles(20)).I32(Semicircles(5)).I32(Semicircles(15));
    const Product_t product = Read(Record('P', body));
    // A stated id of 0x002C0000, whose low half is zero, is kept as 0x002C0001.
    EXPECT_EQ(product.GetProductId(), 0x002C0001u);
    // The 9 comes from the extra byte after the U32. Without that group the value would be derived
    // from the other options, as the 24 in the header test is.
    EXPECT_EQ(product.GetOptionByte2(), 9);
    EXPECT_EQ(product.GetMode(), 0);
    EXPECT_TRUE(product.IsLayered());
    // An empty map box makes the product fall back on its stated bounds. The edges are stored
    // north, east, south, west, so the middle latitude is (10 + 5) / 2 = 7.5.
    EXPECT_EQ(product.GetBounds({}).GetNorth(), Semicircles(10));
    EXPECT_NEAR(product.GetReferenceLatitude(), 7.5, 1e-6) << "stated bounds serve without an open map";
    // This id brings its own name, which replaces the "World" written in the file.
    EXPECT_EQ(Read(Header(0x07F90001, "World")).GetName(), L"Global Map");
}

TEST(ProductFile, AGroupCutShortKeepsWhatItRead)
{
    Bytes_t body;
    body.U32(5).U16(400).Text("A").U16(1).Text("F");
    body.U8(0).U8(32).U8(1).U8(1).U8(1).U8(0).U32(0).U8(0);
    body.U8(1).U8(1); // group D ends after its mode switch
    // A header that stops inside an optional group is accepted, unlike one that stops before its
    // name. The mode read before the cut counts, giving 0 instead of 2.
    const Product_t product = Read(Record('P', body));
    EXPECT_TRUE(product.IsLayered());
    EXPECT_EQ(product.GetMode(), 0);
    EXPECT_TRUE(product.GetStatedBounds().IsEmpty());

    // This continues the same body, so group D now reaches its third edge. A box is stored only
    // when all four edges were read.
    body.U8(0).I32(Semicircles(10)).I32(Semicircles(20)).I32(Semicircles(5)); // three of the four edges
    EXPECT_TRUE(Read(Record('P', body)).GetStatedBounds().IsEmpty());
}

TEST(Regions, ALeafNestsInItsParentAndKeepsItsFiles)
{
    Bytes_t leaf;
    leaf.U32(11).U32(10).I32(Semicircles(60)).I32(Semicircles(-60)).I32(Semicircles(50)).I32(Semicircles(-170));
    // After the name come value A (7), the file count (3), one size for each file, value B (4), a
    // U16 and value C (99). The file names follow in the order of the sizes and are paired with
    // them by position.
    leaf.Text("Tile").U16(7).U16(3).U32(100).U32(200).U32(300).U8(4).U16(0).U32(99);
    leaf.Text("a.img").Text("b.img").Text("c.img").U16(2).U32(0);
    // Records of the unknown kinds X and Q are passed over, whether they stand between regions or
    // at the end, and even when empty.
    const Product_t product =
        Read(Header(5, "A") + Composite(10) + Record('X', Bytes_t{"junk"}) + Record('L', leaf) + Record('Q', {}));

    const auto& regions = product.GetRegions();
    ASSERT_EQ(regions.size(), 2u);
    const auto& group = dynamic_cast<const CompositeRegion_t&>(regions.GetRegion(10));
    ASSERT_EQ(group.GetChildren().size(), 1u);
    const auto& tile = dynamic_cast<const LeafRegion_t&>(regions.GetRegion(11));
    // Comparing addresses shows that the group and the flat directory hold the same region object,
    // not two copies.
    EXPECT_EQ(&*group.GetChildren().GetRegions().at(11), &tile);
    EXPECT_EQ(tile.GetFiles(), (std::vector<TileFile_t>{{100, L"a.img"}, {200, L"b.img"}, {300, L"c.img"}}));
    EXPECT_EQ(tile.GetSize(), 600u);
    EXPECT_EQ(group.GetSize(), 600u);
    EXPECT_EQ(regions.GetTotalSize(), 600u) << "the tile is counted once, through its group";
    EXPECT_EQ(tile.GetValueA(), 7);
    EXPECT_EQ(tile.GetValueB(), 4);
    EXPECT_EQ(tile.GetValueC(), 99u);

    std::wostringstream printed;
    tile.Print(printed);
    // Eight characters cover the name, a tab, the id 11 and a second tab; the rest of the line is
    // left open.
    EXPECT_EQ(printed.str().substr(0, 8), L"Tile\t11\t");
}

TEST(Regions, ALeafWithoutNamesAndLaterRunsOfRegions)
{
    // The unknown record splits the regions into two runs, and both must be read. Leaf 1 has no
    // parent, while leaf 3 hangs under composite 2.
    const Product_t product = Read(Header(5, "A") + Leaf(1, 0, 1, 2, 0, 1) + Record('X', Bytes_t{"junk"}) +
                                   Composite(2) + Leaf(3, 2, 3, 4, 2, 3));
    EXPECT_EQ(product.GetRegions().size(), 3u);
    const auto& first = dynamic_cast<const LeafRegion_t&>(product.GetRegions().GetRegion(1));
    EXPECT_EQ(first.GetFiles(), (std::vector<TileFile_t>{{1000, L""}}));
    EXPECT_EQ(first.GetValueC(), 0u);
    // The bounds join all regions: leaf 3 reaches north to 3 and leaf 1 south to 0.
    EXPECT_EQ(product.GetRegionBounds().GetNorth(), Semicircles(3));
    EXPECT_EQ(product.GetRegionBounds().GetSouth(), Semicircles(0));
}

TEST(Regions, AMissingRegionNamesWhatToInstallAgain)
{
    const Product_t product = Read(Header(5, "A"));
    try {
        product.GetRegions().GetRegion(77);
        FAIL();
    } catch (const RegionDir_t::RegionNotFound_t& error) {
        EXPECT_NE(error.GetMessage().find(L"\nRegion ID: 77"), std::wstring::npos);
    }
    // Region 5622024 is reported with an exception type of its own, so callers can tell it from an
    // ordinary missing region.
    EXPECT_THROW(Read(Header(6, "A")).GetRegions().GetRegion(5622024), RegionDir_t::NeedCairnmoorPatch_t);
}

TEST(ReferenceLatitude, FollowsTheSettingThenTheBounds)
{
    // This leaf and the next both span latitudes 50 to 60 and differ only in longitude, yet one
    // gives 52.5 and the other the midpoint 55. The longitudes therefore take part in the choice.
    EXPECT_NEAR(Read(Header(5, "A") + Leaf(1, 0, 60, -60, 50, -170)).GetReferenceLatitude(), 52.5, 1e-6);
    EXPECT_NEAR(Read(Header(5, "A") + Leaf(1, 0, 60, 10, 50, 0)).GetReferenceLatitude(), 55.0, 1e-6);
    EXPECT_DOUBLE_EQ(Read(Header(5, "A") + Leaf(1, 0, 60, 10, 10, 0)).GetReferenceLatitude(), 35.0);
    EXPECT_DOUBLE_EQ(Read(Header(5, "A")).GetReferenceLatitude(), 35.0);
    const geo::Box_t map{{Semicircles(40), Semicircles(10)}, {Semicircles(30), Semicircles(0)}};
    // The midpoint of 40 and 30 is 35, the same as the value without bounds, so this case alone
    // would not show that the map is used. The next one does, with (44 + 42) / 2 = 43.
    EXPECT_NEAR(Read(Header(5, "A")).GetReferenceLatitude(map), 35.0, 1e-6);
    EXPECT_NEAR(
        Read(Header(5, "A"))
            .GetReferenceLatitude(geo::Box_t{{Semicircles(44), Semicircles(10)}, {Semicircles(42), Semicircles(0)}}),
        43.0, 1e-6);
}

TEST(CardCache, AHeaderIsReadWholeOrNotAtAll)
{
    Bytes_t cache;
    // The name is written in UTF-8 here, unlike the code page texts of a description file.
    cache.Text("Chart \xc3\xa9").U32(0x00050002).U16(120).U32(1).U32(3).U32(7);
    // Two boxes follow each other, the stated bounds and then the region bounds. Their edges are
    // raw stored units, not degrees.
    cache.I32(10).I32(20).I32(5).I32(15).I32(11).I32(21).I32(6).I32(16);
    cache.U8(0).U8(1).U8(0).U32(1252).Text("/maps/chart/").Text("").U8(40);
    cache.U16(1).U16(1).U16(2).U16(3).U32(0xE01);
    cache.U32(2).Text("B").Text("A");

    Product_t product{0u};
    bin::imemstream stream{cache.bytes.data(), cache.bytes.size()};
    product.ReadHeader(stream, L"/base/");
    EXPECT_EQ(product.GetName(), L"Chart \u00e9");
    EXPECT_EQ(product.GetProductId(), 0x00050002u);
    EXPECT_EQ(product.GetOrigin(), 3);
    // The path comes from the argument of ReadHeader; the folder written in the cache is not
    // returned here.
    EXPECT_EQ(product.GetBaseMapPath(), L"/base/");
    EXPECT_EQ(product.GetStatedBounds().GetNorth(), 10);
    ASSERT_NE(product.GetSondrelMetaData(), nullptr);
    EXPECT_TRUE(product.GetSondrelMetaData()->IsOldFormat());
    // The texts were written as B, A; the entries are kept sorted, so A comes first.
    EXPECT_EQ(product.GetCopyright().GetEntries().begin()->text, L"A");
    EXPECT_TRUE(product.IsCardProduct());

    const Product_t copy = product;
    EXPECT_NE(copy.GetSondrelMetaData(), product.GetSondrelMetaData()) << "copies own a clone";
    EXPECT_EQ(&copy.GetRegions(), &product.GetRegions()) << "and share the regions";

    Product_t cut{0u};
    // Only the last two bytes are missing, far behind the origin and the bounds, yet neither of
    // those is kept.
    bin::imemstream short_{cache.bytes.data(), cache.bytes.size() - 2};
    cut.ReadHeader(short_, L"/base/");
    EXPECT_EQ(cut.GetOrigin(), 0) << "held fields are not stored";
    EXPECT_TRUE(cut.GetStatedBounds().IsEmpty());

    // A box beyond a pole cannot be made: then no held field, bound or copyright text is stored either.
    for (const bool regions : {false, true}) {
        Bytes_t polar;
        polar.Text("Polar").U32(0x00050003).U16(120).U32(1).U32(3).U32(7);
        // In semicircles 2^31 stands for 180 degrees, so the pole is 0x40000000 and 0x50000000 is
        // 112.5 degrees. The first pass spoils the stated bounds and the second the region bounds,
        // so a good first box must not be stored when the second one fails.
        polar.I32(regions ? 10 : 0x50000000).I32(20).I32(5).I32(15);
        polar.I32(regions ? 0x50000000 : 11).I32(21).I32(6).I32(16);
        polar.U8(0).U8(1).U8(0).U32(1252).Text("/maps/polar/").Text("").U8(40).U16(0);
        polar.U32(1).Text("C");
        Product_t beyond{0u};
        bin::imemstream polarStream{polar.bytes.data(), polar.bytes.size()};
        beyond.ReadHeader(polarStream, L"/base/");
        EXPECT_EQ(beyond.GetOrigin(), 0) << regions;
        EXPECT_EQ(beyond.GetMode(), 2) << regions;
        EXPECT_TRUE(beyond.GetStatedBounds().IsEmpty()) << regions;
        EXPECT_TRUE(beyond.GetRegionBounds().IsEmpty()) << regions;
        EXPECT_TRUE(beyond.GetCopyright().IsEmpty()) << regions;
        EXPECT_EQ(beyond.GetBaseMapPath(), L"") << regions;
    }
}

} // namespace
} // namespace tdb
