#pragma once

#include "gdi/DibSection.h"
#include "gdi/image/DynamicImageList.h"
#include "glo/AutoPtr.h"

#include <array>
#include <cstdint>

namespace map {

/// The symbols of map features and user data in one list of 24 by 24 cells, from pictures 26010 to 26172 and 26200
/// to 26327 in that order: an item's index is its place there. Most are 24 by 24; some are larger and are shrunk
/// into their cell where a list shows them. Any thread may read it.
class ImageListImpl_t : public gdi::DynamicImageList_t {
public:
    static constexpr int CellSize = 24;
    static constexpr std::uint32_t SymbolCount = 291;

    /// Throws as `gdi::LoadImageResource` when a picture is missing.
    ImageListImpl_t();

    /// The list of the process, made on first use.
    static const ImageListImpl_t& Instance();
    /// The picture number of an item.
    static std::uint32_t GetResourceId(std::uint32_t index);
};

/// The pictures that the map draws for GPS data: the arrowhead along tracks first. Made on first use under the
/// process-wide lock; read without one afterwards.
class ZgbImages_t {
public:
    static constexpr std::size_t Count = 6;

    /// Throws as `gdi::LoadImageResource` when a picture is missing; the next call tries again.
    static ZgbImages_t& Instance();
    ~ZgbImages_t();
    ZgbImages_t(const ZgbImages_t&) = delete;
    ZgbImages_t& operator=(const ZgbImages_t&) = delete;

    /// Asserts that the pictures have not been released.
    const gdi::DibSection_t& GetArrowImage() const;
    /// Asserts an index below `Count` and that the pictures are held.
    const gdi::DibSection_t& GetImage(std::size_t index) const;
    /// Frees the pictures for the end of the program; nothing can be drawn with them afterwards.
    void ReleaseImages();
    /// `ReleaseImages` of the holder, when it has been made.
    static void ReleaseIfBuilt();

private:
    ZgbImages_t();

    std::array<glo::AutoPtr_t<gdi::DibSection_t>, Count> images_;
};

/// The marker of the map's centre, 66 by 66 pixels.
const gdi::DibSection_t& GetCentreMarkerImage();

} // namespace map
