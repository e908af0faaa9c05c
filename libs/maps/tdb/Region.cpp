/*
 * Regions start with only a product id; Read fills in the other fields from the body of a record,
 * the common ones first and then those of a leaf. RegionDir_t reads a region before it hands it to
 * its parent's AddChild, because the child is listed under the id just read. Sizes are computed on
 * demand: a leaf adds up its files, a composite asks its directory of children, which may hold
 * composites in turn.
 */
#include "tdb/Region.h"

#include "glo/Exception.h"
#include "tdb/RegionDir.h"

namespace tdb {

geo::Box_t BoundingBox_t::ToGeoBox() const
{
    return {geo::Position_t{north, east}, geo::Position_t{south, west}};
}

std::wostream& operator<<(std::wostream& stream, const BoundingBox_t& box)
{
    return stream << box.north << L'\t' << box.east << L'\t' << box.south << L'\t' << box.west;
}

AbstRegion_t::AbstRegion_t(std::uint32_t productId, std::uint32_t regionId, std::uint32_t parentId, BoundingBox_t box,
                           std::wstring name)
    : productId_(productId), regionId_(regionId), parentId_(parentId), box_(box), name_(std::move(name))
{
}

void AbstRegion_t::AddChild(Region_t& child)
{
    // A message rather than a bare failure, as for the other damaged region records: it names both regions.
    throw glo::Exception_t{L"Region " + std::to_wstring(child.GetRegionId()) + L" names region " +
                           std::to_wstring(regionId_) + L" as its parent, which holds no regions"};
}

void AbstRegion_t::Read(bin::istream& record)
{
    // The product id is not in the record; it stays as constructed.
    record >> regionId_ >> parentId_ >> box_.north >> box_.east >> box_.south >> box_.west >> name_;
}

std::wostream& AbstRegion_t::Print(std::wostream& stream) const
{
    return stream << name_ << L'\t' << regionId_ << L'\t' << parentId_ << L'\t' << box_ << L'\t';
}

bool AbstRegion_t::IsLess(const Region_t& other) const
{
    // Region 9 of product 1 comes before region 3 of product 2.
    if (productId_ != other.GetProductId())
        return productId_ < other.GetProductId();
    return regionId_ < other.GetRegionId();
}

std::uint32_t LeafRegion_t::GetSize() const
{
    std::uint32_t total = 0;
    for (const TileFile_t& file : files_)
        total += file.size;
    return total;
}

void LeafRegion_t::Read(bin::istream& record)
{
    AbstRegion_t::Read(record);
    std::uint16_t fileCount = 0;
    record >> valueA_ >> fileCount;
    // Checked before the vector is sized: 3 files need 12 bytes left in the record.
    if (!record.Require(fileCount, sizeof(std::uint32_t)))
        return;
    std::vector<TileFile_t> files(fileCount);
    for (TileFile_t& file : files)
        record >> file.size;
    record >> valueB_;
    // A record may end here, after valueC_ or after the names; what it leaves out keeps its
    // default, such as empty file names.
    if (record && record.Peek() >= 0) {
        std::uint16_t reserved = 0;
        record >> reserved >> valueC_;
        if (record && record.Peek() >= 0) {
            for (TileFile_t& file : files)
                record >> file.name;
        }
        if (record && record.Peek() >= 0) {
            std::uint16_t itemCount = 0;
            record >> itemCount;
            if (record.Require(itemCount, 2))
                record.Skip(std::size_t{itemCount} * 2);
        }
    }
    // A failed read leaves files_ as it was, though the numbers above may have changed already.
    if (record)
        files_ = std::move(files);
}

std::wostream& LeafRegion_t::Print(std::wostream& stream) const
{
    AbstRegion_t::Print(stream);
    return stream << GetSize() << L'\t' << valueB_ << L'\t' << valueC_ << L'\t' << valueA_ << L'\t' << L'\t' << L'\n';
}

CompositeRegion_t::CompositeRegion_t(std::uint32_t productId)
    : AbstRegion_t(productId, 0, 0, {}, {}), children_(std::make_unique<RegionDir_t>())
{
    // The children's directory carries the product's id rather than 0, so that a region missing among them is
    // reported for this product, as in the product's own directory, not for a product 0 that no one installed.
    children_->SetProductId(productId);
}

// Defined here because the header only declares RegionDir_t, and unique_ptr needs the complete
// type to delete it.
CompositeRegion_t::~CompositeRegion_t() = default;

std::uint32_t CompositeRegion_t::GetSize() const
{
    // This directory is filled by AddRegion and never by Read, so every child counts despite its
    // nonzero parent id.
    return children_->GetTotalSize();
}

void CompositeRegion_t::AddChild(Region_t& region)
{
    children_->AddRegion(region);
}

std::wostream& CompositeRegion_t::Print(std::wostream& stream) const
{
    return AbstRegion_t::Print(stream) << L'\t' << L'\n';
}

} // namespace tdb
