#include "mic/impl/ProductList.h"

#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/File.h"
#include "glo/Exception.h"
#include "glo/bin/fstream.h"
#include "glo/bin/record.h"
#include "glo/win/CodePage.h"
#include "glo/win/Path.h"
#include "mic/impl/Families.h"
#include "mpl_access/FamilyMapIndex.h"
#include "tdb/ProductDir.h"
#include "zgb/Database.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace mic {

namespace {

constexpr char TileRecord = 'L';
constexpr char ProductRecord = 'P';
constexpr char MapSetRecord = 'V';
constexpr char FamilyRecord = 'F';

constexpr std::wstring_view ContainerExtension = L".GMP";
constexpr std::wstring_view TreeExtension = L".TRE";

class ProductListFile_t {
public:
    explicit ProductListFile_t(const std::wstring& path) : stream_(path)
    {
        if (!stream_.IsOpen() || !stream_)
            throw glo::Exception_t{L"Cannot create the map set file " + path};
    }

    // A write or a close that fails is told as a failure too, not only an open: a product list cut short on a full
    // disk would otherwise be imported into the image as if whole, and the unit would miss the tiles after the cut.
    void Write(const bin::oldrecord_t& record)
    {
        bin::WriteOldRecord(stream_, record);
        if (!stream_)
            throw glo::Exception_t{L"Cannot write the map set file"};
    }

    void Close()
    {
        if (!stream_.Close())
            throw glo::Exception_t{L"Cannot write the map set file"};
    }

private:
    bin::ofstream stream_;
};

template <class Ids>
void WriteTileRecord(ProductListFile_t& file, const zgb::Map_t& tile, glo::CodePage_t codePage, const Ids& mapIds)
{
    bin::oldrecord_t record{TileRecord};
    record.SetCodePage(codePage);
    record << tile.GetProductNumber() << tile.GetMapNumber();
    record << std::wstring_view{tile.GetFirstText()} << std::wstring_view{tile.GetName().GetText()}
           << std::wstring_view{tile.GetSecondText()};
    for (const auto mapId : mapIds)
        record << static_cast<std::uint32_t>(mapId);
    record << std::uint32_t{0};
    file.Write(record);
}

void WriteProductRecord(ProductListFile_t& file, std::uint32_t productKey, std::uint16_t value, std::uint32_t complete)
{
    bin::oldrecord_t record{ProductRecord};
    record << productKey << value << complete;
    file.Write(record);
}

void WriteMapSetAndFamilies(ProductListFile_t& file, const zgb::Database_t& store, const ProductTable_t& products)
{
    // The store keeps one map-set name, so the file has one 'V' record; its flag byte is whether the name is made
    // from the maps' names.
    bin::oldrecord_t mapSet{MapSetRecord};
    mapSet.SetCodePage(win::GetUserAnsiCodePage());
    mapSet << std::wstring_view{store.GetVol().name} << static_cast<std::uint8_t>(store.GetVol().automatic ? 1 : 0);
    file.Write(mapSet);
    for (const auto& [productKey, product] : products) {
        bin::oldrecord_t family{FamilyRecord};
        family.SetCodePage(product.codePage);
        family << productKey << std::wstring_view{product.familyName};
        file.Write(family);
    }
}

bool HasIndexFile(std::uint16_t familyId)
{
    std::error_code error;
    return std::filesystem::is_regular_file(win::ToSystemPath(mpl::GetFamilyMapIndexPath(familyId)), error);
}

} // namespace

bool IsProductComplete(std::uint32_t productKey, const std::set<std::uint32_t>& mapIds)
{
    const std::uint16_t familyId = FamilyOf(productKey);
    const std::shared_ptr<const mpl::FamilyMapIndex_t> index = mpl::GetFamilyMapIndex(familyId);
    // The loaded index is empty both for a family without an index file and for a file without entries; only the
    // first leaves the product incomplete, so the file itself tells them apart. Family 0 never has an index (the
    // loader gives it an empty one without looking), and its file's path cannot be asked for.
    if (index->empty())
        return familyId != 0 && HasIndexFile(familyId);
    // Each listed map in turn must be the product's next, whichever product the index gives it.
    auto next = mapIds.begin();
    for (const mpl::FamilyMapEntry_t& entry : *index) {
        if (entry.tileId == 0)
            continue;
        if (next == mapIds.end() || *next != entry.mapId)
            return false;
        ++next;
    }
    return true;
}

void WriteProductList(const std::wstring& path, const dsk::Directory_t& root, const TileRecords_t& tiles,
                      const ProductTable_t& products, ProductMaps_t& productMaps, const zgb::Database_t& store)
{
    ProductListFile_t file{path};
    for (auto entry = root.begin(); entry != root.end(); ++entry) {
        const std::wstring& name = entry->GetName();
        if (name.find(ContainerExtension) == name.npos && name.find(TreeExtension) == name.npos)
            continue;
        const auto tile = tiles.find(name);
        if (tile == tiles.end())
            continue;
        const zgb::Map_t& map = tile->second;
        const auto product = products.find(map.GetProductNumber());
        glo::Assert(product != products.end());
        WriteTileRecord(file, map, product->second.codePage, map.subNumbers);
        productMaps[map.GetProductNumber()].insert(map.subNumbers.begin(), map.subNumbers.end());
    }
    const tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
    for (const auto& [productKey, mapIds] : productMaps) {
        const std::uint16_t value = directory.GetProduct(productKey).GetProductCode().GetOr(0);
        WriteProductRecord(file, productKey, value, IsProductComplete(productKey, mapIds) ? 1 : 0);
    }
    WriteMapSetAndFamilies(file, store, products);
    file.Close();
}

void WriteProductListEstimate(const zgb::Database_t& store, const std::wstring& path)
{
    const tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
    ProductTable_t products;
    for (const zgb::Map_t& map : store.GetMaps()) {
        const tdb::Product_t& product = directory.GetProduct(map.GetProductNumber());
        products.try_emplace(map.GetProductNumber(), ProductText_t{product.GetCodePage(), product.GetFamilyName()});
    }
    ProductListFile_t file{path};
    for (const zgb::Map_t& map : store.GetMaps()) {
        const glo::CodePage_t codePage = products.at(map.GetProductNumber()).codePage;
        if (map.subNumbers.empty())
            WriteTileRecord(file, map, codePage, std::vector<std::uint32_t>{0});
        else
            WriteTileRecord(file, map, codePage, map.subNumbers);
    }
    for (const auto& [productKey, product] : products)
        WriteProductRecord(file, productKey, 0, 0);
    WriteMapSetAndFamilies(file, store, products);
    file.Close();
}

} // namespace mic
