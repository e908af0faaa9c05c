#pragma once

// What the overlay transfers of units share: the local folder of a unit's unpacked KMZ files, the file names made
// of overlay names, and the KMZ package of one KML overlay.

#include "zdx/Phase.h"

#include <cstdint>
#include <string>

namespace thr {
template <class Phase>
class PhasedProgress_t;
} // namespace thr

namespace zgb {
class Database_t;
class KmlOverlayData_t;
} // namespace zgb

namespace zdx {

class MSTORTransferIntf_t;

/// The progress of one overlay file: a phase of 100 that each file moves on by 20, so that it cycles 20, 40, 60,
/// 80, 0.
inline constexpr std::uint32_t OverlayProgressTotal = 100;
inline constexpr std::uint32_t OverlayProgressStep = 20;

/// "DeviceKmlOverlays/" of the local data, then the last name of the unit's root and "/"; made when missing. The
/// mount folder's last name stands for a drive letter: the desktop names it for the volume and keeps it apart from
/// every other volume mounted at once, so two units unpack into two folders.
std::wstring GetKmlOverlayFolderOf(const std::wstring& root);

/// Loads a KML or KMZ file of a unit as an overlay set of the store, unpacked below the folder in one of the file's
/// own name. Raises kml::InvalidKmlFile_t.
void LoadKmlOverlayFile(zgb::Database_t& store, const std::wstring& path, const std::wstring& overlayFolder);

/// A name that stays in its folder as a file name: no separators, no "..", nothing that a unit cannot hold.
std::wstring MakeOverlayFileName(const std::wstring& name);

/// Packs the overlay's ground overlays into the file; false, and nothing written, for an overlay without any.
/// Raises zgb::KeyNotFound_t for a ground overlay that the store lacks, and the zip layer's errors.
bool WriteKmzPackage(const zgb::Database_t& store, const zgb::KmlOverlayData_t& overlay, const std::wstring& path);

/// Imports every raster-tile file of a unit's folder (a full path with its final separator; empty for none), matched
/// without regard to case and kept below the unit's root, keeping the copies in `localFolder`. Files that cannot be
/// read are passed over. Moves the progress on by 20 a file and ends the store's transaction.
void ReceiveZjxFiles(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                     const MSTORTransferIntf_t& unit, const std::wstring& folder, const std::wstring& localFolder);

/// One raster-tile file into the store, in the link's phases of user data and of the end.
void ImportZjxFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress, const std::wstring& path,
                   const std::wstring& localFolder);

} // namespace zdx
