#include "zdx/Transfer.h"

#include "glo/Assert.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/DeviceFile.h"
#include "zdx/Names.h"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <vector>

namespace zdx {

namespace {

constexpr std::wstring_view MapSetFolder = L"Velmor";
constexpr std::wstring_view MapSetBaseName = L"Temp";

std::wstring WithoutTrailingSeparator(std::wstring path)
{
    if (!path.empty() && (path.back() == L'/' || path.back() == L'\\'))
        path.pop_back();
    return path;
}

/// The nearest folder of a path that exists, going no higher than `top`.
std::wstring NearestFolder(std::wstring path, std::wstring_view top)
{
    while (!win::IsDirectory(path) && path.size() > top.size())
        path = win::SplitPath_t{WithoutTrailingSeparator(path)}.GetFolder();
    return path;
}

} // namespace

void FileTransfer_t::CreateFolders(const std::wstring& devicePath) const
{
    const std::wstring path = GetFullPath(devicePath);
    if (path.empty())
        throw MSTORTroubleCommunicating_t{L"Cannot create the folders of " + devicePath};
    // Folders go below the root only: a root that has gone is a unit unplugged, and its files would land on the
    // computer's disk.
    if (const std::wstring root = GetFullPath(L""); !root.empty() && !win::IsDirectory(root))
        throw MSTORTroubleCommunicating_t{win::FormatSystemMessage(ENODEV)};
    try {
        win::CreateDirectories(win::SplitPath_t{path}.GetFolder());
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    }
    if (!win::IsDirectory(win::SplitPath_t{path}.GetFolder()))
        throw MSTORTroubleCommunicating_t{L"Cannot create the folders of " + devicePath};
}

glo::Optional_t<std::uint64_t> FileTransfer_t::GetAvailableSpace(const std::wstring& devicePathOrPattern) const
{
    // A path off the unit has no room of the unit to measure.
    const std::wstring path = GetFullPath(devicePathOrPattern);
    if (path.empty())
        return {};
    const std::wstring root = GetFullPath(L"");
    std::uint64_t available = 0;
    // The free space comes from a folder that exists; when not even the root does, the unit is gone, which is no
    // lack of room.
    try {
        available = win::GetFreeDiskSpace(NearestFolder(win::SplitPath_t{path}.GetFolder(), root));
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    }
    try {
        // The files that the pattern names are replaced by the write, so their bytes count as room too. A link is
        // replaced, not what it leads to, which may lie anywhere. A folder is never replaced by a file, and its size
        // here is that of its entries' list, not room.
        for (win::FoundFile_t found{path}; found.IsFound(); found.FindNext()) {
            std::error_code error;
            if (!found.IsDots() && !found.IsDirectory() &&
                !std::filesystem::is_symlink(win::ToSystemPath(found.GetPath()), error))
                available += found.GetSize();
        }
    } catch (const win::Error_t& failure) {
        // A pattern that names nothing, or a folder not made yet, leaves the free space alone.
        if (failure.GetCode() != ENOENT)
            throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    }
    return available;
}

std::wstring FileTransfer_t::GetMapSetPath(const VelmorDeviceFileIntf_t& description,
                                           const std::vector<std::wstring>& identifiers, Direction_t direction) const
{
    const std::vector<std::wstring> paths =
        description.GetFilePathsForIdentifiers(std::wstring{names::SupplementalMaps}, identifiers,
                                               std::wstring{MapSetFolder}, std::wstring{MapSetBaseName}, direction);
    glo::Assert(!paths.empty());
    return GetFullPath(paths.front());
}

void FileTransfer_t::WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                               const thr::CancelRequested_t& cancel) const
{
    Write(source, destination, progress, cancel, CopyChunkSize);
}

void FileTransfer_t::WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination,
                                          thr::Progress_t& progress, const thr::CancelRequested_t& cancel) const
{
    Write(source, destination, progress, cancel, SmallCopyChunkSize);
}

void FileTransfer_t::Write(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                           const thr::CancelRequested_t& cancel, std::size_t chunkSize) const
{
    // A destination that leads off the unit, through a link on it, would have the write replace a file of the
    // computer.
    const std::wstring target = Confine(destination);
    if (target.empty())
        throw MSTORTroubleCommunicating_t{L"Not a path on the unit: " + destination};
    const std::uint64_t start = source.GetPosition();
    const std::uint32_t done = progress.GetCurrent();
    try {
        try {
            CopyStreamToFile(source, target, progress, cancel, chunkSize);
        } catch (const win::FileError_t& failure) {
            // The old file still takes its room; when there is room only in its place, it goes first, and a
            // failure then leaves neither.
            if (failure.GetCode() != ENOSPC || !win::IsFile(target) || !win::DeleteFile(target))
                throw;
            source.Seek(start);
            progress.SetCurrent(done);
            CopyStreamToFile(source, target, progress, cancel, chunkSize);
        }
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    } catch (const fil::FileError_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
}

void FileTransfer_t::ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                                 thr::PhasedProgress_t<DevicePhase_t>& progress,
                                 const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceivePhase);
}

void FileTransfer_t::ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                                          thr::PhasedProgress_t<DevicePhase_t>& progress,
                                          const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceiveLinkPhase);
}

void FileTransfer_t::Receive(const std::wstring& fullPath, const std::wstring& localPath,
                             thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                             DevicePhase_t phase) const
{
    // Likewise a file that leads off the unit would bring a file of the computer in as the unit's.
    const std::wstring path = Confine(fullPath);
    if (path.empty())
        throw MSTORTroubleCommunicating_t{L"Not a path on the unit: " + fullPath};
    fil::File_t source{path};
    // The reading that follows the copy counts the last two steps. A file of 4 GiB or more is refused as a file
    // error that names it and its size, as a file of the unit that cannot be read is. The total of a file just below
    // that stays at the largest count rather than wrapping to nothing.
    const std::uint32_t size = fil::CheckedSize(source.GetSize(), path);
    progress.SetPhase(phase, size > std::numeric_limits<std::uint32_t>::max() - 2
                                 ? std::numeric_limits<std::uint32_t>::max()
                                 : size + 2);
    try {
        CopyStreamToFile(source, localPath, progress, cancel, CopyChunkSize);
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    }
}

MSDTransfer_t::MSDTransfer_t(const std::wstring& root, std::wstring locationName)
    : FileTransfer_t(std::move(locationName)), root_(win::WithTrailingSlash(win::ToForwardSlashes(root)))
{
}

std::wstring MSDTransfer_t::GetFullPath(const std::wstring& devicePath) const
{
    // Descriptions write their paths with "\\"; this system's paths take "/" only. Any run of leading separators
    // goes, not just one: the root already closes with "/", and "//" would name the same folder anyway.
    std::wstring relative = win::ToForwardSlashes(devicePath);
    while (!relative.empty() && relative.front() == L'/')
        relative.erase(0, 1);
    if (relative.empty())
        return root_;
    // The paths come from the unit's own files, so one that leads out of the root, also through a link, maps to
    // nothing rather than to a file of the computer.
    std::wstring full = win::ConfinePath(root_, relative).GetOr(std::wstring{});
    // A folder keeps its closing separator.
    if (!full.empty() && relative.back() == L'/')
        full = win::WithTrailingSlash(full);
    return full;
}

std::wstring MSDTransfer_t::GetRelativePath(const std::wstring& fullPath) const
{
    // The root is kept with a closing "/" however it was given, so the rest gets back the leading separator that
    // the root took from it: the device path then maps to the same full path again.
    const std::wstring forward = win::ToForwardSlashes(fullPath);
    if (forward.starts_with(root_))
        return L"/" + forward.substr(root_.size());
    return fullPath;
}

std::wstring MSDTransfer_t::Confine(const std::wstring& fullPath) const
{
    const std::wstring forward = win::ToForwardSlashes(fullPath);
    if (!forward.starts_with(root_))
        return {};
    const std::wstring rest = forward.substr(root_.size());
    return rest.empty() ? std::wstring{} : GetFullPath(rest);
}

bool MSDTransfer_t::FileExists(const std::wstring& devicePath, const thr::CancelRequested_t&, bool) const
{
    const std::wstring path = GetFullPath(devicePath);
    if (path.empty())
        return false;
    const win::FoundFile_t found{WithoutTrailingSeparator(path)};
    // A card reader without its card reports no medium where a drive would report that it is not ready.
    if (!found.IsDriveReady())
        throw MSTORTroubleCommunicating_t{win::FormatSystemMessage(ENOMEDIUM)};
    return found.IsFound();
}

bool IsOfSaneSize(const std::wstring& fullPath, std::uint64_t maxBytes)
{
    std::uint64_t size = 0;
    try {
        size = win::GetFileSize(fullPath);
    } catch (const glo::Exception_t&) {
        return true;
    }
    if (size <= maxBytes)
        return true;
    win::DebugServer_t::Log(L"Skipped a file of " + std::to_wstring(size) + L" bytes, larger than any unit writes: " +
                            fullPath + L"\n");
    return false;
}

void CopyStreamToFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      const thr::CancelRequested_t& cancel, std::size_t chunkSize)
{
    const std::uint64_t size = source.GetSize();
    const std::uint64_t expected = size > source.GetPosition() ? size - source.GetPosition() : 0;
    const int shift = thr::GetProgressShift(expected);
    win::SafeFile_t output{destination};
    std::vector<std::uint8_t> chunk(chunkSize);
    std::uint64_t copied = 0;
    for (;;) {
        const std::uint32_t count = source.Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        if (count == 0)
            break;
        // Nothing of a cancelled copy reaches the destination, so the caller must not take it as written.
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
        output.Write(glo::ByteView_t{chunk.data(), count});
        progress.Advance(static_cast<std::uint32_t>(((copied + count) >> shift) - (copied >> shift)));
        copied += count;
    }
    // A unit pulled out while its file was read ends the file early.
    if (copied < expected)
        throw MSTORException_t{L"The unit's file ended after " + std::to_wstring(copied) + L" of " +
                               std::to_wstring(expected) + L" bytes"};
    output.Commit();
}

void CopyFile(const std::wstring& source, const std::wstring& destination, thr::Progress_t& progress,
              const thr::CancelRequested_t& cancel, std::size_t chunkSize)
{
    fil::File_t input;
    try {
        input.Open(source);
    } catch (const fil::FileError_t&) {
        throw MSTORTroubleCommunicating_t{L"Cannot read " + source};
    }
    try {
        CopyStreamToFile(input, destination, progress, cancel, chunkSize);
    } catch (const MSTORException_t&) {
        throw MSTORTroubleCommunicating_t{L"Cannot read " + source};
    }
}

} // namespace zdx
