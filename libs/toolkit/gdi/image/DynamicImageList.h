#pragma once

#include "gdi/image/DynamicImageListItem.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/win/ReadWriteMutex.h"
#include "glo/win/Resource.h"

#include <cstddef>
#include <span>
#include <vector>

namespace gdi {

/// The pictures of a family of symbols, which the user can add to. The user interface changes it while the map's
/// workers read it. An index beyond the list fails an assertion.
class DynamicImageList_t {
public:
    /// Throws as LoadImageResource.
    DynamicImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources);
    virtual ~DynamicImageList_t() = default;

    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }
    std::size_t GetCount() const;

    /// Returns the index of the new item, whose picture is shrunk to `maximumSize` if one is given.
    std::size_t Add(glo::AutoPtr_t<DibSection_t> image, const glo::Optional_t<SizeF>& maximumSize = {});

    /// The item stays good even if the list drops it.
    glo::SmartPtr_t<DynamicImageListItem_t> GetItem(std::size_t index) const;
    /// A copy of the picture as it is fitted into a cell for lists and trees.
    DibSection_t GetCell(std::size_t index) const;

protected:
    /// For several changes in one go: hold a win::WriteLock_t on it around AddLocked and Truncate.
    win::ReadWriteMutex_t& GetMutex() const { return mutex_; }

    std::size_t AddLocked(glo::AutoPtr_t<DibSection_t> image, const glo::Optional_t<SizeF>& maximumSize = {});
    /// Drops the items from `count` on, if there are any.
    void Truncate(std::size_t count);

private:
    struct Entry_t {
        glo::SmartPtr_t<DynamicImageListItem_t> item;
        DibSection_t cell;
    };

    const Entry_t& At(std::size_t index) const;

    int cellWidth_;
    int cellHeight_;
    mutable win::ReadWriteMutex_t mutex_;
    std::vector<Entry_t> entries_;
};

} // namespace gdi
