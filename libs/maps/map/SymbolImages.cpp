#include "map/SymbolImages.h"

#include "gdi/image/ImageCodec.h"
#include "glo/Assert.h"
#include "glo/GlobalLock.h"
#include "glo/win/Resource.h"
#include "map/MapConstants.h"

#include <mutex>
#include <string>
#include <vector>

namespace map {
namespace {

constexpr std::uint32_t FirstSymbol = 26010;
constexpr std::uint32_t LastOfFirstRun = 26172;
constexpr std::uint32_t FirstOfSecondRun = 26200;
constexpr std::uint32_t CentreMarker = 26544;
constexpr std::array<std::uint32_t, ZgbImages_t::Count> StorePictures{26546, 26549, 26550, 26551, 26552, 26547};

/// The resources keep the path strings they are given, so the paths live as long as the program.
const std::vector<std::string>& SymbolPaths()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (std::uint32_t index = 0; index < ImageListImpl_t::SymbolCount; ++index)
            made.push_back("map/mappics/symbols/" + std::to_string(ImageListImpl_t::GetResourceId(index)) + ".png");
        return made;
    }();
    return paths;
}

std::vector<win::Resource_t> SymbolResources()
{
    std::vector<win::Resource_t> resources;
    const auto& paths = SymbolPaths();
    for (std::uint32_t index = 0; index < ImageListImpl_t::SymbolCount; ++index)
        resources.push_back({MapImageResourceType, ImageListImpl_t::GetResourceId(index), paths[index]});
    return resources;
}

/// The holder, once made; kept to the end of the process.
glo::AutoPtr_t<ZgbImages_t>& ZgbImagesOwner()
{
    static glo::AutoPtr_t<ZgbImages_t> owner;
    return owner;
}

} // namespace

std::uint32_t ImageListImpl_t::GetResourceId(std::uint32_t index)
{
    const std::uint32_t firstRun = LastOfFirstRun - FirstSymbol + 1;
    return index < firstRun ? FirstSymbol + index : FirstOfSecondRun + (index - firstRun);
}

ImageListImpl_t::ImageListImpl_t() : DynamicImageList_t(CellSize, CellSize, SymbolResources()) {}

ZgbImages_t::ZgbImages_t()
{
    static const std::array<std::string, Count> paths = [] {
        std::array<std::string, Count> made;
        for (std::size_t i = 0; i < Count; ++i)
            made[i] = "map/mappics/store/" + std::to_string(StorePictures[i]) + ".png";
        return made;
    }();
    for (std::size_t i = 0; i < Count; ++i)
        images_[i] = gdi::LoadImageResource(win::Resource_t{MapImageResourceType, StorePictures[i], paths[i]});
}

ZgbImages_t& ZgbImages_t::Instance()
{
    // A failed first build leaves nothing behind, so the next call builds again. The holder is made under the
    // program's global lock, as the other shared objects of the map drawing are.
    const std::lock_guard lock{glo::GetGlobalLock()};
    auto& owner = ZgbImagesOwner();
    if (!owner)
        owner.reset(new ZgbImages_t);
    return *owner;
}

void ZgbImages_t::ReleaseIfBuilt()
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    if (auto& owner = ZgbImagesOwner())
        owner->ReleaseImages();
}

ZgbImages_t::~ZgbImages_t()
{
    for (auto image = images_.rbegin(); image != images_.rend(); ++image)
        image->reset();
}

const gdi::DibSection_t& ZgbImages_t::GetArrowImage() const
{
    return GetImage(0);
}

const gdi::DibSection_t& ZgbImages_t::GetImage(std::size_t index) const
{
    glo::Assert(index < Count && images_[index] != nullptr);
    return *images_[index];
}

void ZgbImages_t::ReleaseImages()
{
    try {
        for (auto& image : images_)
            image.reset();
    } catch (...) { // freeing pictures does not fail; nothing is to be told at the end of the program
    }
}

const gdi::DibSection_t& GetCentreMarkerImage()
{
    // One picture for the program, read when a centre marker is first drawn, rather than one that each renderer of
    // the selected feature reads as it is made: the picture is the same for all of them, and the map window never
    // shows the marker, so no window reads the resource for nothing.
    static const glo::AutoPtr_t<gdi::DibSection_t> image =
        gdi::LoadImageResource(win::Resource_t{MapImageResourceType, CentreMarker, "map/mappics/window/26544.png"});
    return *image;
}

} // namespace map
