#pragma once

// The files of a memory card: where the user data and the map image lie below its root, the copies onto it and
// off it, the room for a file, and the error of a card that failed.
//
// A root is the card's mount path with a closing "/". Names on the card match without regard to case, and every
// path stays below the root.

#include "glo/Optional.h"
#include "glo/win/Error.h"
#include "zdx/Phase.h"
#include "zdx/Transfer.h"

#include <cstdint>
#include <string>

namespace zdx {

/// A card that failed while it was read or written; the code tells whether it was taken away (`IsMediaGone`).
class RemovableMediaDeviceError_t : public win::Error_t {
public:
    explicit RemovableMediaDeviceError_t(int code, std::source_location where = std::source_location::current())
        : win::Error_t(code, where)
    {
    }
    explicit RemovableMediaDeviceError_t(const win::Error_t& error) : win::Error_t(error) {}
};

/// Whether a code says that the card, or its file, is gone: what the user is asked to put right.
bool IsMediaGone(int code);

/// The device paths of the user data in its two forms and of the map image. None starts with "/": the root already
/// ends with one, and the map image's path is the same file either way.
inline constexpr wchar_t UserDataAdmPath[] = L"velmor/userdata/userdata.adm";
inline constexpr wchar_t UserDataGpxPath[] = L"velmor/GPX/userdata.gpx";
inline constexpr wchar_t MapImagePath[] = L"velmor/zmapsupp.img";

/// The device path of the user-data file to read: the newer, GPX when they are as old; empty without one. A card
/// that fails while it is asked raises RemovableMediaDeviceError_t.
std::wstring ChooseUserDataFile(const MSTORTransferIntf_t& card);

/// Copies the rest of the open file to the device path, whole or not at all, synced before it returns; when there
/// is room only in the old file's place, that goes first. A cancel raises glo::Terminate_t, a failure of the card
/// RemovableMediaDeviceError_t.
///
/// A cancelled copy leaves no part of the file, rather than the part written: the unit reads whatever lies at that
/// path as its user data or map image, and a cut one would stand in for the whole file that it replaced. For the
/// same reason the file is written beside its place and synced once whole before it takes the old one's name, which
/// puts it on the card before the call returns as writing every piece through would, without a partial file at the
/// path meanwhile.
void CopyToRemovableMedia(fil::FileIntf_t& source, const MSTORTransferIntf_t& card, const std::wstring& devicePath,
                          thr::Progress_t& progress, const thr::CancelRequested_t& cancel);

/// Copies a file of the card to a local path, setting the progress to the link's phase of user data with the size
/// and 2 as total: the reading that follows counts the rest. Raises RemovableMediaDeviceError_t as above, also when
/// the card's file cannot be opened: a file that has gone from the card between the choice and the copy is a card
/// taken away or changed, which the transfer tells the user as it tells every failed card, not as an error of ours.
void CopyFromRemovableMedia(const MSTORTransferIntf_t& card, const std::wstring& devicePath,
                            const std::wstring& localPath, thr::PhasedProgress_t<DevicePhase_t>& progress,
                            const thr::CancelRequested_t& cancel);

/// Makes the folders of the device path on the card; a failure, or a card whose root has gone, raises
/// RemovableMediaDeviceError_t.
void CreateFoldersOnCard(const MSTORTransferIntf_t& card, const std::wstring& devicePath);

/// The bytes that a file at the device path may take: the card's free bytes and those of the file it replaces.
/// Empty when the card cannot be asked.
glo::Optional_t<std::uint64_t> GetSpaceForFile(const MSTORTransferIntf_t& card, const std::wstring& devicePath);

/// The same room, for a transfer that stops on a card it cannot ask: a card whose root has gone, or whose free
/// space cannot be read, raises RemovableMediaDeviceError_t before anything is built for it.
glo::Optional_t<std::uint64_t> MeasureRoomOnCard(const MSTORTransferIntf_t& card, const std::wstring& devicePath);

/// Whether the room lets a file of that size go ahead: unknown room, and 4 GiB or more, always do.
bool HasRoomFor(const glo::Optional_t<std::uint64_t>& room, std::uint64_t size);

} // namespace zdx
