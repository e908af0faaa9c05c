#pragma once

// The words of a unit's description that the transfers compare or pass, each written here once: the names of the
// data types, the identifiers of file formats, the directions of a file, and the fixed names of files and folders.
// Each is a wide text that converts to a view or a string.

#include "glo/Host.h"

namespace zdx::names {

// Data types.
inline constexpr wchar_t GpsData[] = L"GPSData";     ///< Waypoints, routes and tracks.
inline constexpr wchar_t CustomPoi[] = L"CustomPOI"; ///< Points of interest of the user's own.
inline constexpr wchar_t UserDataSync[] = L"UserDataSync";
inline constexpr wchar_t LinkedPhotos[] = L"LinkedPhotos";         ///< Photos linked to waypoints.
inline constexpr wchar_t GeotaggedPhotos[] = L"GeotaggedPhotos";   ///< Photos with a position.
inline constexpr wchar_t SupplementalMaps[] = L"SupplementalMaps"; ///< Map images that the user adds.
inline constexpr wchar_t PreProgrammedMaps[] = L"PreProgrammedMaps";
inline constexpr wchar_t BuiltInMaps[] = L"BuiltInMaps";
inline constexpr wchar_t BaseMaps[] = L"BaseMaps";
inline constexpr wchar_t CustomMaps[] = L"CustomMaps";         ///< Raster maps in KMZ files.
inline constexpr wchar_t Hovrin[] = L"Hovrin";                 ///< Raster overlays.
inline constexpr wchar_t FitnessHistory[] = L"FitnessHistory"; ///< History as KWX files.
inline constexpr wchar_t LaneAssist[] = L"LaneAssist";         ///< Junction views.
inline constexpr wchar_t PreProgrammedLaneAssist[] = L"PreProgrammedLaneAssist";
inline constexpr wchar_t AudibleBooks[] = L"AudibleBooks";
inline constexpr wchar_t Asr[] = L"ASR"; ///< Speech recognition.

// File identifiers. Map images are looked for in the order Img2, Img1, Img.
inline constexpr wchar_t Img[] = L"IMG";
inline constexpr wchar_t Img1[] = L"IMG-Format1";
inline constexpr wchar_t Img2[] = L"IMG-Format2";
inline constexpr wchar_t Gpx11[] = L"http://www.topografix.com/GPX/1/1";
inline constexpr wchar_t AdmImage[] = L"ADM 1.1 Default"; ///< A disk image of the user's data.
inline constexpr wchar_t Zpi[] = L"ZPI0.0";               ///< Points of interest of the maker's format.
inline constexpr wchar_t Kwx2[] = L"" GLO_SCHEMA_ROOT L"KorrimoDatabase/v2";
inline constexpr wchar_t Wma[] = L"WMA";
inline constexpr wchar_t Mp3[] = L"MP3";
inline constexpr wchar_t Jpg[] = L"JPG";
inline constexpr wchar_t Jcv[] = L"JCV"; ///< Junction views.

// Directions of a file.
inline constexpr wchar_t InputToUnit[] = L"InputToUnit";
inline constexpr wchar_t OutputFromUnit[] = L"OutputFromUnit";
inline constexpr wchar_t InputOutput[] = L"InputOutput";

// Files and folders. The two spellings of the description's name are different names.
inline constexpr wchar_t LaptopDescription[] = L"VelmorDevice.XML"; ///< In each device folder.
inline constexpr wchar_t LaptopFolder[] = L"Roamdesk";              ///< The laptop navigation program's device folder.
inline constexpr wchar_t PhoneFolder[] = L"\\Velmor\\";
inline constexpr wchar_t PhoneDescription[] = L"VelmorDevice.xml";
inline constexpr wchar_t KmlOverlays[] = L"KmlOverlays"; ///< The collection of ground overlays.
inline constexpr wchar_t MapSetFile[] = L"OSTRELPK.OPK"; ///< Inside a map image.
inline constexpr wchar_t UserDataWaypoints[] = L"USERDATA.WPT";
inline constexpr wchar_t UserDataProximity[] = L"USERDATA.PRX";
inline constexpr wchar_t UserDataRoutes[] = L"USERDATA.RTE";
inline constexpr wchar_t UserDataTracks[] = L"USERDATA.TRK";

} // namespace zdx::names
