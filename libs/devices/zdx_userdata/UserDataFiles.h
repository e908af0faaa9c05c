#pragma once

// The files in which user data travels to and from units: the user-data image (ADM) and GPX 1.1, written into and
// read from local files that the transfers copy, and the tracks of a unit's KWX history files.
//
// All run on a transfer thread and reach the user only through the message box they are given, which is the
// worker's proxy. Nobody else may use the store meanwhile.

#include "glo/Optional.h"
#include "zdx/Device.h"

#include <cstdint>
#include <string>

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr
namespace tui {
class MessageBoxIntf_t;
}
namespace zgb {
class Database_t;
}

namespace zdx {

class MSTORTransferIntf_t;

/// Writes the user-data image of the kinds into a new file, sized to the room that the unit has (4 GiB less one
/// byte when unknown). When the data cannot fit, tells the user that `locationName` lacks room and raises
/// glo::ExitThread_t. A cancel raises glo::Terminate_t.
void WriteAdmFile(tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel, const zgb::Database_t& store,
                  const ItemKinds_t& kinds, const std::wstring& locationName,
                  const glo::Optional_t<std::uint64_t>& available, const std::wstring& path);

/// Adds the user-data image's items of the kinds to the store, advancing the progress by one. A damaged image
/// (dsk::BadStream_t, dsk::BadImageHeader_t, fil::BadFilePosition_t, adm::InvalidFileFormat_t) or one too new
/// (adm::VersionMismatch_t) is told to the user and its error raised again; the files read before it stay.
void ReadAdmFile(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                 const std::wstring& path, const ItemKinds_t& kinds, zgb::Database_t& store);

/// Writes the store's items of the kinds as GPX 1.1, geocache listings through their stylesheet, whole or not at
/// all. The store is left as it was. Raises glo::XsltException_t when the listings cannot be prepared, and with a
/// cancel object glo::Terminate_t when a cancel is requested.
void WriteGpxFile(const zgb::Database_t& store, const ItemKinds_t& kinds, const std::wstring& path);
void WriteGpxFile(const zgb::Database_t& store, const ItemKinds_t& kinds, const std::wstring& path,
                  const thr::CancelRequested_t& cancel);

/// Adds a GPX file to the store, advancing the progress by two, and then cuts the whole store to the kinds: give it
/// a store that holds only what was read. Raises gpxex::InvalidGpxFile_t and the file system's errors.
void ReadGpxFile(thr::Progress_t& progress, const std::wstring& path, const ItemKinds_t& kinds, zgb::Database_t& store);

/// Adds the tracks of the unit's KWX history files that the pattern names (its last name may hold "*") to the
/// store, through their GPX form, and cuts the store to the kinds once at the end. A file that does not lie on
/// the unit is passed over; one that cannot be turned into GPX, or whose GPX cannot be read, is named to the user
/// (string 8456) and the next one read.
void ReadKwxFiles(thr::Progress_t& progress, const std::wstring& pattern, const ItemKinds_t& kinds,
                  zgb::Database_t& store, tui::MessageBoxIntf_t& messageBox, const MSTORTransferIntf_t& unit);

/// The computer's path of a path found on the unit, below the unit's root with links resolved; empty when it
/// would lead elsewhere. A unit's file system can hold links, and one that leads off the unit would have a
/// transfer read, or replace, a file of the computer as if it were the unit's.
std::wstring ConfineToUnit(const MSTORTransferIntf_t& unit, const std::wstring& fullPath);

/// "The selected device has no ... on it." with the words of maps, waypoints, routes and tracks among the kinds.
std::wstring DescribeNothingReceived(const ItemKinds_t& kinds);

} // namespace zdx
