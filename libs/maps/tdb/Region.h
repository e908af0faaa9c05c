#pragma once

#include "geo/Box.h"
#include "glo/bin/record.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The regions of a product: leaf regions, each one map tile, and composite regions that group others. The
// description file lists them in records 'L' and 'B'.

namespace tdb {

class RegionDir_t;

/// Edges in semicircles.
struct BoundingBox_t {
    std::int32_t north = 0;
    std::int32_t east = 0;
    std::int32_t south = 0;
    std::int32_t west = 0;

    /// Throws `glo::OutOfRange_t` for a latitude beyond a pole: a description file that holds one is damaged, and
    /// its product is left out as any damaged one.
    geo::Box_t ToGeoBox() const;
};

/// The four numbers, separated by tabs.
std::wostream& operator<<(std::wostream& stream, const BoundingBox_t& box);

/// One map file of a tile: its size in bytes and its name, which is empty when the file gives none.
struct TileFile_t {
    std::uint32_t size = 0;
    std::wstring name;
    friend bool operator==(const TileFile_t&, const TileFile_t&) = default;
};

class Region_t {
public:
    virtual ~Region_t() = default;

    virtual const std::uint32_t& GetRegionId() const = 0;
    virtual const std::wstring& GetName() const = 0;
    /// The bytes of the region's map files, those of its sub-regions included.
    virtual std::uint32_t GetSize() const = 0;
    /// 0 for a region at the top.
    virtual const std::uint32_t& GetParentId() const = 0;
    virtual const std::uint32_t& GetProductId() const = 0;
    virtual const BoundingBox_t& GetBoundingBox() const = 0;
    /// Throws `glo::Exception_t` unless this region is composite.
    virtual void AddChild(Region_t& region) = 0;
    /// Reads the body of a region record; a body cut short leaves the record stream failed.
    virtual void Read(bin::istream& record) = 0;
    virtual std::wostream& Print(std::wostream& stream) const = 0;

    virtual bool IsLeaf() const = 0;
};

/// What both kinds of region hold.
class AbstRegion_t : public Region_t {
public:
    AbstRegion_t(std::uint32_t productId, std::uint32_t regionId, std::uint32_t parentId, BoundingBox_t box,
                 std::wstring name);

    const std::uint32_t& GetRegionId() const override { return regionId_; }
    const std::wstring& GetName() const override { return name_; }
    const std::uint32_t& GetParentId() const override { return parentId_; }
    const std::uint32_t& GetProductId() const override { return productId_; }
    const BoundingBox_t& GetBoundingBox() const override { return box_; }
    void AddChild(Region_t& region) override;
    void Read(bin::istream& record) override;
    std::wostream& Print(std::wostream& stream) const override;

    /// By product id, then region id.
    bool IsLess(const Region_t& other) const;

private:
    std::uint32_t productId_;
    std::uint32_t regionId_;
    std::uint32_t parentId_;
    BoundingBox_t box_;
    std::wstring name_;
};

/// One map tile.
class LeafRegion_t : public AbstRegion_t {
public:
    explicit LeafRegion_t(std::uint32_t productId) : AbstRegion_t(productId, 0, 0, {}, {}) {}

    /// The sum of the sizes of the files. The sizes and names are kept, though the map display needs neither: the
    /// size estimate of a map image counts the files of each tile it sends, by kind.
    std::uint32_t GetSize() const override;
    void Read(bin::istream& record) override;
    std::wostream& Print(std::wostream& stream) const override;
    bool IsLeaf() const override { return true; }

    std::uint16_t GetValueA() const { return valueA_; }
    std::uint8_t GetValueB() const { return valueB_; }
    std::uint32_t GetValueC() const { return valueC_; }
    const std::vector<TileFile_t>& GetFiles() const { return files_; }

private:
    std::uint16_t valueA_ = 0;
    std::uint8_t valueB_ = 0;
    std::uint32_t valueC_ = 0;
    std::vector<TileFile_t> files_;
};

/// A group of regions. Its children are listed in a directory that does not own them.
class CompositeRegion_t : public AbstRegion_t {
public:
    explicit CompositeRegion_t(std::uint32_t productId);
    ~CompositeRegion_t() override;

    std::uint32_t GetSize() const override;
    /// A child whose region id is there already is not added again.
    void AddChild(Region_t& region) override;
    std::wostream& Print(std::wostream& stream) const override;
    bool IsLeaf() const override { return false; }

    const RegionDir_t& GetChildren() const { return *children_; }

private:
    std::unique_ptr<RegionDir_t> children_;
};

} // namespace tdb
