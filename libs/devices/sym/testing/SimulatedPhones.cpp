#include "sym/testing/SimulatedPhones.h"

#include "glo/win/Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sym::testing {
namespace {

constexpr std::wstring_view Root = L"\\\\E:\\";
constexpr std::uint32_t FileNotFoundResult = 0x80400004;
constexpr std::uint32_t FolderNotFoundResult = 0x80500001;
constexpr std::uint32_t FileInUseResult = 0x80400007;
constexpr std::uint32_t FolderExistsResult = 0x80500004;
constexpr std::uint32_t CancelledResult = 0x80100020;
constexpr std::uint32_t FromPhone = 18;
constexpr std::uint32_t ToPhone = 20;

std::string LocalPath(std::wstring_view path)
{
    return win::ToSystemPath(path);
}

} // namespace

SimulatedPhones_t::Phone_t& SimulatedPhones_t::AddPhone(const std::wstring& serial, const std::wstring& name,
                                                        const std::string& description)
{
    Phone_t& phone = phones.emplace_back();
    phone.serialNumber = serial;
    phone.friendlyName = name;
    phone.folders.insert(std::wstring{Root});
    if (!description.empty())
        AddFile(phone, L"\\\\E:\\Velmor\\VelmorDevice.xml", description);
    return phone;
}

void SimulatedPhones_t::AddFile(Phone_t& phone, const std::wstring& path, const std::string& bytes)
{
    phone.folders.insert(std::wstring{Root});
    for (std::size_t at = path.find(L'\\', Root.size()); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        phone.folders.insert(path.substr(0, at + 1));
    phone.files[path] = bytes;
}

SimulatedPhones_t::Phone_t* SimulatedPhones_t::FindPhone(std::wstring_view serial)
{
    const auto found =
        std::find_if(phones.begin(), phones.end(), [&](const Phone_t& phone) { return phone.serialNumber == serial; });
    return found == phones.end() ? nullptr : &*found;
}

SimulatedPhones_t::Phone_t* SimulatedPhones_t::PhoneOf(Handle_t handle)
{
    const auto found = fileSystems_.find(handle);
    if (found == fileSystems_.end())
        return nullptr;
    Phone_t* phone = FindPhone(found->second);
    return phone && !phone->broken ? phone : nullptr;
}

std::uint32_t SimulatedPhones_t::Initialize(std::uint32_t version, std::wstring_view client)
{
    const std::lock_guard guard{lock_};
    if (!loadable || version != 11 || client != L"Nokia")
        return Failure;
    ++initialized;
    return 0;
}

std::uint32_t SimulatedPhones_t::Uninitialize(std::uint32_t)
{
    const std::lock_guard guard{lock_};
    --initialized;
    return 0;
}

std::uint32_t SimulatedPhones_t::OpenDeviceManagement(Handle_t& handle)
{
    const std::lock_guard guard{lock_};
    handle = nextHandle_++;
    return 0;
}

std::uint32_t SimulatedPhones_t::CloseDeviceManagement(Handle_t)
{
    return 0;
}

std::uint32_t SimulatedPhones_t::GetDeviceCount(Handle_t, std::uint32_t& count)
{
    const std::lock_guard guard{lock_};
    count = static_cast<std::uint32_t>(phones.size());
    return 0;
}

std::uint32_t SimulatedPhones_t::GetDevices(Handle_t, std::uint32_t& count, std::vector<DeviceRecord_t>& records)
{
    const std::lock_guard guard{lock_};
    const std::size_t given = std::min<std::size_t>({count, records.size(), phones.size()});
    for (std::size_t index = 0; index < given; ++index)
        records[index] = {phones[index].serialNumber, phones[index].friendlyName};
    count = static_cast<std::uint32_t>(given);
    ++openDeviceLists;
    return 0;
}

std::uint32_t SimulatedPhones_t::FreeDevices(std::vector<DeviceRecord_t>&)
{
    const std::lock_guard guard{lock_};
    --openDeviceLists;
    return 0;
}

std::uint32_t SimulatedPhones_t::OpenFileSystem(std::wstring_view serialNumber, std::uint32_t& media, Handle_t& handle,
                                                std::uint32_t&)
{
    const std::lock_guard guard{lock_};
    if (media != 1 || !FindPhone(serialNumber))
        return Failure;
    handle = nextHandle_++;
    fileSystems_[handle] = std::wstring{serialNumber};
    ++openFileSystems;
    return 0;
}

std::uint32_t SimulatedPhones_t::CloseFileSystem(Handle_t handle)
{
    const std::lock_guard guard{lock_};
    if (fileSystems_.erase(handle) == 1)
        --openFileSystems;
    return 0;
}

std::uint32_t SimulatedPhones_t::GetMemoryInfo(Handle_t handle, std::wstring_view memory, std::uint64_t& free,
                                               std::uint64_t& total, std::uint64_t& used)
{
    const std::lock_guard guard{lock_};
    Phone_t* phone = PhoneOf(handle);
    if (!phone || memory != L"MMC")
        return Failure;
    free = phone->freeBytes;
    used = 0;
    for (const auto& [path, bytes] : phone->files)
        used += bytes.size();
    total = free + used;
    return 0;
}

std::uint32_t SimulatedPhones_t::CreateFolder(Handle_t handle, std::wstring_view name, std::wstring_view parent)
{
    const std::lock_guard guard{lock_};
    Phone_t* phone = PhoneOf(handle);
    if (!phone)
        return Failure;
    if (!phone->folders.contains(std::wstring{parent}))
        return FolderNotFoundResult;
    const std::wstring folder = std::wstring{parent} + std::wstring{name} + L"\\";
    if (!phone->folders.insert(folder).second)
        return FolderExistsResult;
    createdFolders.push_back(folder);
    return 0;
}

std::uint32_t SimulatedPhones_t::FindFile(Handle_t handle, std::wstring_view name, FileRecord_t& record,
                                          std::wstring_view folder)
{
    const std::lock_guard guard{lock_};
    Phone_t* phone = PhoneOf(handle);
    if (!phone)
        return Failure;
    if (!phone->folders.contains(std::wstring{folder}))
        return FolderNotFoundResult;
    const auto found = phone->files.find(std::wstring{folder} + std::wstring{name});
    if (found == phone->files.end())
        return FileNotFoundResult;
    record.size = static_cast<std::uint32_t>(found->second.size());
    ++openRecords;
    return 0;
}

std::uint32_t SimulatedPhones_t::FreeFileRecord(FileRecord_t&)
{
    const std::lock_guard guard{lock_};
    --openRecords;
    return 0;
}

std::uint32_t SimulatedPhones_t::CopyFile(Handle_t handle, std::uint32_t options, std::wstring_view name,
                                          std::wstring_view from, std::wstring_view to)
{
    const std::lock_guard guard{lock_};
    Phone_t* phone = PhoneOf(handle);
    if (!phone)
        return Failure;
    if (options == FromPhone) {
        if (!phone->folders.contains(std::wstring{from}))
            return FolderNotFoundResult;
        const auto found = phone->files.find(std::wstring{from} + std::wstring{name});
        if (found == phone->files.end())
            return FileNotFoundResult;
        const std::string bytes = found->second;
        std::ofstream out{LocalPath(to), std::ios::binary | std::ios::trunc};
        if (!out)
            return Failure;
        for (std::size_t done = 0; done < bytes.size(); done += PieceSize) {
            out.write(bytes.data() + done, static_cast<std::streamsize>(std::min(PieceSize, bytes.size() - done)));
            const auto listener = listening_.find(handle);
            if (listener != listening_.end() &&
                listener->second->OnFileOperation(
                    options, 0, static_cast<std::uint32_t>(std::min(bytes.size(), done + PieceSize))) ==
                    CancelledResult)
                return CancelledResult;
        }
        return out ? 0 : Failure;
    }
    if (options != ToPhone)
        return Failure;
    if (!phone->folders.contains(std::wstring{to}))
        return FolderNotFoundResult;
    const std::wstring target = std::wstring{to} + std::wstring{name};
    if (phone->busy.contains(target))
        return FileInUseResult;
    std::ifstream in{LocalPath(from), std::ios::binary};
    if (!in)
        return Failure;
    const std::string bytes{std::istreambuf_iterator<char>{in}, {}};
    if (bytes.size() > phone->freeBytes)
        return Failure;
    for (std::size_t done = 0; done < bytes.size(); done += PieceSize) {
        const auto listener = listening_.find(handle);
        if (listener != listening_.end() &&
            listener->second->OnFileOperation(
                options, 0, static_cast<std::uint32_t>(std::min(bytes.size(), done + PieceSize))) == CancelledResult)
            return CancelledResult;
    }
    phone->files[target] = bytes;
    return 0;
}

std::uint32_t SimulatedPhones_t::StartListening(Handle_t handle, FileNotifyIntf_t& listener)
{
    const std::lock_guard guard{lock_};
    if (!fileSystems_.contains(handle))
        return Failure;
    listening_[handle] = &listener;
    ++listeners;
    return 0;
}

std::uint32_t SimulatedPhones_t::StopListening(Handle_t handle, FileNotifyIntf_t&)
{
    const std::lock_guard guard{lock_};
    if (listening_.erase(handle) == 1)
        --listeners;
    return 0;
}

} // namespace sym::testing
