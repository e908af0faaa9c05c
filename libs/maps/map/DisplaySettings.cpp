/*
 * Serves the stored settings of map drawing and turns the detail setting and a projector's scale
 * into bits of resolution. Detail, rendering quality and icon size are clamped each time they are
 * asked for, while a display services value out of range is set back to 0 at construction and on
 * each reload. Reload reads all the values held here before it calls the listeners, so that they
 * see the new state.
 */
#include "map/DisplaySettings.h"

#include "glo/Assert.h"
#include "glo/win/ResourceString.h"
#include "map/DisplayFeatureSettings.h"
#include "map/MapConstants.h"
#include "map/Projector.h"
#include "map/Strings.h"

#include <algorithm>
#include <cmath>

namespace map {

DisplaySettings_t& DisplaySettings_t::Instance()
{
    static DisplaySettings_t settings{win::ApplicationSettingsKey()};
    return settings;
}

bool DisplaySettings_t::IsDepthShown() const
{
    return GetDisplayFeatureSettings().IsDepthShown();
}

bool DisplaySettings_t::IsPhotographPointShown() const
{
    return GetDisplayFeatureSettings().IsPhotographPointShown();
}

DisplaySettings_t::DisplaySettings_t(const win::RegKey_t& key)
    : detail_(key, L"Detail", 0),
      drawDetailedMaps_(key, L"DrawDetailedMaps", true),
      demShading_(key, L"DemShading", true),
      renderingQuality_(key, L"RenderingQuality", 0),
      displayServices_(key, L"DisplayServices", 0),
      displaySectors_(key, L"DisplaySectors", true),
      iconSize_(key, L"IconSize", 1),
      safetyContourDepth_(key, L"SafetyContourDepth", 1.0)
{
    ResetDisplayServices();
}

void DisplaySettings_t::ResetDisplayServices()
{
    const int value = displayServices_.Get();
    if (value < 0 || value > 2)
        displayServices_.Set(0);
}

void DisplaySettings_t::Reload()
{
    detail_.Read();
    drawDetailedMaps_.Read();
    demShading_.Read();
    renderingQuality_.Read();
    displayServices_.Read();
    ResetDisplayServices();
    displaySectors_.Read();
    iconSize_.Read();
    safetyContourDepth_.Read();
    // The set is copied under the lock and called outside it, so that a listener may add or remove
    // listeners from its callback without a deadlock. A listener removed during the round is still
    // called from the copy, so it must outlive the round.
    std::set<DisplaySettingsListener_t*> listeners;
    {
        const glo::Lock_t lock{mutex_};
        listeners = listeners_;
    }
    for (auto* listener : listeners)
        listener->OnDisplaySettingsChanged();
}

void DisplaySettings_t::AddListener(DisplaySettingsListener_t* listener)
{
    glo::Assert(listener != nullptr);
    const glo::Lock_t lock{mutex_};
    listeners_.insert(listener);
}

void DisplaySettings_t::RemoveListener(DisplaySettingsListener_t* listener)
{
    const glo::Lock_t lock{mutex_};
    listeners_.erase(listener);
}

int DisplaySettings_t::GetDetail() const
{
    return std::clamp(static_cast<int>(detail_.Get()), MinDetail, MaxDetail);
}

int DisplaySettings_t::GetRenderingQuality() const
{
    return std::clamp(static_cast<int>(renderingQuality_.Get()), -1, 1);
}

int DisplaySettings_t::GetIconSize() const
{
    return std::clamp(static_cast<int>(iconSize_.Get()), MinIconSize, MaxIconSize);
}

double DisplaySettings_t::GetIconSizeFactor() const
{
    return 0.75 + 0.25 * GetIconSize();
}

const std::map<int, std::wstring>& GetDetailLevelNames()
{
    static const std::map<int, std::wstring> names = [] {
        std::map<int, std::wstring> built;
        // The names are listed from the lowest level up, so the seven of them take the keys -3 to
        // 3. One added or moved shifts the levels of those after it.
        int level = DisplaySettings_t::MinDetail;
        for (const win::String_t* text :
             {&strings::DetailLowest, &strings::DetailLower, &strings::DetailLow, &strings::DetailMedium,
              &strings::DetailHigh, &strings::DetailHigher, &strings::DetailHighest})
            built.emplace(level++, win::ResourceString_t{*text}.GetText());
        return built;
    }();
    return names;
}

std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector, int detail)
{
    const double scale = projector.GetScale();
    // The logarithm needs a positive scale; without one the finest resolution is given.
    if (scale <= 0)
        return 32;
    // A scale of 1024 at detail 0 gives 31 - 10 = 21 bits. The clamp comes before the cast, as a
    // negative double does not convert to an unsigned byte.
    const double bits = std::ceil(31 - std::log2(scale) + detail * DetailStep);
    return static_cast<std::uint8_t>(std::clamp(bits, 0.0, 32.0));
}

std::uint8_t ComputeResolutionBits(const ProjectorIntf_t& projector)
{
    return ComputeResolutionBits(projector, DisplaySettings_t::Instance().GetDetail());
}

} // namespace map
