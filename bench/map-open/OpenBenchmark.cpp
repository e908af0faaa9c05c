#include "glo/Assert.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "mdb/testing/Product.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapFactory.h"
#include "tdb/ProductDir.h"

#include <filesystem>

namespace {

constexpr std::uint16_t LargeFamily = 401;
constexpr std::uint16_t SmallFamily = 402;

void Install(std::uint16_t family, int side)
{
    auto product = mapfixture::GridProduct(side, side);
    product.familyId = family;
    product.folderName = "Grid" + std::to_string(family) + ".zmap";
    mapfixture::WriteProduct(product, std::filesystem::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))});
}

/// Opens the product, and the map at a position near its south-west corner, and finds the nearest point there.
void OpenAndSearch(std::uint16_t family)
{
    auto factory = mpl::MapFactory_t::GetThreadState();
    factory.SetProduct(std::uint32_t{family} << 16 | 1);
    const geo::Position_t position{mapfixture::ToSemicircles(0.3), mapfixture::ToSemicircles(0.3)};
    factory.LoadProduct(position, 24);
    auto& map = factory.OpenMap();
    map.SetSearchCircle({position.GetLatitude(), position.GetLongitude()}, 20000);
    std::vector<mpl::Nearest_t> nearest(1);
    glo::Assert(map.FindNearestPoints({position.GetLatitude(), position.GetLongitude()}, nearest));
    bench::Keep(nearest[0].distance);
    factory.SetProduct({});
}

bench::Result_t CompareWithFourTiles()
{
    Install(LargeFamily, 20);
    Install(SmallFamily, 2);
    const auto& directory = tdb::ProductDir_t::Instance();
    glo::Assert(directory.GetProduct(std::uint32_t{LargeFamily} << 16 | 1).GetRegions().size() == 400);
    return bench::CompareTimes([] { OpenAndSearch(LargeFamily); }, [] { OpenAndSearch(SmallFamily); });
}

const bench::Benchmark_t open{"map-open", 2, CompareWithFourTiles};

} // namespace
