#pragma once

#include "glo/ThreadSafety.h"
#include "glo/win/RegValue.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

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
    static constexpr int MinIconSize = -1;
    static constexpr int MaxIconSize = 3;

    static DisplaySettings_t& Instance();

    /// How much more or less detail the maps show than their resolution asks, from `MinDetail` to `MaxDetail`; a
    /// stored value beyond them is taken as the nearest.
    int GetDetail() const;
    bool GetDrawDetailedMaps() const { return drawDetailedMaps_.Get(); }
    /// Whether relief is shaded from elevation data where a product has it.
    bool GetDemShading() const { return demShading_.Get(); }
    /// -1 fast, 0 normal, 1 fine: how much shapes are thinned before they are drawn; a stored value beyond them is
    /// taken as the nearest.
    int GetRenderingQuality() const;
    /// Service points: 0 automatic (left out below 24 bits of resolution), 1 always shown, 2 never shown. Another
    /// stored value is reset to 0.
    int GetDisplayServices() const { return displayServices_.Get(); }
    /// The user's switches of depth points and photo points among the display features; with depth points off,
    /// marine points are labelled without their soundings and heights.
    bool IsDepthShown() const;
    bool IsPhotographPointShown() const;
    /// Whether the sectors of lights are drawn on charts.
    bool GetDisplaySectors() const { return displaySectors_.Get(); }
    /// The size of point symbols, -1 to 3 (a stored value beyond them is taken as the nearest), and the factor by
    /// which it scales them: -1 a half, 0 three quarters, 1 their natural size, 2 five quarters, 3 one and a half.
    int GetIconSize() const;
    double GetIconSizeFactor() const;
    /// The depth of the safety contour of charts, in metres.
    double GetSafetyContourDepth() const { return safetyContourDepth_.Get(); }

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
    void ResetDisplayServices();

    win::RegValue_t<std::int32_t> displayServices_;
    win::RegValue_t<bool> displaySectors_;
    win::RegValue_t<std::int32_t> iconSize_;
    win::RegValue_t<double> safetyContourDepth_;
    glo::Mutex_t mutex_;
    std::set<DisplaySettingsListener_t*> listeners_ GLO_GUARDED_BY(mutex_);
};

/// The names of the detail levels, by level from `DisplaySettings_t::MinDetail` ("Lowest") to `MaxDetail`
/// ("Highest"), in the user's language. Built on first use; the tile workers build it under the process-wide lock
/// before they render, and only read it after that.
const std::map<int, std::wstring>& GetDetailLevelNames();

/// The detail of the maps that a view needs, in bits of resolution: 31 less log2 of the projector's semicircles per
/// pixel, plus the setting "Detail" times log2(1.5), rounded up and held within 0 to 32.
std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector, int detail);
std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector);

} // namespace map
