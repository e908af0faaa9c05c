#pragma once

#include "gdi/DibSection.h"
#include "glo/win/Resource.h"

#include <cstddef>
#include <span>
#include <vector>

namespace gdi {

/// A fixed set of small pictures from the program's resources. Once built, any thread may read it.
///
/// Lists and trees are Qt's, which take icons rather than a list of bitmaps of the system's: each picture keeps its
/// cell instead, from which those controls make their icons, so there is no handle of a system image list to ask for.
class ImageList_t {
public:
    /// Throws as LoadImageResource.
    ImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources);
    virtual ~ImageList_t() = default;

    std::size_t GetCount() const { return entries_.size(); }
    SizeF GetCellSize() const { return cellSize_; }

    /// The picture at its own size, and fitted into a cell for lists and trees. The index is the position among the
    /// resources; one beyond them fails an assertion.
    const DibSection_t& GetImage(std::size_t index) const { return At(index).image; }
    const DibSection_t& GetCell(std::size_t index) const { return At(index).cell; }

private:
    struct Entry_t {
        DibSection_t image;
        DibSection_t cell;
    };

    const Entry_t& At(std::size_t index) const;

    SizeF cellSize_;
    std::vector<Entry_t> entries_;
};

} // namespace gdi
