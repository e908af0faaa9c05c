/*
 * Times building a complete map image against copying the same tiles' subfiles into an image with
 * nothing else, so the ratio shows what the rest of the build costs. The set-up writes a product
 * to the maps folder and puts a selection of its tiles in a database, once and outside the times.
 * Both sides then work from that selection, and each starts by deleting its own output, because
 * they run several times on the same two paths.
 */
#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/Product.h"
#include "mic/MapImage.h"
#include "mic/testing/TrfSpec.h"
#include "mpl_access/FileMedia.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zgb/Database.h"

#include <filesystem>
#include <fmt/format.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t FamilyId = 41;
// The family in the upper 16 bits and 1 in the lower: 41 * 65536 + 1 = 2686977. The selection and
// the product lookup share this key, so it has to match the product that Install writes.
constexpr std::uint32_t ProductKey = std::uint32_t{FamilyId} << 16 | 1;
constexpr int Side = 20;
constexpr int SelectedTiles = 40;

/// A grid of 400 tiles whose family has a search index with a city, a street and a point on each map, and a
/// traffic table with a point on each.
void Install()
{
    mapfixture::Product_t product = mapfixture::GridProduct(Side, Side);
    product.familyId = FamilyId;
    product.drawStyles = "draw styles";
    mapfixture::Mdr_t index;
    trf::fixture::TableSpec_t traffic;
    // The lists grow in step with the tiles: the index entries for tile i carry i + 1, while the
    // traffic point carries i itself.
    for (std::uint32_t i = 0; i < product.tiles.size(); ++i) {
        const std::uint32_t mapId = product.tiles[i].mapId;
        // Padding to three digits keeps the names in tile order when sorted as text, up to PLACE
        // 399.
        const std::string name = fmt::format("PLACE {:03}", i);
        index.mapIds.push_back(mapId);
        index.cities.push_back({i + 1, 1, 0, name});
        index.streets.push_back({i + 1, 0, name + " ROAD"});
        index.points.push_back({i + 1, 1, 1, 0x2A, 0, name + " INN"});
        traffic.mapIds.push_back(mapId);
        traffic.points.push_back({static_cast<std::uint16_t>(i), {i}, {}, {}, {}, name});
    }
    product.familyFiles = {{"IDX", "GRID.MDR", mapfixture::WriteMdr(index).bytes}, {"TRF", "GRID.TRF", traffic.Pack()}};
    mapfixture::WriteProduct(product, fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))});
}

/// Every tenth tile.
zgb::Database_t MakeSelection()
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    for (int i = 0; i < SelectedTiles; ++i) {
        // 400 / 40 steps by 10, so the tiles are 20000000, 20000010 and on to 20000390.
        // CopySubfiles opens them by these numbers, so the installed grid must contain them.
        const auto tile = static_cast<std::uint32_t>(20000000 + i * (Side * Side / SelectedTiles));
        store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Grid", L"Grid"});
    }
    return store;
}

struct Quiet_t : tui::MessageBoxIntf_t {
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override
    {
        // No question to the user is expected during the build, so a message box counts as a
        // failure here.
        glo::Assert(false);
        return win::Answer_t::Ok;
    }
};

struct NoPhases_t : mic::MapImagePhaseChangeIntf_t {
    void OnIndexPhase() override {}
    void OnTrafficPhase() override {}
    void OnWritePhase() override {}
};

void BuildImage(zgb::Database_t& store, const std::wstring& path)
{
    win::DeleteFile(path);
    Quiet_t messages;
    NoPhases_t phases;
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t cancel;
    mic::CreateMapImage(messages, progress, cancel, phases, path, store, L"Card", {}, true, false, false, true);
}

/// The tiles' subfiles alone into an image of the same kind.
void CopySubfiles(const zgb::Database_t& store, const std::wstring& path)
{
    win::DeleteFile(path);
    const thr::CancelRequestedFunctor_t cancel;
    const tdb::Product_t& product = tdb::ProductDir_t::Instance().GetProduct(ProductKey);
    // The tiles stay open from here to the copying: the partition's layout needs the sizes of all
    // subfiles before the first can be written.
    std::vector<mpl::MapsDatabase_t> tiles;
    std::vector<std::uint64_t> sizes;
    for (const zgb::Map_t& map : store.GetMaps()) {
        tiles.push_back(mpl::OpenTileDatabase(product, std::to_string(map.GetMapNumber()), L"", nullptr, cancel));
        for (const std::string& name : tiles.back().GetSubfileNames())
            sizes.push_back(win::GetFileSize(mpl::GetTilePath(product, std::to_string(map.GetMapNumber())) + L"/" +
                                             glo::ToWide(name, glo::DefaultCodePage)));
    }
    const auto medium = glo::SmartPtr_t<dsk::Media_t>{
        glo::MakeSmart<mpl::FileMedia_t>(path, mpl::FileMedia_t::ReadWrite, std::wstring_view{}, &cancel)};
    const auto image = glo::MakeSmart<dsk::Disk_t>(medium, 32, dsk::MakeGeometry(0xFFFFFFFF));
    const dsk::PartitionParams_t layout = dsk::PartitionParams_t::ForFiles(sizes);
    dsk::Partition_t& partition = image->CreatePartition(L"Maps", {layout.blockCount, layout.blockShift}, true);
    partition.Format(layout.rootBlocks);
    const dsk::Directory_t root = partition.GetRootDirectory();
    for (const mpl::MapsDatabase_t& tile : tiles) {
        for (const std::string& name : tile.GetSubfileNames())
            tile.CopySubfile(name, root);
    }
    // Flushed within the timed work, so the floor includes writing the image out.
    image->Flush();
}

bench::Result_t CompareWithTheSubfilesAlone()
{
    // Comes before the rest, as both sides need the product in place.
    Install();
    zgb::Database_t store = MakeSelection();
    const std::wstring folder = win::GetApplicationTempDirectory();
    return bench::CompareTimes([&] { BuildImage(store, folder + L"built.img"); },
                               [&] { CopySubfiles(store, folder + L"copied.img"); });
}

const bench::Benchmark_t imageBuild{"image-build", 1.5, CompareWithTheSubfilesAlone};

} // namespace
