/*
 * Moves files on and off a memory card, measures its room and picks the user-data file to read.
 * Device paths are turned into full paths by the card object, and failures from several layers are
 * turned into RemovableMediaDeviceError_t, whose code IsMediaGone later sorts into a card taken
 * away or a card in trouble. A sender would measure the room, put it to HasRoomFor, make the
 * folders and then copy.
 */
#include "zdx_userdata/RemovableMediaFiles.h"

#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "ioa/Phase.h"
#include "thr/PhasedProgress.h"
#include "zdx/Transfer.h"

#include <cerrno>

namespace zdx {

namespace {

/// A size of 4 GiB or more is beyond any check.
constexpr std::uint64_t CheckedRoom = 0x100000000ULL;

// An empty full path means that the card has no such place; raising here keeps it from reaching
// the file functions as a name.
std::wstring FullPath(const MSTORTransferIntf_t& card, const std::wstring& devicePath)
{
    std::wstring path = card.GetFullPath(devicePath);
    if (path.empty())
        throw RemovableMediaDeviceError_t{ENOENT};
    return path;
}

/// What a failure of the card says: gone when its root has, otherwise an input or output error.
int CardFailureCode(const MSTORTransferIntf_t& card)
{
    const std::wstring root = card.GetFullPath(L"");
    // The choice of code matters to the user: IsMediaGone accepts ENODEV but not EIO.
    return !root.empty() && !win::IsDirectory(root) ? ENODEV : EIO;
}

// Empty stands for no path, no file or a folder. A failed look-up raises instead, so that a broken
// card is not mistaken for one without the file.
glo::Optional_t<glo::Time_t> LastWriteTime(const MSTORTransferIntf_t& card, const std::wstring& devicePath)
{
    const std::wstring path = card.GetFullPath(devicePath);
    if (path.empty())
        return {};
    try {
        const win::FoundFile_t found{path};
        if (!found.IsFound() || found.IsDirectory())
            return {};
        return found.GetLastWriteTime();
    } catch (const win::Error_t& failure) {
        throw RemovableMediaDeviceError_t{failure};
    }
}

} // namespace

bool IsMediaGone(int code)
{
    return code == ENOENT || code == ENODEV || code == ENOMEDIUM || code == ENXIO;
}

void CopyToRemovableMedia(fil::FileIntf_t& source, const MSTORTransferIntf_t& card, const std::wstring& devicePath,
                          thr::Progress_t& progress, const thr::CancelRequested_t& cancel)
{
    const std::wstring target = FullPath(card, devicePath);
    // The source need not stand at its beginning, and the progress may already count earlier
    // files, so both are noted for a second try.
    const std::uint64_t start = source.GetPosition();
    const std::uint32_t done = progress.GetCurrent();
    // The inner try serves the single retry. Its rethrow, and a failure of the second copy, go on
    // to the outer handlers; a cancel matches none of them and passes through unchanged.
    try {
        try {
            CopyStreamToFile(source, target, progress, cancel);
        } catch (const win::FileError_t& failure) {
            // The old file still takes its room; when there is room only in its place, it goes first.
            if (failure.GetCode() != ENOSPC || !win::IsFile(target) || !win::DeleteFile(target))
                throw;
            // The first try has moved both on. Without going back, the second file would lack its
            // beginning and the bar would count the same bytes twice.
            source.Seek(start);
            progress.SetCurrent(done);
            CopyStreamToFile(source, target, progress, cancel);
        }
    } catch (const win::Error_t& failure) {
        throw RemovableMediaDeviceError_t{failure};
    } catch (const fil::FileError_t&) {
        throw RemovableMediaDeviceError_t{EIO};
    } catch (const MSTORException_t&) {
        throw RemovableMediaDeviceError_t{EIO};
    }
}

void CopyFromRemovableMedia(const MSTORTransferIntf_t& card, const std::wstring& devicePath,
                            const std::wstring& localPath, thr::PhasedProgress_t<DevicePhase_t>& progress,
                            const thr::CancelRequested_t& cancel)
{
    const std::wstring path = FullPath(card, devicePath);
    try {
        fil::File_t source{path};
        // The 2 is added before the check, so it is the whole total that is checked: 1000 bytes
        // give 1002.
        progress.SetPhase(ioa::Phase_t::UserData, fil::CheckedSize(source.GetSize() + 2, path));
        CopyStreamToFile(source, localPath, progress, cancel);
    } catch (const fil::FileNotFound_t&) {
        // A missing file is told apart from other file errors because ENOENT counts as media gone
        // and EIO does not.
        throw RemovableMediaDeviceError_t{ENOENT};
    } catch (const fil::FileError_t&) {
        throw RemovableMediaDeviceError_t{EIO};
    } catch (const win::Error_t& failure) {
        throw RemovableMediaDeviceError_t{failure};
    } catch (const MSTORException_t&) {
        throw RemovableMediaDeviceError_t{EIO};
    }
}

void CreateFoldersOnCard(const MSTORTransferIntf_t& card, const std::wstring& devicePath)
{
    try {
        card.CreateFolders(devicePath);
    } catch (const MSTORTroubleCommunicating_t&) {
        throw RemovableMediaDeviceError_t{CardFailureCode(card)};
    }
}

glo::Optional_t<std::uint64_t> GetSpaceForFile(const MSTORTransferIntf_t& card, const std::wstring& devicePath)
{
    try {
        return card.GetAvailableSpace(devicePath);
    } catch (const glo::Exception_t&) {
        // The error is dropped here, and HasRoomFor treats the empty result as room enough;
        // MeasureRoomOnCard is the variant that raises.
        return {};
    }
}

glo::Optional_t<std::uint64_t> MeasureRoomOnCard(const MSTORTransferIntf_t& card, const std::wstring& devicePath)
{
    try {
        return card.GetAvailableSpace(devicePath);
    } catch (const MSTORTroubleCommunicating_t&) {
        throw RemovableMediaDeviceError_t{CardFailureCode(card)};
    }
}

bool HasRoomFor(const glo::Optional_t<std::uint64_t>& room, std::uint64_t size)
{
    // The test for empty comes first because the others read the value. A room of 3 GiB turns away
    // a file of 3.5 GiB, but a room of 4 GiB lets even 5 GiB go ahead, and the copy itself then
    // has to find out.
    return !room || *room >= CheckedRoom || *room >= size;
}

std::wstring ChooseUserDataFile(const MSTORTransferIntf_t& card)
{
    const auto adm = LastWriteTime(card, UserDataAdmPath);
    const auto gpx = LastWriteTime(card, UserDataGpxPath);
    // The comparison is strict, so equal times fall through to GPX. ADM wins when it is alone or
    // later, for example 12:01 against 12:00.
    if (adm && (!gpx || *gpx < *adm))
        return UserDataAdmPath;
    return gpx ? UserDataGpxPath : L"";
}

} // namespace zdx
