#include "map/GroundOverlay.h"

#include "gdi/Exception.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/win/Path.h"
#include "map/Projector.h"
#include "zgb/Errors.h"

#include <filesystem>

namespace map {

GroundOverlay_t::GroundOverlay_t(std::wstring imagePath, const geo::Box_t& bounds, int drawOrder, bool drawnOnTop,
                                 bool alwaysDrawn)
    : imagePath_(std::move(imagePath)),
      bounds_(bounds),
      drawOrder_(drawOrder),
      drawnOnTop_(drawnOnTop),
      alwaysDrawn_(alwaysDrawn)
{
}

void GroundOverlay_t::LoadImage()
{
    if (image_)
        return;
    // The picture loader reports a missing file as a picture it could not read; the file is looked for first so
    // that the text says which of the two it was.
    std::error_code error;
    if (!std::filesystem::is_regular_file(win::ToFilesystemPath(imagePath_), error))
        throw zgb::InvalidOverlay_t{L"Image not found: " + imagePath_};
    try {
        auto image = glo::MakeSmart<gdi::DibSection_t>();
        image->LoadFile(imagePath_);
        // A picture without pixels has no resolution to give: it is refused as not valid.
        if (image->GetWidth() <= 0 || image->GetHeight() <= 0)
            throw gdi::InvalidImage_t{L"The image is " + std::to_wstring(image->GetWidth()) + L" by " +
                                      std::to_wstring(image->GetHeight()) + L" pixels: " + imagePath_};
        image_ = image;
    } catch (const gdi::Exception_t&) { // a file's picture raises only the unreadable, invalid or failed kinds
        image_.Reset();
        throw zgb::InvalidOverlay_t{L"Image not valid: " + imagePath_};
    }
}

bool GroundOverlay_t::ReleaseImage()
{
    if (!image_)
        return false;
    image_.Reset();
    return true;
}

void GroundOverlay_t::ComputeResolution()
{
    if (!image_)
        return;
    const auto width = static_cast<std::uint32_t>(image_->GetWidth());
    // Whole semicircles per pixel: the division is meant to drop the rest.
    const std::uint32_t perPixel = bounds_.GetWidth() / width;
    resolution_ = perPixel;
}

glo::Optional_t<double> GroundOverlay_t::GetResolution() const
{
    if (!HasResolution())
        return {};
    return resolution_;
}

void GroundOverlay_t::Draw(const geo::Box_t&, gdi::RenderIntf_t& renderer, int, const ProjectorIntf_t& projector)
{
    if (!image_ || bounds_.IsEmpty())
        return;
    const gdi::PointF northWest = projector.MapToScreen(geo::Position_t{bounds_.GetNorth(), bounds_.GetWest()});
    const gdi::PointF southEast = projector.MapToScreen(geo::Position_t{bounds_.GetSouth(), bounds_.GetEast()});
    float right = southEast.x;
    if (right <= northWest.x) // across the 180th meridian the east edge lies a world further on
        right = northWest.x + static_cast<float>(bounds_.GetWidth() / projector.GetHorizontalScale());
    renderer.DrawImage(gdi::RectF{northWest.x, northWest.y, right - northWest.x, southEast.y - northWest.y}, *image_);
}

} // namespace map
