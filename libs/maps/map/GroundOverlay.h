#pragma once

#include "gdi/DibSection.h"
#include "map/Overlays.h"

#include <string>

namespace map {

/// A picture file stretched over a box of the earth, as the GPS data store keeps ground overlays. The picture is
/// loaded on demand and may be given back at any time; its resolution, once known, stays.
class GroundOverlay_t : public OverlayIntf_t {
public:
    /// `drawOrder` and the flags are the overlay's place among the others.
    GroundOverlay_t(std::wstring imagePath, const geo::Box_t& bounds, int drawOrder = 0, bool drawnOnTop = false,
                    bool alwaysDrawn = false);

    const std::wstring& GetImagePath() const { return imagePath_; }
    /// Nothing when the picture is loaded. Throws `zgb::InvalidOverlay_t`, "Image not found: " or "Image not
    /// valid: " with the path, leaving the picture unloaded so that a later call reads the file again.
    void LoadImage();
    /// False when no picture was loaded.
    bool ReleaseImage();
    bool IsImageLoaded() const { return static_cast<bool>(image_); }
    /// Semicircles of longitude per picture pixel, from the loaded picture; nothing without one.
    void ComputeResolution();
    bool HasResolution() const { return resolution_ > 0; }
    void SetResolution(double resolution) { resolution_ = resolution; }

    bool IsDrawnOnTop() const override { return drawnOnTop_; }
    bool ReleaseMemory() override { return ReleaseImage(); }
    void SetVisibleRegion(const geo::Region_t&, int) override {}
    void SetZoomScales(const std::vector<ZoomStep_t>&) override {}
    geo::Box_t GetCoveredArea() const override { return bounds_; }
    /// The picture stretched over the bounds; nothing while it is not loaded.
    void Draw(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
              const ProjectorIntf_t& projector) override;
    geo::Box_t GetBounds() const override { return bounds_; }
    int GetDrawOrder() const override { return drawOrder_; }
    bool IsAlwaysDrawn() const override { return alwaysDrawn_; }
    glo::Optional_t<double> GetResolution() const override;

private:
    std::wstring imagePath_;
    geo::Box_t bounds_;
    int drawOrder_;
    bool drawnOnTop_;
    bool alwaysDrawn_;
    glo::SmartPtr_t<gdi::DibSection_t> image_;
    double resolution_ = 0;
};

} // namespace map
