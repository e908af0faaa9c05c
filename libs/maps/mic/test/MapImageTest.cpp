/*
 * Builds map images from small made-up products and reads them back to check what went in, what
 * was trimmed or left out, and what the user is told on failure. The fixture installs two families
 * over the same three tiles; a test fills a store with a selection, runs the build through
 * recording message and phase objects, and opens the resulting image as a database. Most of that
 * work happens inside a fresh process, because installed products and family indexes are read once
 * and then remembered. Tests that need a small or roomy disk mount a volume in the process's own
 * mounts first.
 */
#include "mic/MapImage.h"

#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/Drives.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/MdrV2.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mic/JcvFiles.h"
#include "mic/Strings.h"
#include "mic/impl/Builders.h"
#include "mic/impl/Estimate.h"
#include "mic/impl/Families.h"
#include "mic/impl/ProductList.h"
#include "mic/impl/Rethrow.h"
#include "mic/impl/TypeFiles.h"
#include "mic/impl/Writer.h"
#include "mic/mdr/Exception.h"
#include "mic/test/TrimmerSupport.h"
#include "mic/testing/TrfSpec.h"
#include "mic/trf/Assert.h"
#include "mic/trf/Source.h"
#include "mpl_access/FamilyMapIndex.h"
#include "mpl_access/FileMedia.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapsDatabase.h"
#include "support/FreshProcess.h"
#include "support/OwnMounts.h"
#include "support/Sandbox.h"
#include "support/Sanitizers.h"
#include "support/Seldwyla.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mic {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t FamilyId = 7;
// The family number fills the high 16 bits and the product number the low ones: family 7, product
// 1 gives 0x00070001, stored in a product list as the bytes 01 00 07 00.
constexpr std::uint32_t ProductKey = std::uint32_t{FamilyId} << 16 | 1;
// In rising order, which the expected map lists and file names below rely on.
constexpr std::uint32_t Tiles[] = {10000001, 10000002, 10000003};
/// A second family over the same tiles, whose search index is of the second layout.
constexpr std::uint16_t SecondFamilyId = 8;
constexpr std::uint32_t SecondProductKey = std::uint32_t{SecondFamilyId} << 16 | 1;

/// The traffic table of the family: P0 on the first tile's map refers to P1 on the second's and to an area; P2
/// lies on the third's.
std::string FamilyTrafficTable()
{
    // The reference from P0 to P1 is what makes trimming worth testing: when the second tile is
    // dropped, P1 has to stay, moved to map 0, as long as P0 is kept. Tiles 1 and 3 therefore keep
    // three locations, tile 1 alone two, and tile 3 alone one.
    trf::fixture::TableSpec_t spec;
    spec.mapIds = {Tiles[0], Tiles[1], Tiles[2]};
    spec.points = {{0x10, {0}, 1, {}, 2, "HARBOUR"}, {0x11, {1}, {}, {}, {}, "BRIDGE"}, {0x12, {2}, {}, {}, {}, ""}};
    spec.areas = {0x30, 0x31, 0x32};
    return spec.Pack();
}

/// The label of the fixture tile's road, as the search index refers to it.
std::uint32_t RoadLabel(const mapfixture::Tile_t& tile)
{
    // The tile is written and opened in memory only, so its label can be worked out before any
    // product lies on disk.
    mpl::MemoryMapsDatabase_t database{false, 16};
    const auto written = mapfixture::WriteTile(tile);
    for (const auto& [file, bytes] : written.files)
        database.Add(file, bytes);
    MDB_work_area_tag_type w;
    EXPECT_EQ(MDB_open_map(&w, tile.name.c_str(), nullptr, &database), MDB_ok);
    const std::string& labels = written.files.at(tile.name + ".LBL");
    // Finds the text by its plain bytes in the label file, which gives a position from the start
    // of the file.
    const auto at = static_cast<std::uint32_t>(labels.find("ROAD " + tile.name));
    // Turns the file position into a label number: counted from the start of the label data, in
    // units of 1 << shift bytes. With a data offset of 0x200 and a shift of 1, a text at 0x20A has
    // label 5.
    const std::uint32_t label = (at - w.label.dataOffset) >> w.label.shift;
    // Closed while the database it was opened from still exists.
    MDB_close_map(&w);
    return label;
}

/// The fixture's three adjoining tiles as family 7, with a search index, a sort table, a traffic table, draw
/// styles and junction views; the first tile also has a routing subfile.
class MapImage : public ::testing::Test {
protected:
    MapImage()
    {
        // The products go where installed maps are looked up, so the code under test finds them by
        // itself.
        bundle_ = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
        // A fixture object is made for each test, but the products need writing only once per
        // folder; the first product's folder serves as the mark that both are there.
        if (fs::exists(bundle_ / "Fixture.zmap"))
            return;
        mapfixture::Product_t product = mapfixture::AdjoiningProduct();
        product.familyId = FamilyId;
        // Drops the last tile, so that the product holds just the three that Tiles names.
        product.tiles.pop_back();
        product.drawStyles = "draw styles";
        mapfixture::Mdr_t index;
        index.mapIds = {Tiles[0], Tiles[1], Tiles[2]};
        product.familyFiles = {{"IDX", "FIXTURE.MDR", mapfixture::WriteMdr(index).bytes},
                               {"TRF", "FIXTURE.TRF", FamilyTrafficTable()},
                               {"LaneAssist", "FIXTURE.JCV", "junction views"}};
        const auto written = mapfixture::WriteProduct(product, bundle_);
        mapfixture::Srt_t sort;
        sort.first = {mapfixture::SrtDescription_t{}};
        support::WriteFile(written.folder / "FIXTURE.SRT", mapfixture::WriteSrt(sort));
        // Plain text is enough for the routing subfile: a build copies it byte for byte or leaves
        // it out, and the tests compare only the bytes.
        support::WriteFile(written.directory / "10000001" / "10000001.NOD", "routing");

        // The same product object is reused, so the tiles and draw styles carry over and only what
        // is assigned from here on differs. The junction views go with the replaced family files:
        // only family 7 has them.
        product.folderName = "Second.zmap";
        product.familyId = SecondFamilyId;
        product.familyName = "Second Maps";
        product.productName = "Second Roads";
        mapfixture::MdrV2_t second;
        second.mapIds = {Tiles[0], Tiles[1], Tiles[2]};
        second.places = {{"LAND", {1, 2, 3}}};
        // A leading 0 entry puts the labels of the tiles at 1, 2 and 3, the numbers that the place
        // above lists.
        second.streetLabels = {0};
        for (const auto& tile : product.tiles)
            second.streetLabels.push_back(RoadLabel(tile));
        product.familyFiles = {{"IDX", "SECOND.MDR", mapfixture::WriteMdrV2(second).bytes},
                               {"TRF", "SECOND.TRF", FamilyTrafficTable()}};
        mapfixture::WriteProduct(product, bundle_);
    }

    fs::path TileFile(std::uint32_t tile, const std::string& name) const
    {
        return bundle_ / "Fixture.zmap" / "Roads" / std::to_string(tile) / name;
    }

    fs::path bundle_;
};

zgb::Database_t MakeStore(std::initializer_list<std::uint32_t> tiles, std::uint32_t productKey = ProductKey,
                          const std::wstring& productName = L"Fixture Roads")
{
    // The product name is stored with the map and ends up in the product list, so a caller with
    // another key also passes that product's name.
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    for (const std::uint32_t tile : tiles)
        store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), productKey, productName, L"Roads"});
    return store;
}

// Stands in for the user: it keeps each text for the test to compare and answers Ok at once, so
// that a failing build neither waits nor goes unnoticed.
struct Messages_t : tui::MessageBoxIntf_t {
    std::vector<std::wstring> shown;

    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
    {
        shown.push_back(text);
        return win::Answer_t::Ok;
    }
};

// Notes the phases as letters in the order they begin, "ITM" for a build that reaches the writing;
// an empty string proves that a build was refused before any work.
struct Phases_t : MapImagePhaseChangeIntf_t {
    std::string seen;
    std::function<void()> onMapSet;

    void OnIndexPhase() override { seen += 'I'; }
    void OnTrafficPhase() override { seen += 'T'; }
    void OnWritePhase() override
    {
        // The hook runs after the letter is noted and inside the write phase, when the index and
        // traffic files have already been made.
        seen += 'M';
        if (onMapSet)
            onMapSet();
    }
};

struct Build_t {
    Messages_t messages;
    Phases_t phases;
    thr::Progress_t progress;
    thr::CancelRequestedFunctor_t cancel;
    // Evaluated for each object, so two builds in one test write to different folders.
    fs::path image = support::MakeFolder() / "map.img";

    // An empty `available` means that the room of the target is not stated, which is different
    // from 0 bytes. The flags passed on are fixed but for the routing; a test that needs the
    // filled medium calls CreateMapImage itself.
    void Run(zgb::Database_t& store, const glo::Optional_t<std::uint64_t>& available = {}, bool keepRouting = false)
    {
        CreateMapImage(messages, progress, cancel, phases, glo::FromUtf8(image.string()), store, L"Unit", available,
                       true, false, false, keepRouting);
    }
};

std::string ReadSubfile(const mpl::MapsDatabase_t& database, const std::string& name)
{
    // The subfile goes through a host file in a folder of its own, so reading the same name from
    // two images cannot mix them up.
    const fs::path host = support::MakeFolder() / name;
    database.ExportSubfile(name, glo::FromUtf8(host.string()));
    return support::ReadFile(host);
}

/// The records of a product list: each type letter, with its payload.
std::vector<std::pair<char, std::string>> ReadRecords(const std::string& bytes)
{
    std::vector<std::pair<char, std::string>> records;
    // A record is a type letter, a 16-bit length with its low byte first, and the payload. The
    // bytes 'V' 05 00 are followed by 5 payload bytes, and the next record starts 8 further on.
    // Fewer than 3 bytes at the end are ignored.
    for (std::size_t at = 0; at + 3 <= bytes.size();) {
        // The bytes are taken as unsigned: a length byte above 0x7F would otherwise turn negative
        // and spoil the sum.
        const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8;
        records.emplace_back(bytes[at], bytes.substr(at + 3, length));
        at += 3 + length;
    }
    return records;
}

std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Least significant byte first: 81 96 98 00 reads as 0x00989681, which is 10000001. at()
    // throws when the four bytes run past the end.
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    return value;
}

std::string Types(const std::vector<std::pair<char, std::string>>& records)
{
    // One letter per record in file order, so a single string comparison checks both the kinds and
    // their sequence.
    std::string types;
    for (const auto& [type, payload] : records)
        types += type;
    return types;
}

TEST_F(MapImage, HoldsTheSelectedTilesWithTheirProductListIndexAndTraffic)
{
    support::InFreshProcess([this] {
        // Leaves the middle tile out, which makes the trimming of both the index and the traffic
        // table visible.
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[2]});
        Build_t build;
        build.Run(store);
        EXPECT_TRUE(build.messages.shown.empty());
        EXPECT_EQ(build.phases.seen, "ITM");

        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        // The names in the order in which the image lists them. Family files are renamed to the
        // family number in eight digits, while the draw styles keep their own name.
        const std::vector<std::string> expected = {"00000007.MD2", "00000007.MDR", "00000007.SRT", "00000007.TRF",
                                                   "10000001.LBL", "10000001.RGN", "10000001.TRE", "10000003.LBL",
                                                   "10000003.RGN", "10000003.TRE", "FIXTURE.TYP",  "OSTRELPK.OPK"};
        EXPECT_EQ(image.GetSubfileNames(), expected) << "no routing subfile, and nothing of the second tile";
        for (const std::uint32_t tile : {Tiles[0], Tiles[2]}) {
            for (const char* extension : {".TRE", ".RGN", ".LBL"}) {
                const std::string name = std::to_string(tile) + extension;
                EXPECT_EQ(ReadSubfile(image, name), support::ReadFile(TileFile(tile, name))) << name;
            }
            // Beyond equal bytes, the map reader has to open the tile from the image and find its
            // number.
            EXPECT_EQ(mpl::Map_t(ProductKey, image, std::to_string(tile)).GetMapId(), tile);
        }
        EXPECT_EQ(ReadSubfile(image, "FIXTURE.TYP"), "draw styles");

        const auto records = ReadRecords(ReadSubfile(image, "OSTRELPK.OPK"));
        // Two tiles (L), then their product (P), the map set (V) and the family (F).
        ASSERT_EQ(Types(records), "LLPVF");
        EXPECT_EQ(U32(records[0].second, 0), ProductKey);
        EXPECT_EQ(U32(records[0].second, 4), Tiles[0]);
        // After the key and the tile number come the product, tile and region names, each ended by
        // a zero, then the map numbers ended by a 0: here only 10000001. The explicit lengths 34
        // and 8 are needed, as a string made from the bare literal would stop at the first zero.
        EXPECT_EQ(records[0].second.substr(8), std::string("Fixture Roads\0Tile 10000001\0Roads\0", 34) +
                                                   std::string("\x81\x96\x98\x00\0\0\0\0", 8));
        EXPECT_EQ(U32(records[2].second, 0), ProductKey);
        // The completeness mark lies behind the 4 bytes of the key and 2 further bytes.
        EXPECT_EQ(U32(records[2].second, 6), 0u) << "two of the product's three tiles";
        EXPECT_EQ(records[4].second.substr(4), std::string("Fixture Maps\0", 13));

        // The traffic table keeps the two maps, and the point of the dropped map that one of them refers to.
        const trf::Source_t traffic{
            mpl::MakeMemorySource(std::make_shared<const std::string>(ReadSubfile(image, "00000007.TRF")))};
        // Map 0 heads the list because P1 is kept without its own map.
        EXPECT_EQ(traffic.ReadMapIds(), (std::vector<std::uint32_t>{0, Tiles[0], Tiles[2]}));
        // P0 and P2 on the kept maps, and P1, to which P0 refers.
        EXPECT_EQ(traffic.ReadCountryRecord(0).locations.count, 3u);
    });
}

TEST_F(MapImage, TrimsAnIndexOfTheSecondLayoutWithItsSecondaryIndex)
{
    support::InFreshProcess([] {
        // The product name has to be given here, as the default belongs to the first family.
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[2]}, SecondProductKey, L"Second Roads");
        Build_t build;
        build.Run(store);
        EXPECT_TRUE(build.messages.shown.empty());
        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        const std::vector<std::string> names = image.GetSubfileNames();
        EXPECT_NE(std::ranges::find(names, "00000008.MDR"), names.end());
        // The secondary index reads the kept cities' streets from the maps: two roads of other names, each a run.
        const std::string md2 = ReadSubfile(image, "00000008.MD2");
        ASSERT_GT(md2.size(), 0x4Fu);
        // 8 bytes for two maps are 4 for each; the 16 bytes checked next are 8 for each of two
        // cities.
        EXPECT_EQ(U32(md2, 0x0F), 8u) << "two maps";
        EXPECT_EQ(U32(md2, 0x4F), 16u) << "two cities";
        ASSERT_EQ(U32(md2, 0x2B), 1u);
        // One bit for each of the two cities, set where a run of street names begins: both set
        // give 1 + 2 = 3.
        EXPECT_EQ(md2[U32(md2, 0x27)], '\x03');
        // The trimmed index is opened alone from memory, which shows that it can be read without
        // the rest of the image.
        auto index = std::make_shared<mpl::MemoryMapsDatabase_t>(true, 512);
        index->Add("00000008.MDR", ReadSubfile(image, "00000008.MDR"));
        const mpl::MapDirectory_t directory{SecondFamilyId, mpl::MapsDatabase_t{index}, "00000008"};
        EXPECT_EQ(directory.sections[1].count, 2u);
        EXPECT_EQ(directory.sections[5].count, 2u);
        // One country is left, since the cities of both kept maps lie in LAND.
        EXPECT_EQ(directory.sections[29].count, 1u);
    });
}

TEST_F(MapImage, MarksAProductCompleteWhenAllItsTilesAreThere)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[1], Tiles[2]});
        Build_t build;
        // Routing is kept here, so the first tile's .NOD subfile, missing in the earlier image,
        // has to appear.
        build.Run(store, {}, true);
        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        const auto records = ReadRecords(ReadSubfile(image, "OSTRELPK.OPK"));
        ASSERT_EQ(Types(records), "LLLPVF");
        EXPECT_EQ(U32(records[3].second, 6), 1u);
        EXPECT_EQ(ReadSubfile(image, "10000001.NOD"), "routing") << "routing kept when asked";
    });
}

TEST_F(MapImage, AProductIsCompleteWhenItHoldsEachMapThatItsFamilyIndexListsWithATile)
{
    support::InFreshProcess([] {
        const fs::path path{win::ToSystemPath(mpl::GetFamilyMapIndexPath(FamilyId))};
        // The installed index is saved because the cases overwrite and delete it in the folder
        // that the other tests use; it is put back at the end.
        const std::string installed = support::ReadFile(path);
        struct Case_t {
            const char* what;
            glo::Optional_t<mpl::FamilyMapIndex_t> index; ///< none: no index file
            std::set<std::uint32_t> mapIds;
            bool complete;
        };
        // An entry holds a map number, its product's key and its tile; a tile of 0 marks a map
        // that has none.
        const mpl::FamilyMapIndex_t listed{{1, ProductKey, 11}, {2, ProductKey, 12}, {3, ProductKey, 13}};
        // What counts is whether a listed map that has a tile is missing. Hence an index that
        // lists nothing for the product makes it complete, even with no entries at all, while a
        // missing file proves nothing and gives false.
        const Case_t cases[] = {
            {"all listed maps", listed, {1, 2, 3}, true},
            {"further maps of its own", listed, {1, 2, 3, 7}, true},
            {"a listed map missing", listed, {1, 3}, false},
            {"none of them", listed, {}, false},
            {"a listed map without a tile", mpl::FamilyMapIndex_t{{1, ProductKey, 11}, {2, ProductKey, 0}}, {1}, true},
            {"another product's key in the index", mpl::FamilyMapIndex_t{{1, ProductKey + 1, 11}}, {1}, true},
            {"an index without entries", mpl::FamilyMapIndex_t{}, {1}, true},
            {"no index file", {}, {1}, false},
        };
        for (const Case_t& c : cases) {
            if (c.index)
                support::WriteFile(path, mpl::EncodeFamilyMapIndex(*c.index));
            else
                fs::remove(path);
            // The index is remembered once read; without this each case would be judged by the
            // file of the case before.
            mpl::ForgetFamilyMapIndex();
            EXPECT_EQ(IsProductComplete(ProductKey, c.mapIds), c.complete) << c.what;
        }
        EXPECT_FALSE(IsProductComplete(std::uint32_t{0} << 16 | 1, {1})) << "family 0 has no index";
        support::WriteFile(path, installed);
        // Forgets the last case's index as well, so that the restored file is read next.
        mpl::ForgetFamilyMapIndex();
    });
}

TEST_F(MapImage, ADestinationTooSmallForTheMapsIsToldTheWholeSize)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[2]});
        // Two sizes matter: that of the maps alone, which decides whether a build starts, and that
        // of the image with its index and other files, which the user is told.
        const std::uint32_t mapsOnly = EstimateMapsOnlySize(store, true, true);
        const std::uint32_t whole = EstimateMapImageSize(store, true, false, true);
        // The test means nothing unless the two sizes differ, so it stops here if they do not.
        ASSERT_GT(whole, mapsOnly);

        Build_t small;
        // One byte less than the maps alone need, so the build is refused at once. The message
        // still names the whole size, because room for just the maps would not be enough either.
        EXPECT_THROW(small.Run(store, mapsOnly - 1), glo::ExitThread_t);
        ASSERT_EQ(small.messages.shown.size(), 1u);
        EXPECT_EQ(small.messages.shown[0], FormatMapSetSizeMessage(whole, mapsOnly - 1));
        EXPECT_EQ(small.phases.seen, "") << "nothing is built";
        EXPECT_FALSE(fs::exists(small.image));

        Build_t enough;
        // The sum is taken in 64 bits, so that adding the spare MiB cannot wrap around.
        EXPECT_NO_THROW(enough.Run(store, std::uint64_t{whole} + 1024 * 1024));
        EXPECT_TRUE(enough.messages.shown.empty());
    });
}

TEST_F(MapImage, ACancelLeavesNoTemporaryFile)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[2]});
        Build_t build;
        // The cancel is asked for when writing starts. By then the index and traffic files have
        // been made, so their absence afterwards means that they were removed.
        build.phases.onMapSet = [&] { build.cancel.RequestCancel(); };
        // A cancel ends the build with another exception than a refusal, which throws
        // ExitThread_t.
        EXPECT_THROW(build.Run(store), glo::Terminate_t);
        const fs::path temporary{win::ToSystemPath(win::GetApplicationTempDirectory())};
        EXPECT_FALSE(fs::exists(temporary / "00000007.TRF"));
        for (const char* name : {"00000007.MDR", "00000007.SRT", "00000007.MD2"})
            EXPECT_FALSE(fs::exists(temporary / "ZdxIndexBuilder" / name)) << name;
    });
}

TEST_F(MapImage, FamiliesListEachMapOfTheSelectedTilesOnce)
{
    support::InFreshProcess([] {
        // The tiles go in backwards, and the expected list is still in rising order.
        zgb::Database_t store = MakeStore({Tiles[2], Tiles[0]});
        // Key 5 has 0 in its high 16 bits: a map without a family, which must not make an entry
        // for family 0.
        store.InsertMap(zgb::Map_t{5, L"No family", 5, L"", L""});
        const thr::CancelRequestedFunctor_t nobody;
        const SelectedFamilies_t families = CollectSelectedFamilies(store, nobody);
        ASSERT_EQ(families.size(), 1u);
        EXPECT_EQ(families.at(FamilyId), (std::vector<std::uint32_t>{Tiles[0], Tiles[2]}));
        EXPECT_EQ(GetSelectedFamilyIds(store, nobody), (std::set<std::uint16_t>{FamilyId}));

        thr::CancelRequestedFunctor_t cancelled;
        cancelled.RequestCancel();
        EXPECT_THROW(CollectSelectedFamilies(store, cancelled), glo::ExitThread_t);
        EXPECT_THROW(GetSelectedFamilyIds(store, cancelled), glo::ExitThread_t);

        // A cancel that comes once every entry of the store was looked at still stops the reading of the families'
        // map indexes.
        struct Later_t : thr::CancelRequestedFunctor_t {
            // Answers false three times and true from the fourth question on. The store has three
            // entries, so looking at each of them uses up the three refusals and the next question
            // meets the cancel.
            bool IsCancelRequested() const override { return ++asked > 3; }
            mutable int asked = 0;
        } later;
        EXPECT_THROW(CollectSelectedFamilies(store, later), glo::ExitThread_t);
    });
}

TEST_F(MapImage, AFilledMediumTooSmallForTheFilesIsToldTheWholeSize)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[0], Tiles[2]});
        const std::uint32_t mapsOnly = EstimateMapsOnlySize(store, true, true);
        const std::uint32_t whole = EstimateMapImageSize(store, true, false, true);
        Build_t build;
        // The room is exactly what the maps need, so the early check passes and the build runs
        // through its phases; only then do the index and the other files turn out not to fit.
        EXPECT_THROW(CreateMapImage(build.messages, build.progress, build.cancel, build.phases,
                                    glo::FromUtf8(build.image.string()), store, L"Unit", mapsOnly, true, true, false,
                                    false),
                     glo::ExitThread_t);
        EXPECT_EQ(build.phases.seen, "ITM") << "the maps alone fit";
        ASSERT_EQ(build.messages.shown.size(), 1u);
        // The text is the same as for a refusal before the start: the whole size against the room
        // given.
        EXPECT_EQ(build.messages.shown[0], FormatMapSetSizeMessage(whole, mapsOnly));
        const fs::path temporary{win::ToSystemPath(win::GetApplicationTempDirectory())};
        EXPECT_FALSE(fs::exists(temporary / "00000007.TRF")) << "the temporary files go after a failure too";
    });
}

TEST_F(MapImage, TheEstimatedProductListNamesMapZeroForATileWithoutMaps)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[1]});
        // Inserted second but expected as the first record, since its tile number is the lower
        // one.
        zgb::Map_t listed{Tiles[0], L"Listed", ProductKey, L"Fixture Roads", L""};
        listed.subNumbers = {41, 42};
        store.InsertMap(listed);
        const fs::path path = support::MakeFolder() / "estimate.opk";
        WriteProductListEstimate(store, glo::FromUtf8(path.string()));
        const auto records = ReadRecords(support::ReadFile(path));
        ASSERT_EQ(Types(records), "LLPVF");
        // Maps 41 (0x29) and 42 (0x2A), then the 0 that ends the list.
        EXPECT_EQ(records[0].second.substr(records[0].second.size() - 12),
                  std::string("\x29\0\0\0\x2A\0\0\0\0\0\0\0", 12));
        // A tile without map numbers still gets one entry, map 0, followed by the ending 0: eight
        // zero bytes.
        EXPECT_EQ(records[1].second.substr(records[1].second.size() - 8), std::string(8, '\0'));
        // The key 0x00070001 with its low byte first, 2 further bytes, and a completeness mark of
        // 0, as the third tile is missing.
        EXPECT_EQ(records[2].second, std::string("\x01\0\x07\0\0\0\0\0\0\0", 10));
    });
}

TEST_F(MapImage, TheFamilysTypeFileGoesInAndItsJunctionViewsBeside)
{
    support::InFreshProcess([] {
        // One tile is enough: the type file and the junction views belong to the family, not to a
        // tile.
        zgb::Database_t store = MakeStore({Tiles[1]});
        const thr::CancelRequestedFunctor_t nobody;
        const std::vector<std::wstring> types = GetTypeFiles(nobody, store);
        ASSERT_EQ(types.size(), 1u);
        EXPECT_TRUE(types[0].ends_with(L"/Fixture.typ")) << glo::ToUtf8(types[0]);
        glo::PointerVector_t<fil::File_t> views;
        CopyJcvFiles(store, views);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->GetSize(), std::string_view{"junction views"}.size());
        SizeList_t sizes;
        AddJcvFileSizes(sizes, store);
        // Were the views missing from the size list, the estimate would come out smaller than what
        // is copied.
        EXPECT_EQ(sizes, SizeList_t{views[0]->GetSize()}) << "the estimate counts them";

        thr::CancelRequestedFunctor_t cancelled;
        cancelled.RequestCancel();
        EXPECT_THROW(GetTypeFiles(cancelled, store), glo::ExitThread_t);
        zgb::Database_t none = MakeStore({});
        EXPECT_TRUE(GetTypeFiles(nobody, none).empty());
    });
}

TEST(DiskPrompt, PutsTheDriveWhereTheTextHasItsPlaceholder)
{
    // The disk name brings a %s and a percent sign of its own. The drive must replace the
    // placeholder of the prompt and leave those in the name alone, so the name may not pass
    // through a second round of formatting.
    EXPECT_EQ(
        FormatInsertDiskPrompt(L"Maps %s 100%", L"/media/card"),
        L"Please insert the disk \"Maps %s 100%\" into drive /media/card.\n\nPress Cancel to abort the transfer.");
}

TEST(IndexFailures, KeepTheTextAndThePlaceOfTheThrowAsTheProgramsFailures)
{
    // The place is compared by file and line, so the general exception has to carry where the
    // first one was made, not where it was thrown again.
    const auto expectPlace = [](const auto& failure, std::uint32_t line) {
        try {
            RethrowAsGeneral(failure);
        } catch (const glo::Exception_t& general) {
            EXPECT_STREQ(general.what(), failure.what());
            EXPECT_TRUE(general.GetSourcePath().ends_with("MapImageTest.cpp")) << general.GetSourcePath();
            EXPECT_EQ(general.GetLine(), line);
        }
    };
    // The line number is worked out as one less than that of the following statement, so the
    // exception and its check must stay on adjacent lines here and in the pair below.
    const mdr::Exception_t index{"The search index is short"};
    expectPlace(index, __LINE__ - 1);
    const trf::Assert_t traffic{"The traffic table is short"};
    expectPlace(traffic, __LINE__ - 1);
}

TEST(ImageNames, AreUpperCaseInAsciiAndTestedSo)
{
    EXPECT_EQ(AsciiUpper(L"x.Trf"), L"X.TRF");
    // The accented letter stays small while the i before it and the extension change, so the
    // result does not depend on the language set on the machine.
    EXPECT_EQ(AsciiUpper(L"i\u00e9.mdr"), L"I\u00e9.MDR") << "no letter of a language's own";
    EXPECT_TRUE(IsRoutingSubfile(L"12345678.NOD"));
    EXPECT_TRUE(IsElevationSubfile(L"12345678.DEM"));
    EXPECT_FALSE(IsRoutingSubfile(L"12345678.nod")) << "the extensions are matched as written";
    EXPECT_FALSE(IsElevationSubfile(L"12345678.dem"));
    EXPECT_FALSE(IsElevationSubfile(L"12345678.TRE"));
}

/// A file system of at most `bytes` over the folder, in this process's own mounts; it takes memory only as written.
bool MountVolume(const fs::path& folder, std::size_t bytes)
{
    // The size is an upper limit and not a reservation: 8 GiB may be allowed on a machine with far
    // less memory.
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

/// Whether a process of this program can have mounts of its own here.
bool CanMountPrivately()
{
    // Tried out in a child process, so that neither the change of mounts nor the volume touches
    // the test process. The child leaves by _exit, which skips the exit handlers and buffered
    // output it shares with its parent. A failed fork counts as no.
    const fs::path folder = support::MakeFolder();
    const pid_t child = fork();
    if (child == 0)
        _exit(support::EnterOwnMounts() && MountVolume(folder, 1 << 16) ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A family of its own keeps these products apart from the two that the fixture installs.
constexpr std::uint16_t StatedFamilyId = 9;
constexpr std::uint32_t StatedProductKey = std::uint32_t{StatedFamilyId} << 16 | 1;

/// Writes, in place of any earlier one, a product of one tile (10000001) whose description lists further subfiles
/// with the sizes given. Call it before the process first reads the installed products.
/// A subfile larger than what a transfer may hold in memory, and the bytes that it repeats.
constexpr std::uint32_t BigSubfile = 96 << 20;

std::string BigSubfilePattern()
{
    // The pattern is 1 MiB long, so 96 repeats fill the big subfile exactly.
    std::string pattern(std::size_t{1} << 20, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>(i * 7 + i / 251);
    return pattern;
}

/// The most memory that this process has held so far.
std::uint64_t PeakMemory()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives the peak in KiB. It never falls, so the difference of two readings is how far
    // the process grew beyond its earlier peak.
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

void WriteStatedProduct(std::uint16_t familyId, const std::vector<mapfixture::Product_t::StatedFile_t>& stated,
                        const std::string& folder = "Stated.zmap")
{
    mapfixture::Product_t product = mapfixture::AdjoiningProduct();
    product.folderName = folder;
    product.familyId = familyId;
    product.familyName = "Stated Maps";
    product.productName = "Stated Roads";
    // Only the first tile stays, the one under which the stated subfiles are listed.
    product.tiles.resize(1);
    product.statedFiles = stated;
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    // The old folder is removed whole, since subfiles of an earlier list would otherwise lie
    // beside the new ones.
    fs::remove_all(bundle / folder);
    mapfixture::WriteProduct(product, bundle);
}

/// The sizes of the stated product's tile with `last` as the size of a last subfile after one of 3.8 GiB, which
/// only blocks of 128 KiB can list. A product list of one record takes one such block, as any small file does.
dsk::PartitionParams_t LayOutStatedTile(std::uint32_t last)
{
    // Must list the same sizes as the product that the test installs later; the test compares the
    // two layouts before it relies on them.
    std::vector<std::uint64_t> sizes;
    for (const auto& [name, bytes] : mapfixture::WriteTile(mapfixture::AdjoiningProduct().tiles[0]).files)
        sizes.push_back(bytes.size());
    // 31130 blocks of 128 KiB are 4080271360 bytes. 4 GiB are 32768 such blocks, which leaves 1638
    // for the last subfile, the small files and the tables. The 100 bytes stand for the product
    // list.
    sizes.insert(sizes.end(), {std::uint64_t{31130} << 17, last, 100});
    return dsk::PartitionParams_t::ForFiles(sizes);
}

TEST_F(MapImage, TheEstimateHoldsBelowFourGibibytesAndAnOverflowWithoutRoomIsTold)
{
    // Only the free space of the image's volume is asked, and little is written: a volume of its own that may grow
    // to 8 GiB spares the test the disk's free space, where the system gives the process mounts of its own.
    const bool ownVolume = CanMountPrivately();
    constexpr std::uint64_t fourGiB = std::uint64_t{1} << 32;
    if (!ownVolume && win::GetFreeDiskSpaceOfPath(glo::FromUtf8(support::MakeFolder().string())) <= fourGiB)
        GTEST_FAIL() << "this test cannot run here: it needs mounts of its own or more than 4 GiB free on the disk of "
                        "the temporary folder";
    // The size of the last subfile that lays the tile out in exactly 4 GiB.
    std::uint32_t exact = 0;
    // Tries sizes one block of 128 KiB apart and stops at the first whose layout reaches the limit
    // exactly. It is searched and not written down because the tile's own subfiles and the tables
    // take blocks too.
    for (std::uint32_t last = 1 << 17; exact == 0 && last < 1u << 30; last += 1 << 17)
        if (LayOutStatedTile(last).GetSectors() == dsk::MaxImageSectors)
            exact = last;
    ASSERT_NE(exact, 0u);
    const std::wstring above4Gb =
        win::ResourceString_t{strings::MapSetAbove4Gb}.Format(win::VersionInfo_t::Get().GetProductName());

    const struct {
        std::uint32_t last;
        bool fits;
    } cases[] = {{exact, false}, {exact - (1 << 17), true}};
    // The two sizes lie one block apart on either side of the limit: the first is refused by the
    // estimate, the second passes it and fails only while the image is written.
    for (const auto& c : cases) {
        support::InFreshProcess([&] {
            WriteStatedProduct(StatedFamilyId,
                               {{"10000001", "10000001.BIG", 31130u << 17}, {"10000001", "10000001.END", c.last}});
            zgb::Database_t store = MakeStore({Tiles[0]}, StatedProductKey, L"Stated Roads");
            SizeList_t sizes;
            ListTileSubfileSizes(sizes, store, glo::FromUtf8((support::MakeFolder() / "list").string()), true, true);
            // Checks that the installed product is laid out as the search assumed; 256 sectors of
            // 512 bytes are the one block of 128 KiB between the cases.
            ASSERT_EQ(dsk::PartitionParams_t::ForFiles(sizes).GetSectors(),
                      c.fits ? dsk::MaxImageSectors - 256 : dsk::MaxImageSectors);

            if (c.fits)
                EXPECT_EQ(EstimateMapImageSize(store, true, false, true), 0xFFFE0000u) << "4 GiB less a block";
            else
                EXPECT_THROW(EstimateMapImageSize(store, true, false, true), dsk::ExceededMaxDiskSize_t);

            // An image of unstated room is as large as the largest geometry, 4 MiB short of 4 GiB: the set that
            // the estimate passes overflows it while written, and the user learns why all the same.
            Build_t build;
            if (ownVolume) {
                // Entered in the fresh process, so the volume belongs to it and not to the test
                // process.
                ASSERT_TRUE(support::EnterOwnMounts());
                const fs::path volume = support::MakeFolder() / "roomy";
                fs::create_directory(volume);
                ASSERT_TRUE(MountVolume(volume, std::size_t{8} << 30));
                build.image = volume / "map.img";
            }
            // With this much room free, a lack of disk space cannot be the reason for the failure
            // that follows.
            ASSERT_GT(win::GetFreeDiskSpaceOfPath(glo::FromUtf8(build.image.string())), fourGiB);
            EXPECT_THROW(build.Run(store), glo::ExitThread_t);
            EXPECT_EQ(build.messages.shown, std::vector<std::wstring>{above4Gb});
            // The letters tell the two failures apart: the same message comes before any phase in
            // one case and during the writing in the other.
            EXPECT_EQ(build.phases.seen, c.fits ? "ITM" : "");
        });
    }
}

TEST_F(MapImage, CopiesASubfileLargerThanWhatItMayHoldInPieces)
{
    support::InFreshProcess([] {
        // The description states the size; the content is then written over the file in pieces, so
        // the test itself never holds the 96 MiB.
        WriteStatedProduct(StatedFamilyId, {{"10000001", "10000001.BIG", BigSubfile}});
        const fs::path big = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} / "Stated.zmap" /
                             "Roads" / "10000001" / "10000001.BIG";
        {
            const std::string pattern = BigSubfilePattern();
            std::ofstream out{big, std::ios::binary};
            for (std::uint32_t written = 0; written < BigSubfile; written += static_cast<std::uint32_t>(pattern.size()))
                out << pattern;
        }
        // Read after the file is written, so that the memory used for the pattern is already part
        // of the peak and is not charged to the build.
        const std::uint64_t before = PeakMemory();
        zgb::Database_t store = MakeStore({Tiles[0]}, StatedProductKey, L"Stated Roads");
        Build_t build;
        build.Run(store);
        // The address sanitizer holds freed memory back for a while, so the peak tells nothing there.
        if (!support::UnderSanitizers)
            EXPECT_LT(PeakMemory() - before, BigSubfile / 4);

        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        // Compared inside EXPECT_TRUE, so that a difference does not print two texts of 96 MiB.
        // The whole subfile is read only now, after the memory was measured.
        EXPECT_TRUE(ReadSubfile(image, "10000001.BIG") == support::ReadFile(big));
        EXPECT_EQ(mpl::Map_t(StatedProductKey, image, std::to_string(Tiles[0])).GetMapId(), Tiles[0]);
    });
}

TEST_F(MapImage, RefusesASetLargerThanTheFreeSpaceOfTheComputersDisk)
{
    if (!CanMountPrivately())
        GTEST_FAIL() << "this test cannot run here: the system gives a process no mounts of its own";
    support::InFreshProcess([] {
        WriteStatedProduct(StatedFamilyId, {{"10000001", "10000001.BIG", 1 << 20}});
        ASSERT_TRUE(support::EnterOwnMounts());
        const fs::path volume = support::MakeFolder() / "small";
        fs::create_directory(volume);
        // 256 KiB is less than the 1 MiB subfile alone, so the set cannot fit on the volume.
        ASSERT_TRUE(MountVolume(volume, 256 << 10));
        zgb::Database_t store = MakeStore({Tiles[0]}, StatedProductKey, L"Stated Roads");

        Build_t build;
        build.image = volume / "map.img";
        const std::wstring image = glo::FromUtf8(build.image.string());
        // Makes sure that the refusal comes from the free space: the estimate really is above it.
        ASSERT_LT(win::GetFreeDiskSpaceOfPath(image), EstimateMapImageSize(store, true, false, true));
        EXPECT_THROW(build.Run(store), glo::ExitThread_t);
        // The message names the volume by its root, as every drive is named.
        const std::wstring root = glo::FromUtf8(volume.string()) + L"/";
        EXPECT_EQ(win::GetMountPoint(image), root);
        EXPECT_EQ(build.messages.shown,
                  std::vector<std::wstring>{win::ResourceString_t{strings::NoDiskSpace}.Format(root)});
        // The estimate is compared with the free space before the first phase, so no index is
        // built in vain and no image file appears.
        EXPECT_EQ(build.phases.seen, "");
        EXPECT_FALSE(fs::exists(build.image));
    });
}

TEST_F(MapImage, BuildsTheIndexesInTheSecondFolderWhenTheFirstCannotBeEmptied)
{
    if (!CanMountPrivately())
        GTEST_FAIL() << "this test cannot run here: the system gives a process no mounts of its own";
    support::InFreshProcess([] {
        ASSERT_TRUE(support::EnterOwnMounts());
        // A volume mounted inside the first folder holds it: the folder cannot be removed.
        const fs::path temporary{win::ToSystemPath(win::GetApplicationTempDirectory())};
        const fs::path held = temporary / "ZdxIndexBuilder" / "held";
        fs::create_directories(held);
        ASSERT_TRUE(MountVolume(held, 1 << 16));
        // A leftover in the second folder, to show that falling back to it empties it as well.
        support::WriteFile(temporary / "ZdxIndexBuilder2" / "left.MDR", "an earlier build's");

        zgb::Database_t store = MakeStore({Tiles[0]});
        const thr::CancelRequestedFunctor_t nobody;
        thr::Progress_t progress;
        // The returned object owns the files, so it is kept while their presence is checked.
        const OwnedFiles_t files = BuildIndexFiles(progress, nobody, CollectSelectedFamilies(store, nobody));
        std::vector<std::wstring> expected;
        for (const char* name : {"00000007.MDR", "00000007.SRT", "00000007.MD2"})
            expected.push_back(glo::FromUtf8((temporary / "ZdxIndexBuilder2" / name).string()));
        EXPECT_EQ(files.GetPaths(), expected);
        for (const std::wstring& path : files.GetPaths())
            EXPECT_TRUE(win::IsFile(path)) << glo::ToUtf8(path);
        EXPECT_FALSE(fs::exists(temporary / "ZdxIndexBuilder2" / "left.MDR")) << "the second folder is emptied too";
    });
}

TEST_F(MapImage, TakesTheTrafficTableOfEachFamilyTrimmedToItsMaps)
{
    support::InFreshProcess([] {
        zgb::Database_t store = MakeStore({Tiles[0]});
        // The third tile is chosen from the second family, so each family has one map of its own
        // and its table is trimmed to that one.
        store.InsertMap(zgb::Map_t{Tiles[2], L"Second tile", SecondProductKey, L"Second Roads", L"Roads"});
        const thr::CancelRequestedFunctor_t nobody;
        thr::Progress_t progress;
        // Called directly first to see the paths, one for each family in rising order; the full
        // build below then shows the tables inside an image.
        const OwnedFiles_t files = BuildTrafficFiles(progress, nobody, CollectSelectedFamilies(store, nobody));
        const fs::path temporary{win::ToSystemPath(win::GetApplicationTempDirectory())};
        EXPECT_EQ(files.GetPaths(), (std::vector<std::wstring>{glo::FromUtf8((temporary / "00000007.TRF").string()),
                                                               glo::FromUtf8((temporary / "00000008.TRF").string())}));

        Build_t build;
        build.Run(store);
        EXPECT_TRUE(build.messages.shown.empty());
        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        // Family 7 keeps P0 on its map and, under map 0, the point of the dropped map that P0 refers to; family 8
        // keeps P2 alone.
        const struct {
            const char* name;
            std::vector<std::uint32_t> maps;
            std::uint32_t locations;
        } tables[] = {{"00000007.TRF", {0, Tiles[0]}, 2}, {"00000008.TRF", {Tiles[2]}, 1}};
        // Family 8 has no map 0 in its list: P2 refers to no other point, so nothing of a dropped
        // map is kept.
        for (const auto& table : tables) {
            const trf::Source_t traffic{
                mpl::MakeMemorySource(std::make_shared<const std::string>(ReadSubfile(image, table.name)))};
            EXPECT_EQ(traffic.ReadMapIds(), table.maps) << table.name;
            EXPECT_EQ(traffic.ReadCountryRecord(0).locations.count, table.locations) << table.name;
        }
    });
}

TEST_F(MapImage, LeavesOutTheLastOfFiveSubfilesOfOneProductWithoutRouting)
{
    // Far more than the rest of the tile together, so the estimated size alone tells whether a
    // subfile of this size was counted.
    constexpr std::uint32_t Big = 10 << 20;
    constexpr std::uint16_t FiveSubfileFamily = 2; // product 0x00020001
    constexpr std::uint16_t OtherFamily = 3;
    // The tile's own three subfiles, then those the description adds, the big one last.
    const struct {
        std::uint16_t family;
        std::vector<std::string> extensions;
        bool keepRouting;
        bool includeElevation;
        bool bigCounted;
    } cases[] = {
        {FiveSubfileFamily, {"A", "BIG"}, false, true, false},
        {FiveSubfileFamily, {"A", "BIG"}, true, true, true},
        {FiveSubfileFamily, {"A", "B", "BIG"}, false, true, true},
        {FiveSubfileFamily, {"NOD", "A", "BIG"}, false, true, true},
        {OtherFamily, {"A", "BIG"}, false, true, true},
        {OtherFamily, {"DEM"}, false, false, false},
        {OtherFamily, {"dem"}, false, false, true},
        {OtherFamily, {"nod"}, false, true, true},
    };
    for (const auto& c : cases) {
        support::InFreshProcess([&] {
            std::vector<mapfixture::Product_t::StatedFile_t> stated;
            stated.reserve(c.extensions.size());
            for (const std::string& extension : c.extensions)
                stated.push_back(
                    {"10000001", "10000001." + extension, extension == "A" || extension == "B" ? 100 : Big});
            WriteStatedProduct(c.family, stated);
            const std::uint32_t key = std::uint32_t{c.family} << 16 | 1;
            zgb::Database_t store = MakeStore({Tiles[0]}, key, L"Stated Roads");
            // The last argument asks for routing to be left out, the opposite of the case's field,
            // hence the negation.
            const std::uint32_t size = EstimateMapsOnlySize(store, c.includeElevation, !c.keepRouting);
            EXPECT_EQ(size >= Big, c.bigCounted) << size;
        });
    }
}

/// The map image that an independent map compiler made of the small invented town for a unit (zmapsupp.img in
/// tests/maps/seldwyla), against the one made here of the same selection from the installed product.
TEST(SeldwylaImage, TheImageOfTheTownHoldsWhatTheOtherCompilersImageHolds)
{
    // Made outside the fresh process, so the town's product is installed before that process
    // starts and stays until it is done.
    const support::InstalledSeldwyla_t installed;
    support::InFreshProcess([] {
        // The high half 0x18B4 is 6324, which gives the family files their name 00006324.
        constexpr std::uint32_t SeldwylaProduct = 0x18B40001;
        constexpr std::uint32_t SeldwylaTile = 63240001;
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        store.InsertMap(
            zgb::Map_t{SeldwylaTile, L"Seldwyla test map", SeldwylaProduct, L"Seldwyla Series", L"Seldwyla"});
        store.SetVol({L"Our map set", false});
        Build_t build;
        // Routing is kept because the other image holds the tile's .NOD subfile.
        build.Run(store, {}, true);
        EXPECT_TRUE(build.messages.shown.empty());

        const mpl::MapsDatabase_t ours = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        const mpl::MapsDatabase_t theirs = mpl::OpenImageDatabase(
            glo::FromUtf8((support::SourceFolder() / "tests/maps/seldwyla/zmapsupp.img").string()));
        // Ours adds the secondary index beside the search index.
        std::vector<std::string> expected = theirs.GetSubfileNames();
        expected.push_back("00006324.MD2");
        // The added name goes to the end and has to be sorted in, as the image lists its names in
        // order.
        std::ranges::sort(expected);
        EXPECT_EQ(ours.GetSubfileNames(), expected);
        for (const char* name : {"63240001.RGN", "63240001.TRE", "63240001.LBL", "63240001.NET", "63240001.NOD",
                                 "63240001.DEM", "00006324.SRT"})
            EXPECT_EQ(ReadSubfile(ours, name), ReadSubfile(theirs, name)) << name;

        // The tile, the map set and the family are told alike; ours also says that the product is complete.
        const auto byType = [](const std::string& bytes) {
            // Grouped by type, so the two product lists may order their types differently and
            // still compare equal.
            std::map<char, std::vector<std::string>> records;
            for (const auto& [type, payload] : ReadRecords(bytes))
                records[type].push_back(payload);
            return records;
        };
        auto our = byType(ReadSubfile(ours, "OSTRELPK.OPK"));
        auto their = byType(ReadSubfile(theirs, "OSTRELPK.OPK"));
        // P is left out of this loop because the two lists differ there in the completeness mark,
        // which is checked by itself below.
        for (const char type : {'L', 'V', 'F'})
            EXPECT_EQ(our[type], their[type]) << type;
        ASSERT_EQ(our['P'].size(), 1u);
        EXPECT_EQ(U32(our['P'][0], 6), 1u);

        // The trimmed search index names the same cities, streets and points under the same map.
        const auto entriesIn = [](const mpl::MapsDatabase_t& image) {
            // The indexes are compared by the entries read from them and not by their bytes, as
            // two programs may lay out the same content differently.
            mdr::trimming::Index_t index{ReadSubfile(image, "00006324.MDR")};
            return mdr::trimming::EntriesOf(*index.directory);
        };
        EXPECT_EQ(entriesIn(ours), entriesIn(theirs));
    });
}

TEST(SeldwylaImage, CopiesASubfileOfATileImageLargerThanWhatItMayHoldInPieces)
{
    const support::InstalledSeldwyla_t installed;
    support::InFreshProcess([&] {
        // The tile's image written anew with its subfiles and one more of 96 MiB, written in pieces.
        const std::wstring tile = glo::FromUtf8((installed.GetFolder() / "63240001.img").string());
        // The subfiles are held in memory because the image they come from is removed next; the
        // block around the reading closes that image first.
        std::vector<std::pair<std::string, std::string>> subfiles;
        {
            const mpl::MapsDatabase_t original = mpl::OpenImageDatabase(tile);
            for (const std::string& name : original.GetSubfileNames())
                subfiles.emplace_back(name, ReadSubfile(original, name));
        }
        fs::remove(win::ToSystemPath(tile));
        {
            // The layout is worked out from the sizes of the old subfiles and the big one
            // together, so the partition has room for both.
            std::vector<std::uint64_t> sizes{BigSubfile};
            for (const auto& [name, bytes] : subfiles)
                sizes.push_back(bytes.size());
            const dsk::PartitionParams_t layout = dsk::PartitionParams_t::ForFiles(sizes);
            const auto medium = glo::SmartPtr_t<dsk::Media_t>{
                glo::MakeSmart<mpl::FileMedia_t>(tile, mpl::FileMedia_t::ReadWrite, std::wstring_view{}, nullptr)};
            const auto disk = glo::MakeSmart<dsk::Disk_t>(medium, 32, dsk::MakeGeometry(0xFFFFFFFF));
            dsk::Partition_t& partition =
                disk->CreatePartition(L"Seldwyla", {layout.blockCount, layout.blockShift}, true);
            partition.Format(layout.rootBlocks);
            const dsk::Directory_t root = partition.GetRootDirectory();
            for (const auto& [name, bytes] : subfiles) {
                // Closed at the end of each turn, before the next file is opened in the same
                // directory.
                dsk::File_t file{glo::FromUtf8(name), root, dsk::File_t::Mode_t::Write};
                file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            }
            dsk::File_t big{L"63240001.BIG", root, dsk::File_t::Mode_t::Write};
            const std::string pattern = BigSubfilePattern();
            for (std::uint32_t written = 0; written < BigSubfile; written += static_cast<std::uint32_t>(pattern.size()))
                big.Write(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
            // The file would otherwise stay open until the end of the block, after the flush;
            // closing it here lets the flush write out its last state.
            big.Close();
            disk->Flush();
        }

        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        store.InsertMap(zgb::Map_t{63240001, L"Seldwyla test map", 0x18B40001, L"Seldwyla Series", L"Seldwyla"});
        // Taken once the tile's image is finished, so that only what the build itself needs is
        // counted.
        const std::uint64_t before = PeakMemory();
        Build_t build;
        // The product's description knows nothing of the added subfile: the image takes all the room it has.
        CreateMapImage(build.messages, build.progress, build.cancel, build.phases, glo::FromUtf8(build.image.string()),
                       store, L"Unit", {}, true, true, false, true);
        EXPECT_TRUE(build.messages.shown.empty());
        if (!support::UnderSanitizers)
            EXPECT_LT(PeakMemory() - before, BigSubfile / 4);

        const mpl::MapsDatabase_t image = mpl::OpenImageDatabase(glo::FromUtf8(build.image.string()));
        // Reading the subfile whole takes 96 MiB, so it has to come after the memory check.
        const std::string copied = ReadSubfile(image, "63240001.BIG");
        ASSERT_EQ(copied.size(), BigSubfile);
        const std::string pattern = BigSubfilePattern();
        // Compared one pattern at a time, so a failure names the offset of the first wrong piece
        // and does not print the content.
        for (std::size_t at = 0; at < copied.size(); at += pattern.size())
            ASSERT_EQ(copied.compare(at, pattern.size(), pattern), 0) << at;
        // The tile's own subfiles must come through unchanged beside the big one.
        for (const auto& [name, bytes] : subfiles)
            EXPECT_EQ(ReadSubfile(image, name), bytes) << name;
    });
}

} // namespace
} // namespace mic
