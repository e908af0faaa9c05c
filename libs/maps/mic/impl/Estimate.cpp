#include "mic/impl/Estimate.h"

#include "dsk/Errors.h"
#include "dsk/Sizing.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/SmartTempFile.h"
#include "mic/JcvFiles.h"
#include "mic/impl/Builders.h"
#include "mic/impl/ProductList.h"
#include "mic/impl/Rethrow.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"
#include "mic/trf/Assert.h"
#include "mic/trf/Source.h"
#include "mic/trf/Trimmer.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "tdb/Region.h"
#include "thr/CancelRequested.h"
#include "zgb/Database.h"

#include <algorithm>

namespace mic {

namespace {

/// A product whose tiles of five subfiles, without routing, carry one that images leave out.
constexpr std::uint32_t FiveSubfileProduct = 0x00020001;
constexpr std::size_t FiveSubfiles = 5;

constexpr std::uint64_t LargestImage = std::uint64_t{1} << 32;

std::uint32_t LayOut(const SizeList_t& sizes)
{
    const dsk::PartitionParams_t layout = dsk::PartitionParams_t::ForFiles(sizes);
    const std::uint64_t bytes = layout.GetSectors() * dsk::SectorSize;
    // 4 GiB itself does not fit the 32-bit size.
    if (bytes >= LargestImage)
        throw dsk::ExceededMaxDiskSize_t{};
    return static_cast<std::uint32_t>(bytes);
}

std::uint32_t EstimateWithScratch(SizeList_t& sizes, const zgb::Database_t& store, bool includeElevation,
                                  bool excludeRouting)
{
    const win::SmartTempFile_t scratch{L"doc"};
    ListTileSubfileSizes(sizes, store, scratch.GetPath(), includeElevation, excludeRouting);
    return LayOut(sizes);
}

} // namespace

std::wstring AsciiUpper(std::wstring_view text)
{
    std::wstring upper{text};
    for (wchar_t& character : upper) {
        if (character >= L'a' && character <= L'z')
            character = static_cast<wchar_t>(character - L'a' + L'A');
    }
    return upper;
}

bool IsRoutingSubfile(std::wstring_view name)
{
    return name.find(L".NOD") != std::wstring_view::npos;
}

bool IsElevationSubfile(std::wstring_view name)
{
    return name.find(L".DEM") != std::wstring_view::npos;
}

std::uint32_t EstimateMapImageSize(const zgb::Database_t& store, bool includeElevation, bool includeJunctionViews,
                                   bool excludeRouting)
{
    const thr::CancelRequestedFunctor_t nobody;
    return EstimateMapImageSize(store, CollectSelectedFamilies(store, nobody), includeElevation, includeJunctionViews,
                                excludeRouting);
}

std::uint32_t EstimateMapImageSize(const zgb::Database_t& store, const SelectedFamilies_t& families,
                                   bool includeElevation, bool includeJunctionViews, bool excludeRouting)
{
    SizeList_t sizes;
    EstimateIndexAndTrafficSizes(sizes, families);
    if (includeJunctionViews)
        AddJcvFileSizes(sizes, store);
    return EstimateWithScratch(sizes, store, includeElevation, excludeRouting);
}

std::uint32_t EstimateMapsOnlySize(const zgb::Database_t& store, bool includeElevation, bool excludeRouting)
{
    SizeList_t sizes;
    return EstimateWithScratch(sizes, store, includeElevation, excludeRouting);
}

void EstimateIndexAndTrafficSizes(SizeList_t& sizes, const SelectedFamilies_t& families)
{
    const thr::CancelRequestedFunctor_t nobody;
    for (const auto& [familyId, mapIds] : families) {
        const tdb::Family_t& family = GetInstalledFamily(familyId);
        if (family.HasSearchIndex()) {
            const mpl::MapsDatabase_t database = mpl::OpenFamilyDatabase(family, nobody);
            const auto [index, sorted] = GetFamilyIndexName(database);
            // The directory is made as the index builder makes it, with the family's sort table when it has one, so
            // that the estimate weighs the index that the builder will write.
            mpl::MapDirectory_t directory{familyId, database, index, sorted ? index : std::string{}};
            try {
                sizes.push_back(mdr::trimmer_t{directory}.EstimateSize(mapIds));
            } catch (const mdr::Exception_t& failure) {
                RethrowAsGeneral(failure);
            }
        }
        if (family.trf) {
            try {
                const trf::Source_t source{mpl::OpenFileSource(*family.trf)};
                sizes.push_back(trf::Trimmer_t{source}.EstimateSize(mapIds));
            } catch (const trf::Assert_t& failure) {
                RethrowAsGeneral(failure);
            }
        }
    }
}

void AddJcvFileSizes(SizeList_t& sizes, const zgb::Database_t& store)
{
    // Sizes stay 64-bit up to the layout: a file of 4 GiB or more is then told to the user as a set too large for
    // an image, rather than failing the estimate as a number out of range.
    glo::PointerVector_t<fil::File_t> files;
    CopyJcvFiles(store, files);
    for (const auto& file : files)
        sizes.push_back(file->GetSize());
}

void AddHostFileSizes(SizeList_t& sizes, const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths)
        sizes.push_back(fil::File_t{path}.GetSize());
}

void ListTileSubfileSizes(SizeList_t& sizes, const zgb::Database_t& store, const std::wstring& scratchPath,
                          bool includeElevation, bool excludeRouting)
{
    WriteProductListEstimate(store, scratchPath);
    // A product list that is not there when it is measured fails the open as a missing file that names its path,
    // rather than as a bare assertion; the writer above has thrown already when it could not create it.
    const std::uint32_t productListSize = fil::CheckedSize(fil::File_t{scratchPath}.GetSize(), scratchPath);

    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    for (const zgb::Map_t& map : store.GetMaps()) {
        const tdb::Product_t& product = products.GetProduct(map.GetProductNumber());
        const auto* tile = dynamic_cast<const tdb::LeafRegion_t*>(&product.GetRegions().GetRegion(map.GetMapNumber()));
        glo::Assert(tile != nullptr);
        const bool skipRouting = excludeRouting || product.KeepsRoutingOut();
        bool hasRouting = false;
        std::size_t counted = 0;
        for (const tdb::TileFile_t& file : tile->GetFiles()) {
            if (skipRouting && IsRoutingSubfile(file.name)) {
                hasRouting = true;
                continue;
            }
            if (!includeElevation && IsElevationSubfile(file.name))
                continue;
            sizes.push_back(file.size);
            ++counted;
        }
        if (skipRouting && tile->GetProductId() == FiveSubfileProduct && !hasRouting && counted == FiveSubfiles &&
            !sizes.empty())
            sizes.pop_back();
    }
    sizes.push_back(productListSize);

    const thr::CancelRequestedFunctor_t nobody;
    for (const std::uint16_t familyId : GetSelectedFamilyIds(store, nobody)) {
        const tdb::Family_t& family = GetInstalledFamily(familyId);
        if (!family.typ)
            continue;
        try {
            sizes.push_back(fil::File_t{*family.typ}.GetSize());
        } catch (const fil::FileError_t&) {
            // A family's draw styles that cannot be read are not counted; the writer names the file.
        }
    }
}

} // namespace mic
