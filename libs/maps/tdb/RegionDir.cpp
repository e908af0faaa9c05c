#include "tdb/RegionDir.h"

#include "glo/bin/record.h"
#include "tdb/ProductDir.h"

namespace tdb {

namespace {

constexpr char LeafRecord = 'L';
constexpr char CompositeRecord = 'B';

/// A region that one product lost in an update and that only its patch brings back.
constexpr std::uint32_t PatchedProductId = 6;
constexpr std::uint32_t PatchedRegionId = 5622024;

bool IsRegionRecord(int type)
{
    return type == LeafRecord || type == CompositeRecord;
}

} // namespace

RegionDir_t::NeedCairnmoorPatch_t::NeedCairnmoorPatch_t(std::source_location where)
    : RegionNotFound_t(L"Please install the Cairnmoor patch available on the Velmor website.", where)
{
}

RegionDir_t::~RegionDir_t() = default;

void RegionDir_t::Read(bin::istream& stream)
{
    loaded_ = true;
    while (IsRegionRecord(stream.Peek())) {
        const std::int64_t offset = stream.TellG();
        bin::oldrecord_t record;
        if (!bin::ReadOldRecord(stream, record))
            break;
        std::unique_ptr<Region_t> region;
        if (record.GetType() == CompositeRecord)
            region = std::make_unique<CompositeRegion_t>(productId_);
        else
            region = std::make_unique<LeafRegion_t>(productId_);
        region->Read(record);
        // These failures carry a message where a bare failure would do: the place of the raise names only the
        // check, and the message adds the product, the region and the offset, so that a log of a damaged
        // description file leads to the record. No caller tells them apart by their text.
        if (!record)
            throw glo::Exception_t{L"The region record at offset " + std::to_wstring(offset) + L" of product " +
                                   std::to_wstring(productId_) + L" ends inside its fields"};
        const std::uint32_t id = region->GetRegionId();
        if (owned_.contains(id))
            throw glo::Exception_t{L"Region " + std::to_wstring(id) + L" of product " + std::to_wstring(productId_) +
                                   L" is listed again at offset " + std::to_wstring(offset)};
        Region_t& added = *region;
        // The parent is looked for before the region is listed, so that a region naming itself as its parent is
        // refused like one naming a parent not yet read, rather than holding itself among its children.
        if (added.GetParentId() != 0) {
            const auto parent = regions_.find(added.GetParentId());
            if (parent == regions_.end())
                throw glo::Exception_t{L"Region " + std::to_wstring(id) + L" of product " +
                                       std::to_wstring(productId_) + L" names parent " +
                                       std::to_wstring(added.GetParentId()) + L", which no record before it lists"};
            parent->second->AddChild(added);
        }
        regions_.emplace(id, &added);
        owned_.emplace(id, std::move(region));
    }
}

const Region_t& RegionDir_t::GetRegion(std::uint32_t regionId) const
{
    if (const auto found = regions_.find(regionId); found != regions_.end())
        return *found->second;
    if (productId_ == PatchedProductId && regionId == PatchedRegionId)
        throw NeedCairnmoorPatch_t{};

    // The directory is not built for a message: this may be called while it is being built.
    std::wstring message = L"\n";
    const ProductDir_t* directory = ProductDir_t::Find();
    if (directory && directory->HasProduct(productId_))
        message += L"Please re-install the following map product: \nProduct Name: " +
                   directory->GetProduct(productId_).GetName();
    else
        message += ProductNotFound_t{productId_}.GetMessage();
    message += L"\nRegion ID: " + std::to_wstring(regionId);
    throw RegionNotFound_t{message};
}

geo::Box_t RegionDir_t::GetLeafBounds() const
{
    geo::Box_t bounds;
    for (const auto& [id, region] : regions_) {
        if (region->IsLeaf())
            bounds.Extend(region->GetBoundingBox().ToGeoBox());
    }
    return bounds;
}

std::pair<RegionDir_t::Regions_t::const_iterator, bool> RegionDir_t::AddRegion(Region_t& region)
{
    glo::Assert(!loaded_);
    return regions_.emplace(region.GetRegionId(), &region);
}

std::uint32_t RegionDir_t::GetTotalSize() const
{
    // A product's own directory holds the nested regions too: count only those at the top. The children of a
    // composite region all count.
    std::uint32_t total = 0;
    for (const auto& [id, region] : regions_) {
        if (!loaded_ || region->GetParentId() == 0)
            total += region->GetSize();
    }
    return total;
}

} // namespace tdb
