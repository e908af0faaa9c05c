#include "zdx_handheld/WMDTransfer.h"

#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/Error.h"
#include "ppd/Exception.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/DeviceFile.h"
#include "zdx/Names.h"

#include <chrono>
#include <vector>

namespace zdx {

namespace {

constexpr std::chrono::milliseconds FilePollInterval{500};
constexpr std::uint32_t ImageBlock = 1 << 20;
constexpr std::uint32_t SmallBlock = 1 << 18;
constexpr std::uint32_t ReadBlock = 1 << 20;
constexpr std::uint32_t ImageCacheBlocks = 8;

bool IsSeparator(wchar_t character)
{
    return character == L'\\' || character == L'/';
}

/// The remote layer's failures of a copy in the words of mass storage.
template <class Work>
void Translated(Work work)
{
    try {
        work();
    } catch (const ppd::FileNotFound_t& failure) {
        throw MSTORFileNotFound_t{failure.GetMessage()};
    } catch (const ppd::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    } catch (const fil::FileError_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
}

} // namespace

void WMDTransfer_t::CreateFolders(const std::wstring& devicePath) const
{
    const auto last = std::find_if(devicePath.rbegin(), devicePath.rend(), IsSeparator);
    if (last == devicePath.rend())
        return;
    const std::wstring folder = devicePath.substr(0, static_cast<std::size_t>(devicePath.rend() - last - 1));
    try {
        ppd::CreatePath(folder);
    } catch (const ppd::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
}

bool WMDTransfer_t::FileExists(const std::wstring& devicePath, const thr::CancelRequested_t& cancel, bool wait) const
{
    try {
        ppd::FindFile_t find;
        find.FindFirst(devicePath);
        while (wait && !(find.IsFound() && find.GetFound().size != 0)) {
            cancel.Wait(FilePollInterval);
            find.FindFirst(devicePath);
            if (cancel.IsCancelRequested())
                throw glo::Terminate_t{};
        }
        return find.IsFound();
    } catch (const ppd::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
}

glo::Optional_t<std::uint64_t> WMDTransfer_t::GetAvailableSpace(const std::wstring& devicePath) const
{
    std::size_t slash = devicePath.find(L'/');
    if (slash == 0)
        slash = devicePath.find(L'/', 1);
    const std::wstring root = slash == std::wstring::npos ? devicePath : devicePath.substr(0, slash);
    glo::Optional_t<std::uint64_t> free = ppd::GetDiskFreeSpace(root);
    if (!free.IsPresent())
        return free;
    try {
        ppd::FindFile_t find;
        if (find.FindFirst(devicePath))
            return glo::Optional_t<std::uint64_t>{*free + find.GetFound().size};
    } catch (const ppd::Error_t&) {
    }
    return free;
}

void WMDTransfer_t::BeginTransfer(const VelmorDeviceFileIntf_t& description, Direction_t direction)
{
    glo::Assert(direction == ToUnit || direction == FromUnit);
    const glo::Optional_t<std::wstring> named = description.GetAppPath();
    if (named.IsPresent()) {
        application_ = *named;
    } else {
        ppd::FindFile_t find;
        application_ = find.FindFirst(NalveAtRoot) ? NalveAtRoot : NalveInStorage;
    }
    ppd::FindFile_t find;
    if (!find.FindFirst(application_)) {
        application_.clear();
        return;
    }
    find.Close();
    ppd::RemoteApiIntf_t* api = ppd::GetRemoteApi();
    const std::wstring arguments = std::wstring{L"-entergpx"} + (direction == ToUnit ? L"import" : L"export");
    if (!api || !api->CreateProcess(application_, arguments))
        throw MSTORException_t{L"Cannot start " + application_};
}

void WMDTransfer_t::EndTransfer()
{
    if (application_.empty())
        return;
    try {
        if (ppd::RemoteApiIntf_t* api = ppd::GetRemoteApi())
            api->CreateProcess(application_, L"-exitgpx");
    } catch (...) {
        // Telling the unit's application to exit is best effort: the transfer is over either way.
    }
}

std::wstring WMDTransfer_t::GetMapSetPath(const VelmorDeviceFileIntf_t&, const std::vector<std::wstring>&,
                                          Direction_t) const
{
    glo::Assert(location_.IsPresent());
    return location_->GetPath();
}

void WMDTransfer_t::Write(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                          const thr::CancelRequested_t& cancel, std::uint32_t block) const
{
    Translated([&] {
        ppd::File_t file;
        file.Open(destination, ppd::GenericWrite, ppd::CreateAlways, ppd::AttributeNormal, 0);
        std::vector<std::uint8_t> buffer(block);
        for (std::uint32_t read = source.Read(buffer.data(), block); read > 0;
             read = source.Read(buffer.data(), block)) {
            // A cancelled copy ends the transfer rather than returning as if the whole file had been written, so
            // that nothing after it takes a partial file for a complete one.
            if (cancel.IsCancelRequested())
                throw glo::Terminate_t{};
            if (file.Write(buffer.data(), read) < read)
                throw MSTORException_t{L"Short write to " + destination};
            progress.Advance(read);
        }
        file.Close();
    });
}

void WMDTransfer_t::WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                              const thr::CancelRequested_t& cancel) const
{
    Write(source, destination, progress, cancel, ImageBlock);
}

void WMDTransfer_t::WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination,
                                         thr::Progress_t& progress, const thr::CancelRequested_t& cancel) const
{
    Write(source, destination, progress, cancel, SmallBlock);
}

void WMDTransfer_t::Receive(const std::wstring& fullPath, const std::wstring& localPath,
                            thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                            DevicePhase_t phase) const
{
    Translated([&] {
        ppd::File_t file;
        file.Open(fullPath, ppd::GenericRead, ppd::OpenExisting, ppd::AttributeNormal, 0);
        const auto size = glo::NumericCast<std::uint32_t>(file.GetSize());
        // The reading of the copied file that follows counts the last two steps, so that the bar ends full.
        progress.SetPhase(phase, size + 2);
        // A local write that falls short raises the local file's own error, which names it, and is told as trouble
        // of the computer's file like the other local failures.
        fil::File_t local{localPath, fil::File_t::Mode_t::Write};
        std::vector<std::uint8_t> buffer(ReadBlock);
        for (std::uint32_t read = file.Read(buffer.data(), ReadBlock); read > 0;
             read = file.Read(buffer.data(), ReadBlock)) {
            // As for a write: the reading that follows must not take a part of the file for all of it.
            if (cancel.IsCancelRequested())
                throw glo::Terminate_t{};
            local.Write(buffer.data(), read);
            progress.Advance(read);
        }
    });
}

void WMDTransfer_t::ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                                thr::PhasedProgress_t<DevicePhase_t>& progress,
                                const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceivePhase);
}

void WMDTransfer_t::ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                                         thr::PhasedProgress_t<DevicePhase_t>& progress,
                                         const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceiveLinkPhase);
}

void WMDTransfer_t::ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                                      const thr::CancelRequested_t&) const
{
    try {
        Translated([&] {
            const auto disk = glo::MakeSmart<dsk::Disk_t>(
                glo::SmartPtr_t<dsk::Media_t>{new WindowsMobileMedia_t{imagePath, true}}, ImageCacheBlocks);
            // An image without partitions holds no map-set file either.
            if (disk->GetPartitionCount() == 0)
                return;
            for (dsk::File_t& file : disk->GetPartition(0).GetRootDirectory()) {
                if (file.GetName() == names::MapSetFile) {
                    file.Open(dsk::File_t::Mode_t::Read);
                    file.ExportToHostFile(localPath);
                    return;
                }
            }
        });
    } catch (const dsk::BadStream_t& failure) {
        throw MSTORBadStream_t{L"The map image " + imagePath + L" is damaged: " + failure.GetMessage()};
    } catch (const dsk::BadImageHeader_t& failure) {
        // A record that points past its partition is as damaged as a stream that ends early.
        throw MSTORBadStream_t{L"The map image " + imagePath + L" has a damaged header: " + failure.GetMessage()};
    }
}

WindowsMobileMedia_t::WindowsMobileMedia_t(std::wstring path, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly)
{
    if (readOnly_)
        file_.Open(path_, ppd::GenericRead, ppd::OpenExisting, ppd::AttributeNormal, ppd::ShareRead);
    else
        file_.Open(path_, ppd::GenericRead | ppd::GenericWrite, ppd::OpenAlways, ppd::AttributeNormal, 0);
}

WindowsMobileMedia_t::~WindowsMobileMedia_t()
{
    try {
        file_.Close();
    } catch (...) {
        // Nothing may escape a destructor; a failure to close the file on the unit is passed over.
    }
}

std::uint64_t WindowsMobileMedia_t::GetSize()
{
    return glo::NumericCast<std::uint32_t>(file_.GetSize());
}

void WindowsMobileMedia_t::Write(const void* data, std::uint32_t count)
{
    glo::Assert(!readOnly_);
    // A write that the handheld takes only in part would leave a hole in the image that the disk takes for
    // written, so it fails as the remote file's own error.
    if (file_.Write(static_cast<const std::uint8_t*>(data), count) < count)
        throw ppd::FileError_t{L"Short write to " + path_};
}

std::uint32_t WindowsMobileMedia_t::Read(void* data, std::uint32_t count)
{
    return file_.Read(static_cast<std::uint8_t*>(data), count);
}

// The handheld's file pointer takes a signed 32-bit offset: a seek beyond it raises rather than wrapping round.
void WindowsMobileMedia_t::Seek(std::uint64_t position)
{
    file_.Seek(glo::NumericCast<std::int32_t>(position));
}

} // namespace zdx
