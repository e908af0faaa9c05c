#pragma once

// Phones as a test describes them, behind the vendor's connectivity library: each with a serial number, a name,
// the folders and files of its memory card ("\\E:\..."), its free bytes and the files that a program of the phone
// holds open. A copy tells its listener of each piece and stops when the listener asks. It counts what the program
// opened and did not give back.

#include "sym/Connectivity.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace sym::testing {

class SimulatedPhones_t final : public ConnectivityIntf_t {
public:
    static constexpr std::uint32_t Failure = 0x80000009;
    /// A copy goes in pieces of this many bytes, each told to the listener.
    static constexpr std::size_t PieceSize = 4096;

    struct Phone_t {
        std::wstring serialNumber;
        std::wstring friendlyName;
        /// By full path, with backslashes.
        std::map<std::wstring, std::string> files;
        /// Full paths with their final backslash; the card's root is always there.
        std::set<std::wstring> folders;
        std::set<std::wstring> busy;
        std::uint64_t freeBytes = 1u << 30;
        /// Every call on its file system fails.
        bool broken = false;
    };

    /// A phone that carries a description file of that text when it is not empty.
    Phone_t& AddPhone(const std::wstring& serial, const std::wstring& name, const std::string& description);
    /// Puts a file, and the folders above it.
    static void AddFile(Phone_t& phone, const std::wstring& path, const std::string& bytes);
    Phone_t* FindPhone(std::wstring_view serial);

    bool loadable = true;
    std::vector<Phone_t> phones;

    // What the program did.
    int openFileSystems = 0;
    int openDeviceLists = 0;
    int openRecords = 0;
    int listeners = 0;
    int initialized = 0;
    std::vector<std::wstring> createdFolders;

    bool IsLoadable() override { return loadable; }
    std::uint32_t Initialize(std::uint32_t version, std::wstring_view client) override;
    std::uint32_t Uninitialize(std::uint32_t options) override;
    std::uint32_t OpenDeviceManagement(Handle_t& handle) override;
    std::uint32_t CloseDeviceManagement(Handle_t handle) override;
    std::uint32_t GetDeviceCount(Handle_t handle, std::uint32_t& count) override;
    std::uint32_t GetDevices(Handle_t handle, std::uint32_t& count, std::vector<DeviceRecord_t>& records) override;
    std::uint32_t FreeDevices(std::vector<DeviceRecord_t>& records) override;
    std::uint32_t OpenFileSystem(std::wstring_view serialNumber, std::uint32_t& media, Handle_t& handle,
                                 std::uint32_t& deviceId) override;
    std::uint32_t CloseFileSystem(Handle_t handle) override;
    std::uint32_t GetMemoryInfo(Handle_t handle, std::wstring_view memory, std::uint64_t& free, std::uint64_t& total,
                                std::uint64_t& used) override;
    std::uint32_t CreateFolder(Handle_t handle, std::wstring_view name, std::wstring_view parent) override;
    std::uint32_t FindFile(Handle_t handle, std::wstring_view name, FileRecord_t& record,
                           std::wstring_view folder) override;
    std::uint32_t FreeFileRecord(FileRecord_t& record) override;
    std::uint32_t CopyFile(Handle_t handle, std::uint32_t options, std::wstring_view name, std::wstring_view from,
                           std::wstring_view to) override;
    std::uint32_t StartListening(Handle_t handle, FileNotifyIntf_t& listener) override;
    std::uint32_t StopListening(Handle_t handle, FileNotifyIntf_t& listener) override;

private:
    Phone_t* PhoneOf(Handle_t handle);

    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    std::recursive_mutex lock_;
    std::map<Handle_t, std::wstring> fileSystems_;
    std::map<Handle_t, FileNotifyIntf_t*> listening_;
    Handle_t nextHandle_ = 0x100;
};

} // namespace sym::testing
