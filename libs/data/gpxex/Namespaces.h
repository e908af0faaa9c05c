#pragma once

#include "glo/Host.h"
#include "glo/win/Resource.h"

#include <string_view>

// The namespaces of GPX files and of the extensions that they carry, with the schemas that reading validates
// against. The geocache listing has a schema of its own but is never validated.
namespace gpxex {

inline constexpr std::wstring_view Gpx10Namespace = L"http://www.topografix.com/GPX/1/0";
inline constexpr std::wstring_view Gpx11Namespace = L"http://www.topografix.com/GPX/1/1";
inline constexpr std::wstring_view Gpx10SchemaLocation = L"http://www.topografix.com/GPX/1/0/gpx.xsd";
inline constexpr std::wstring_view Gpx11SchemaLocation = L"http://www.topografix.com/GPX/1/1/gpx.xsd";
inline constexpr std::wstring_view GpxExtensionsV2Namespace = L"" GLO_SCHEMA_ROOT "GpxExtensions/v2";
inline constexpr std::wstring_view GpxExtensionsV3Namespace = L"" GLO_SCHEMA_ROOT "GpxExtensions/v3";
inline constexpr std::wstring_view WaypointExtensionV1Namespace = L"" GLO_SCHEMA_ROOT "WaypointExtension/v1";
inline constexpr std::wstring_view TrackPointExtensionV1Namespace = L"" GLO_SCHEMA_ROOT "TrackPointExtension/v1";
inline constexpr std::wstring_view GeocacheNamespace = L"http://www.groundspeak.com/cache/1/0";

/// The prefixes that written extension elements declare on themselves.
inline constexpr std::wstring_view GpxExtensionsPrefix = L"gpxx";
inline constexpr std::wstring_view WaypointExtensionV1Prefix = L"wptx1";
inline constexpr std::wstring_view GeocachePrefix = L"groundspeak";

inline constexpr win::Resource_t Gpx10Schema{"XSD", 25100, "gpxex/Gpx10.xsd"};
inline constexpr win::Resource_t Gpx11Schema{"XSD", 25101, "gpxex/Gpx11.xsd"};
inline constexpr win::Resource_t GpxExtensionsV2Schema{"XSD", 25102, "gpxex/GpxExtensionsv2.xsd"};
inline constexpr win::Resource_t GpxExtensionsV3Schema{"XSD", 25103, "gpxex/GpxExtensionsv3.xsd"};
inline constexpr win::Resource_t GeocacheSchema{"XSD", 25104, "gpxex/Geocache10.xsd"};
inline constexpr win::Resource_t TrackPointExtensionV1Schema{"XSD", 25105, "gpxex/TrackPointExtensionv1.xsd"};
inline constexpr win::Resource_t WaypointExtensionV1Schema{"XSD", 25106, "gpxex/WaypointExtensionv1.xsd"};
inline constexpr win::Resource_t GeocacheStylesheet{"XSL", 25107, "gpxex/Geocaches.xsl"};

} // namespace gpxex
