#pragma once

#include "glo/Exception.h"
#include "glo/NonCopyable.h"
#include "tdb/Region.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace tdb {

/// A product's regions by region id. The directory of a product owns every region of it, nested or not; the
/// children of a composite region are listed again in a directory of their own, which owns none. Filled once
/// while the description file is read, then only read, from any thread.
class RegionDir_t : glo::NonCopyable_t {
public:
    /// The message names the product to install again.
    GLO_EXCEPTION(RegionNotFound_t, glo::Exception_t);

    /// A region that only an old patch of one product provides.
    class NeedCairnmoorPatch_t : public RegionNotFound_t {
    public:
        explicit NeedCairnmoorPatch_t(std::source_location where = std::source_location::current());
    };

    using Regions_t = std::map<std::uint32_t, Region_t*>;

    RegionDir_t() = default;
    ~RegionDir_t();

    void SetProductId(std::uint32_t productId) { productId_ = productId; }
    std::uint32_t GetProductId() const { return productId_; }
    bool IsLoaded() const { return loaded_; }

    /// Reads the run of region records at the stream's position, and stops before the first record of another
    /// type. Throws `glo::Exception_t` for a record cut short, a repeated region id, and a parent that is not
    /// a composite region read before.
    void Read(bin::istream& stream);

    /// Throws `RegionNotFound_t`.
    const Region_t& GetRegion(std::uint32_t regionId) const;
    bool HasRegion(std::uint32_t regionId) const { return regions_.contains(regionId); }

    /// The union of the boxes of the leaf regions; empty when there is none.
    geo::Box_t GetLeafBounds() const;

    /// For the children of a composite region; asserts that this directory was not read from a file.
    std::pair<Regions_t::const_iterator, bool> AddRegion(Region_t& region);

    /// The sum of the sizes of the regions at the top.
    std::uint32_t GetTotalSize() const;

    const Regions_t& GetRegions() const { return regions_; }
    auto begin() const { return regions_.begin(); }
    auto end() const { return regions_.end(); }
    std::size_t size() const { return regions_.size(); }

private:
    bool loaded_ = false;
    std::uint32_t productId_ = 0;
    Regions_t regions_;
    std::map<std::uint32_t, std::unique_ptr<Region_t>> owned_;
};

} // namespace tdb
