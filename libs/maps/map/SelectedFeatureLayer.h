#pragma once

#include "map/DisplayLayer.h"
#include "map/NrstFeature.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class FeatureLabel_t;
class ProjectorIntf_t;

/// What the map window shows of its choices: the feature picked with the right button, the feature found by a
/// search and the label of the search result.
class SelectedFeatureIntf_t {
public:
    virtual ~SelectedFeatureIntf_t() = default;
    virtual const NrstFeature_t& GetPickedFeature() const = 0;
    virtual const NrstFeature_t& GetFoundFeature() const = 0;
    virtual const FeatureLabel_t& GetFeatureLabel() const = 0;
    virtual bool ShowsCentreMarker() const = 0;
};

/// Draws what `SelectedFeatureLayer_t` shows.
class SelectedFeatureRenderer_t {
public:
    explicit SelectedFeatureRenderer_t(const ProjectorIntf_t& projector) : projector_(projector) {}

    /// An area's outline, filled in translucent light green and rimmed in pale yellow-green; nothing for other
    /// kinds. Asserts an area that carries no outline.
    void DrawShape(gdi::RenderIntf_t& renderer, const NrstFeature_t& feature) const;
    void DrawLabel(gdi::RenderIntf_t& renderer, const FeatureLabel_t& label) const;
    /// The centre marker's middle on the centre of the screen rectangle.
    void DrawCentreMarker(gdi::RenderIntf_t& renderer) const;

private:
    const ProjectorIntf_t& projector_;
};

/// The layer of the map window's choices, on the overlay plane below the scale bar. A picked area is outlined only
/// for the kinds of land cover whose extent is not plain on the map; a found area always is.
class SelectedFeatureLayer_t final : public DisplayLayerIntf_t {
public:
    static constexpr std::uint16_t HighlightedPickType = 0x93;
    static constexpr std::uint8_t FirstHighlightedSubtype = 7;
    static constexpr std::uint8_t LastHighlightedSubtype = 10;

    /// Neither is owned.
    SelectedFeatureLayer_t(const SelectedFeatureIntf_t& host, const ProjectorIntf_t& projector)
        : host_(host), renderer_(projector)
    {
    }

    Plane_t GetPlane() const override { return Plane_t::Overlay; }
    int GetOrder() const override { return 0; }
    void Draw(gdi::RenderIntf_t& renderer) override;

private:
    const SelectedFeatureIntf_t& host_;
    SelectedFeatureRenderer_t renderer_;
};

} // namespace map
