#pragma once

#include "gdi/DibSection.h"
#include "gdi/image/DynamicImageList.h"
#include "glo/AutoPtr.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace map {

class ImageList_t;

/// The symbols of map features and user data in one list of 24 by 24 cells, from pictures 26010 to 26172 and 26200
/// to 26327 in that order: an item's index is its place there. Most are 24 by 24; some are larger and are shrunk
/// into their cell where a list shows them. Any thread may read it. The map image list owns it, and keeps in it
/// what its lookup of the pictures of products' draw styles found, under its own lock.
class ImageListImpl_t : public gdi::DynamicImageList_t {
public:
    static constexpr int CellSize = 24;
    static constexpr std::uint32_t SymbolCount = 291;

    /// Throws as `gdi::LoadImageResource` when a picture is missing.
    ImageListImpl_t();

    /// The picture number of an item.
    static std::uint32_t GetResourceId(std::uint32_t index);

private:
    friend class ImageList_t;
    using TypeKey_t = std::pair<std::uint16_t, std::uint8_t>;

    std::uint32_t count_ = SymbolCount;
    /// The product whose custom symbols the first two caches hold; 0 when none.
    std::uint32_t customMap_ = 0;
    /// That product's types with a picture, by the index of the picture in the map image list.
    std::map<TypeKey_t, std::uint32_t> mapSymbols_;
    /// That product's types whose draw styles give no picture.
    std::set<TypeKey_t> mapMisses_;
    /// Every picture that a product's draw styles gave, with 0 for none: the pictures stay in the map image list,
    /// so that a product shown again finds them where they are instead of adding them once more.
    std::map<std::tuple<std::uint32_t, std::uint16_t, std::uint8_t>, std::uint32_t> productSymbols_;
    /// The products found to have no draw styles.
    std::set<std::uint32_t> unstyledProducts_;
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
    /// `ReleaseImages` of the holder, when it has been made. The program's end calls this rather than
    /// `Instance().ReleaseImages()`: a holder never used would otherwise load its six pictures only to free them, and a
    /// picture that failed to load would throw out of the shut-down.
    static void ReleaseIfBuilt();

private:
    ZgbImages_t();

    std::array<glo::AutoPtr_t<gdi::DibSection_t>, Count> images_;
};

/// The marker of the map's centre, 66 by 66 pixels.
const gdi::DibSection_t& GetCentreMarkerImage();

} // namespace map
