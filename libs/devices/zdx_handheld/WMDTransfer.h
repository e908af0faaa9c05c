#pragma once

// The file-level transfer of a Windows Mobile handheld: its paths are the handheld's own, reached through the
// handheld layer (libs/devices/ppd), and each transfer starts the navigation application in its GPX exchange mode and
// ends that mode again. A map image on the handheld opens as a disk through `WindowsMobileMedia_t`, so that its map-set
// file is read without copying the image. Used by one thread at a time.

#include "dsk/Media.h"
#include "glo/Optional.h"
#include "ppd/Device.h"
#include "ppd/Files.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"
#include "zdx/Transfer.h"

#include <cstdint>
#include <string>

namespace zdx {

/// A storage location of the handheld: the file that a map image takes there, the name shown for it, and its room.
class WindowsMobileLocation_t final : public ppd::LocationIntf_t {
public:
    WindowsMobileLocation_t(std::wstring path, std::wstring name, glo::Optional_t<std::uint64_t> free,
                            std::uint32_t used)
        : path_(std::move(path)), name_(std::move(name)), free_(free), used_(used)
    {
    }

    std::wstring GetName() const override { return name_; }
    glo::Optional_t<std::uint64_t> GetFreeSpace() const override { return free_; }
    std::uint32_t GetUsedSpace() const override { return used_; }
    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
    std::wstring name_;
    glo::Optional_t<std::uint64_t> free_;
    std::uint32_t used_;
};

/// The navigation application's places and the words that switch its exchange mode.
inline constexpr wchar_t NalveAtRoot[] = L"/Velmor/Nalve.exe";
inline constexpr wchar_t NalveInStorage[] = L"/Storage/Velmor/Nalve.exe";

class WMDTransfer_t final : public MSTORTransferIntf_t {
public:
    WMDTransfer_t(glo::Optional_t<WindowsMobileLocation_t> location, std::wstring name)
        : location_(std::move(location)), name_(std::move(name))
    {
    }

    std::wstring GetLocationName() const override { return name_; }
    /// Every folder of the path's folder; "\" and "/" both separate.
    void CreateFolders(const std::wstring& devicePath) const override;
    /// With `wait`, looks every half second until the file is there and not empty.
    bool FileExists(const std::wstring& devicePath, const thr::CancelRequested_t& cancel,
                    bool wait = false) const override;
    /// The free bytes of the path's top folder, with the size of the file that the path already names.
    glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePath) const override;
    /// Starts the application with "-entergpximport" towards the handheld, "-entergpxexport" from it; nothing
    /// when it is not installed. Raises MSTORException_t when it cannot be started.
    void BeginTransfer(const VelmorDeviceFileIntf_t& description, Direction_t direction) override;
    /// Starts the application with "-exitgpx" when BeginTransfer did; any failure is passed over.
    void EndTransfer() override;
    /// The path of the location given at construction, which must be there.
    std::wstring GetMapSetPath(const VelmorDeviceFileIntf_t& description, const std::vector<std::wstring>& identifiers,
                               Direction_t direction) const override;
    std::wstring GetFullPath(const std::wstring& devicePath) const override { return devicePath; }
    std::wstring GetRelativePath(const std::wstring& fullPath) const override { return fullPath; }
    /// In blocks of 1 MiB and 256 KiB. A cancel raises glo::Terminate_t.
    void WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                   const thr::CancelRequested_t& cancel) const override;
    void WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                              const thr::CancelRequested_t& cancel) const override;
    /// In the phases of a mass-storage and of a link transfer.
    void ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                     thr::PhasedProgress_t<DevicePhase_t>& progress,
                     const thr::CancelRequested_t& cancel) const override;
    void ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                              thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const thr::CancelRequested_t& cancel) const override;
    void ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                           const thr::CancelRequested_t& cancel) const override;
    void FinishFile(fil::FileIntf_t&, const std::wstring&, thr::Progress_t&,
                    const thr::CancelRequested_t&) const override
    {
    }

    const std::wstring& GetApplication() const { return application_; }

private:
    void Write(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
               const thr::CancelRequested_t& cancel, std::uint32_t block) const;
    void Receive(const std::wstring& fullPath, const std::wstring& localPath,
                 thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                 DevicePhase_t phase) const;

    glo::Optional_t<WindowsMobileLocation_t> location_;
    std::wstring name_;
    std::wstring application_;
};

/// One file of the handheld as a disk's medium.
class WindowsMobileMedia_t final : public dsk::Media_t {
public:
    /// Raises ppd::FileNotFound_t or ppd::FileError_t.
    WindowsMobileMedia_t(std::wstring path, bool readOnly);
    ~WindowsMobileMedia_t() override;

    /// Raises glo::OutOfRange_t for a file of 4 GiB or more.
    std::uint64_t GetSize() override;
    void Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* data, std::uint32_t count) override;
    void Seek(std::uint64_t position) override;
    std::wstring GetName() const override { return path_; }
    bool IsReadOnly() const override { return readOnly_; }

private:
    std::wstring path_;
    ppd::File_t file_;
    bool readOnly_;
};

} // namespace zdx
