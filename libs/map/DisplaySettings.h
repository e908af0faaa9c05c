#pragma once

#include "win/RegValue.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace map {

class ProjectorIntf_t;

/// Hears that a setting of how maps are drawn changed, on the thread that changed it.
class DisplaySettingsListener_t {
public:
    virtual ~DisplaySettingsListener_t() = default;
    virtual void OnDisplaySettingsChanged() = 0;
};

/// The user's settings of how maps are drawn, under the program's settings. Read when first used; user-interface
/// thread only.
class DisplaySettings_t {
public:
    static constexpr int MinDetail = -3;
    static constexpr int MaxDetail = 3;

    static DisplaySettings_t& Instance();

    /// How much more or less detail the maps show than their resolution asks, from `MinDetail` to `MaxDetail`; a
    /// stored value beyond them is taken as the nearest.
    int GetDetail() const;
    bool GetDrawDetailedMaps() const { return drawDetailedMaps_.Get(); }
    /// Whether relief is shaded from elevation data where a product has it.
    bool GetDemShading() const { return demShading_.Get(); }
    /// -1 fast, 0 normal, 1 fine: how much shapes are thinned before they are drawn.
    int GetRenderingQuality() const { return renderingQuality_.Get(); }
    /// Whether soundings and heights of marine points are written beside them.
    bool GetShowDepths() const { return showDepths_.Get(); }
    /// 0 hides service points at resolutions below 24 bits; 1 and 2 show them.
    int GetDisplayServices() const { return displayServices_.Get(); }
    /// The user's switches of depth points and photo points among the display features.
    bool IsDepthShown() const;
    bool IsPhotographPointShown() const;

    explicit DisplaySettings_t(const win::RegKey_t& key);

    /// Reads the settings again and tells the listeners, as after the user changed them: tiles drawn with the old
    /// ones are discarded.
    void Reload();
    /// Asserts a listener; listeners are not owned.
    void AddListener(DisplaySettingsListener_t* listener);
    void RemoveListener(DisplaySettingsListener_t* listener);

private:
    win::RegValue_t<std::int32_t> detail_;
    win::RegValue_t<bool> drawDetailedMaps_;
    win::RegValue_t<bool> demShading_;
    win::RegValue_t<std::int32_t> renderingQuality_;
    win::RegValue_t<bool> showDepths_;
    win::RegValue_t<std::int32_t> displayServices_;
    std::mutex mutex_;
    std::set<DisplaySettingsListener_t*> listeners_;
};

/// The detail of the maps that a view needs, in bits of resolution: 31 less log2 of the projector's semicircles per
/// pixel, plus the setting "Detail" times log2(1.5), rounded up and held within 0 to 32.
std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector, int detail);
std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector);

} // namespace map
