/*
 * Keeps each picture beside a copy fitted to the cell, under one index and behind a read-write
 * lock. The public methods that touch the entries take the lock; AddLocked, Truncate and At rely
 * on their caller for it.
 */
#include "gdi/image/DynamicImageList.h"

#include "gdi/image/ImageCodec.h"
#include "gdi/image/ImageFit.h"
#include "glo/Assert.h"

#include <algorithm>
#include <utility>

namespace gdi {

DynamicImageList_t::DynamicImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources)
    : cellWidth_{cellWidth}, cellHeight_{cellHeight}
{
    for (const win::Resource_t& resource : resources)
        Add(LoadImageResource(resource));
}

std::size_t DynamicImageList_t::GetCount() const
{
    const win::ReadLock_t lock{mutex_};
    return entries_.size();
}

std::size_t DynamicImageList_t::Add(glo::AutoPtr_t<DibSection_t> image, const glo::Optional_t<SizeF>& maximumSize)
{
    const win::WriteLock_t lock{mutex_};
    return AddLocked(std::move(image), maximumSize);
}

glo::SmartPtr_t<DynamicImageListItem_t> DynamicImageList_t::GetItem(std::size_t index) const
{
    const win::ReadLock_t lock{mutex_};
    return At(index).item;
}

// The copy is complete before the lock is released; a reference could dangle once the list grows
// or is truncated.
DibSection_t DynamicImageList_t::GetCell(std::size_t index) const
{
    const win::ReadLock_t lock{mutex_};
    return At(index).cell;
}

std::size_t DynamicImageList_t::AddLocked(glo::AutoPtr_t<DibSection_t> image, const glo::Optional_t<SizeF>& maximumSize)
{
    // The cell comes first, while the image is still at full size and not yet moved into its item.
    DibSection_t cell = MakeCell(*image, cellWidth_, cellHeight_);
    if (maximumSize)
        ShrinkToFit(*image, *maximumSize);
    entries_.push_back({glo::MakeSmart<DynamicImageListItem_t>(std::move(image)), std::move(cell)});
    return entries_.size() - 1;
}

void DynamicImageList_t::Truncate(std::size_t count)
{
    // The minimum keeps resize from growing the list with entries that have no item: a count of 10
    // leaves 4 entries as they are.
    entries_.resize(std::min(count, entries_.size()));
}

const DynamicImageList_t::Entry_t& DynamicImageList_t::At(std::size_t index) const
{
    glo::Assert(index < entries_.size());
    return entries_[index];
}

} // namespace gdi
