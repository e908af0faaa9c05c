#pragma once

// The seam to the phone vendor's connectivity library, as the calls that this program makes of it: the connected
// phones, and for one phone its file system: memory, file information, folders and copies with a listener that
// hears of their progress and may stop them. Linux has no such library, so the one that the program uses is absent
// unless a test sets another: it does not load, and no phone is ever found.
//
// The calls keep the library's conventions: a result code, 0 for success; phone paths with backslashes, the
// memory card being "\\E:"; a folder named with its final backslash. Any thread may call, one call at a time
// (NokiaApi.h serialises them).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sym {

using Handle_t = std::uintptr_t;

/// Result codes that callers tell apart.
namespace results {
inline constexpr std::uint32_t Success = 0;
/// A listener asked to stop the copy.
inline constexpr std::uint32_t Cancelled = 0x80100020;
inline constexpr std::uint32_t FileNotFound = 0x80400004;
inline constexpr std::uint32_t FolderNotFound = 0x80500001;
inline constexpr std::uint32_t FileInUse = 0x80400007;
inline constexpr std::uint32_t FolderExists = 0x80500004;
} // namespace results

/// The copy options: from the phone to the computer, and from the computer to the phone.
inline constexpr std::uint32_t CopyFromPhoneOption = 18;
inline constexpr std::uint32_t CopyToPhoneOption = 20;
/// The medium that a file system is opened on: the phone's own.
inline constexpr std::uint32_t PhoneMedia = 1;

/// One connected phone.
struct DeviceRecord_t {
    std::wstring serialNumber;
    std::wstring friendlyName;
};

/// What the library tells of one file.
struct FileRecord_t {
    std::uint32_t size = 0;
};

/// Hears of the file operations of a file system while it is listened to; called on a thread of the library's.
class FileNotifyIntf_t {
public:
    virtual ~FileNotifyIntf_t() = default;
    /// The progress of a copy; Cancelled asks the library to stop it.
    virtual std::uint32_t OnFileOperation(std::uint32_t operation, std::uint32_t status, std::uint32_t progress) = 0;
    virtual std::uint32_t OnFolderChange(std::uint32_t operation) = 0;
};

class ConnectivityIntf_t {
public:
    virtual ~ConnectivityIntf_t() = default;

    /// Whether the library can be loaded at all.
    virtual bool IsLoadable() = 0;

    virtual std::uint32_t Initialize(std::uint32_t version, std::wstring_view client) = 0;
    virtual std::uint32_t Uninitialize(std::uint32_t options) = 0;

    virtual std::uint32_t OpenDeviceManagement(Handle_t& handle) = 0;
    virtual std::uint32_t CloseDeviceManagement(Handle_t handle) = 0;
    virtual std::uint32_t GetDeviceCount(Handle_t handle, std::uint32_t& count) = 0;
    /// At most `count` records; `count` becomes the number given.
    virtual std::uint32_t GetDevices(Handle_t handle, std::uint32_t& count, std::vector<DeviceRecord_t>& records) = 0;
    virtual std::uint32_t FreeDevices(std::vector<DeviceRecord_t>& records) = 0;

    virtual std::uint32_t OpenFileSystem(std::wstring_view serialNumber, std::uint32_t& media, Handle_t& handle,
                                         std::uint32_t& deviceId) = 0;
    virtual std::uint32_t CloseFileSystem(Handle_t handle) = 0;
    /// The free, total and used bytes of a memory of the phone, such as "MMC".
    virtual std::uint32_t GetMemoryInfo(Handle_t handle, std::wstring_view memory, std::uint64_t& free,
                                        std::uint64_t& total, std::uint64_t& used) = 0;
    /// Makes the folder `name` in `parent`.
    virtual std::uint32_t CreateFolder(Handle_t handle, std::wstring_view name, std::wstring_view parent) = 0;
    virtual std::uint32_t FindFile(Handle_t handle, std::wstring_view name, FileRecord_t& record,
                                   std::wstring_view folder) = 0;
    virtual std::uint32_t FreeFileRecord(FileRecord_t& record) = 0;
    /// With CopyFromPhoneOption: the file `name` of the phone's folder `from` to the local path `to`. With
    /// CopyToPhoneOption: the local path `from`, whose file name is `name`, into the phone's folder `to`.
    virtual std::uint32_t CopyFile(Handle_t handle, std::uint32_t options, std::wstring_view name,
                                   std::wstring_view from, std::wstring_view to) = 0;
    virtual std::uint32_t StartListening(Handle_t handle, FileNotifyIntf_t& listener) = 0;
    virtual std::uint32_t StopListening(Handle_t handle, FileNotifyIntf_t& listener) = 0;
};

/// The library that every operation uses: an absent one, unless another was set.
std::shared_ptr<ConnectivityIntf_t> GetConnectivity();
/// Sets the library for the whole process, or the absent one again when null, and returns the one before.
std::shared_ptr<ConnectivityIntf_t> SetConnectivity(std::shared_ptr<ConnectivityIntf_t> library);

} // namespace sym
