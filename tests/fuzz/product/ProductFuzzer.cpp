#include "geo/Box.h"
#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "tdb/InstalledProduct.h"
#include "tdb/Product.h"
#include "tdb/info/ProductInfoFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// The descriptions of installed map products. The first byte of the input chooses what the rest is: the binary
// description file of a product, the header of a product in a memory card's cache, or the information file of a
// product folder in its newer or older version, which names the products of a family.

namespace {

namespace fs = std::filesystem;

void UseProduct(const tdb::Product_t& product)
{
    const geo::Box_t openMap{{100000000, 200000000}, {-100000000, -200000000}};
    product.GetBounds(openMap);
    product.GetReferenceLatitude(openMap);
    product.GetProjectionAngleSetting();
    const tdb::ScreenRect_t logo{0, 0, 640, 480};
    product.ExceedsDisplaySize(logo);
    product.FitToLogoSize(logo);
    const tdb::RegionDir_t& regions = product.GetRegions();
    regions.GetLeafBounds();
    regions.GetTotalSize();
    for (const auto& [id, region] : regions)
        regions.GetRegion(id);
}

void ReadInfoFile(std::string_view bytes, const char* name)
{
    static const fs::path folder = support::SandboxFolder() / "products" / "Family.zmap";
    fs::remove_all(folder);
    support::WriteFile(folder / name, bytes);
    const tdb::ProductInfoFile_t info{glo::FromUtf8(folder.string())};
    tdb::FamilyMap_t families;
    tdb::ProductMap_t products;
    info.AddToMaps(families, products);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes = support::AsText(data + 1, size - 1);
    support::Refusing([&] {
        bin::imemstream stream{bytes.data(), bytes.size()};
        tdb::InstalledProduct_t installed;
        installed.directory = L"/products/Family/";
        installed.tdbPath = L"/products/Family/Family.tdb";
        tdb::Product_t product{installed};
        switch (data[0] % 4) {
        case 0:
            product.ReadDescriptionFile(stream);
            UseProduct(product);
            break;
        case 1:
            product.ReadHeader(stream, L"/products/Base.img");
            UseProduct(product);
            break;
        case 2:
            ReadInfoFile(bytes, "info_v2.xml");
            break;
        default:
            ReadInfoFile(bytes, "info.xml");
            break;
        }
    });
    return 0;
}
