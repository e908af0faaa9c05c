#pragma once

#include <string_view>

// Constants that several parts of the map module share.
namespace map {

/// The resource type of the map's pictures, in narrow text as the resource layer names its types.
inline constexpr std::string_view MapImageResourceType = "PNG";
/// The face of the compass labels; a sans face stands in where it is not installed.
inline constexpr std::wstring_view CompassFaceName = L"Verdana";
/// The settings key of the display feature switches.
inline constexpr std::wstring_view DisplayFeatureKeyName = L"DisplayFeature";
/// One step of the "Detail" setting in bits of resolution: log2(1.5).
inline constexpr double DetailStep = 0.5849625007211562;

} // namespace map
