/*
 * Sets up the maps that a test sends and reads back what arrived. The product on disk and the maps
 * in the store use the same tile numbers, so a send can find the files of what is selected;
 * afterwards the image is rebuilt from the simulated unit's packets.
 */
#include "zdx/testing/MapProduct.h"

#include "glo/Encoding.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Srt.h"
#include "mpl_access/MapsDatabase.h"
#include "simunit/Unit.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace zdx::testing {

void InstallFixtureProduct(FixtureOptions_t options)
{
    const std::filesystem::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    mapfixture::Product_t product = mapfixture::AdjoiningProduct();
    product.familyId = 7;
    // Leaves the two tiles that the index names below.
    product.tiles.pop_back();
    mapfixture::Mdr_t index;
    index.mapIds = {FixtureTiles[0], FixtureTiles[1]};
    product.familyFiles = {{"IDX", "FIXTURE.MDR", mapfixture::WriteMdr(index).bytes}};
    if (options.junctionViews)
        product.familyFiles.push_back({"LaneAssist", "FIXTURE.JCV", "junction views"});
    const auto written = mapfixture::WriteProduct(product, bundle);
    mapfixture::Srt_t sort;
    sort.first = {mapfixture::SrtDescription_t{}};
    support::WriteFile(written.folder / "FIXTURE.SRT", mapfixture::WriteSrt(sort));
}

void InsertFixtureMaps(zgb::Database_t& store)
{
    for (const std::uint32_t tile : FixtureTiles)
        store.InsertMap(
            zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), FixtureProductKey, L"Fixture Roads", L"Roads"});
}

std::vector<std::string> ListUploadedSubfiles(const simunit::Unit_t& unit)
{
    constexpr std::uint16_t RegionData = 36;
    constexpr std::size_t OffsetBytes = 4;
    std::string image;
    for (const simunit::Record_t& packet : unit.GetPackets()) {
        // A packet too short for its offset is skipped, which also keeps the subtraction below
        // from wrapping.
        if (packet.id != RegionData || packet.data.size() < OffsetBytes)
            continue;
        // The offset has its lowest byte first: 0, 2, 0, 0 is 512. The cast keeps a high fourth
        // byte out of the sign of an int.
        const std::size_t at = packet.data[0] | packet.data[1] << 8 | packet.data[2] << 16 |
                               static_cast<std::size_t>(packet.data[3]) << 24;
        const std::size_t count = packet.data.size() - OffsetBytes;
        // Grows only, so packets may come in any order; gaps are filled with zeros.
        if (image.size() < at + count)
            image.resize(at + count);
        std::copy(packet.data.begin() + OffsetBytes, packet.data.end(), image.begin() + static_cast<long>(at));
    }
    const std::filesystem::path path = support::MakeFolder() / "region.img";
    // The temporary stream closes with this statement, so the file is complete before it is
    // opened.
    std::ofstream{path, std::ios::binary} << image;
    return mpl::OpenImageDatabase(glo::FromUtf8(path.string())).GetSubfileNames();
}

} // namespace zdx::testing
