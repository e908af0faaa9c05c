/*
 * Turns requests about a phone's files into calls of the connectivity library and its result codes
 * into values or exceptions. A public call takes the object's lock, opens the phone's file system
 * for that one operation, splits the path into folder and name, and lets destructors give back
 * what was opened. Instance ties the object to the current library and replaces it when that
 * changes. A copy also registers a listener, through which progress flows out and a cancel flows
 * back in. Errors pass through Check, except for the few results that have a meaning of their own.
 */
#include "sym/NokiaApi.h"

#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <algorithm>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>

namespace sym {
namespace {

constexpr std::uint32_t ApiVersion = 11;
constexpr std::wstring_view ClientName = L"Nokia";
constexpr std::wstring_view MemoryCard = L"MMC";

/// The library's refusal of a call, in words for the log: what it was asked, and of what, when that is named.
std::wstring Refused(std::uint32_t result, std::wstring_view call, std::wstring_view subject = {})
{
    // The parts are joined without separators, so a call text that is followed by a subject must
    // end in a space. A failed find of "a.gpx" with 0x80400007 reads "... answered with result
    // 0x80400007 when asked to find a.gpx".
    std::wostringstream text;
    text << L"The phone's connectivity library answered with result 0x" << std::hex << std::uppercase << result
         << L" when asked " << call << subject;
    return text.str();
}

/// Raises the refusal of a call that did not succeed; the words are put together only then.
void Check(std::uint32_t result, std::wstring_view call, std::wstring_view subject = {},
           std::source_location where = std::source_location::current())
{
    if (result != results::Success)
        throw Exception_t{Refused(result, call, subject), where};
}

/// A path split after its last backslash: the folder with its final backslash, and the file name.
struct SplitPath_t {
    // For "\\E:/Velmor/a.gpx" the folder is "\\E:\Velmor\" and the name "a.gpx". A path without a
    // separator gives an empty folder, and one that ends in a separator gives an empty name.
    explicit SplitPath_t(std::wstring_view path)
    {
        const std::wstring normal = NormalisePath(path);
        const std::size_t last = normal.rfind(L'\\');
        folder = last == std::wstring::npos ? std::wstring{} : normal.substr(0, last + 1);
        name = last == std::wstring::npos ? normal : normal.substr(last + 1);
    }

    std::wstring folder;
    std::wstring name;
};

/// The connected phones, given back to the library when it ends.
class DeviceList_t {
public:
    DeviceList_t(ConnectivityIntf_t& library, Handle_t handle) : library_(library)
    {
        std::uint32_t count = 0;
        Check(library_.GetDeviceCount(handle, count), L"for the count of phones");
        // Without phones there is nothing to fetch, and the empty vector makes the destructor skip
        // FreeDevices.
        if (count == 0)
            return;
        records_.resize(count);
        const std::uint32_t result = library_.GetDevices(handle, count, records_);
        // The library lowers count to the number it gave, so 3 slots with 2 filled shrink to 2.
        // The minimum keeps a larger count from adding blank records.
        records_.resize(std::min<std::size_t>(count, records_.size()));
        if (result != results::Success) {
            // A constructor that throws gets no destructor call, so the records have to go back
            // here.
            Free();
            throw Exception_t{Refused(result, L"for the list of phones")};
        }
    }
    ~DeviceList_t() { Free(); }
    DeviceList_t(const DeviceList_t&) = delete;
    DeviceList_t& operator=(const DeviceList_t&) = delete;

    const std::vector<DeviceRecord_t>& GetRecords() const { return records_; }

private:
    // Clearing the vector at the end makes a second call do nothing.
    void Free() noexcept
    {
        if (records_.empty())
            return;
        try {
            library_.FreeDevices(records_);
        } catch (...) {
            // The records are the library's to lose.
        }
        records_.clear();
    }

    ConnectivityIntf_t& library_;
    std::vector<DeviceRecord_t> records_;
};

/// One phone's file system, open for one operation.
class FileSystem_t {
public:
    FileSystem_t(ConnectivityIntf_t& library, const std::wstring& serial) : library_(library)
    {
        std::uint32_t media = PhoneMedia;
        std::uint32_t deviceId = 0;
        // When the opening is refused the constructor throws and the destructor does not run, so
        // no close is sent for a handle that was not opened.
        Check(library_.OpenFileSystem(serial, media, handle_, deviceId), L"to open the file system of phone ", serial);
    }
    ~FileSystem_t()
    {
        // A destructor may run while another exception is under way, and one that escaped from
        // here would end the process.
        try {
            library_.CloseFileSystem(handle_);
        } catch (...) {
            // Nothing was written through it that a close could lose.
        }
    }
    FileSystem_t(const FileSystem_t&) = delete;
    FileSystem_t& operator=(const FileSystem_t&) = delete;

    Handle_t Get() const { return handle_; }

private:
    ConnectivityIntf_t& library_;
    Handle_t handle_ = 0;
};

/// Passes a copy's progress on and asks the library to stop it once the caller cancels.
class FileListener_t final : public FileNotifyIntf_t {
public:
    FileListener_t(ConnectivityIntf_t& library, Handle_t handle, thr::Progress_t& progress,
                   const thr::CancelRequested_t& cancel)
        : library_(library), handle_(handle), progress_(progress), cancel_(cancel)
    {
        Check(library_.StartListening(handle_, *this), L"to follow a copy");
        // True while the library still holds this object's address; the destructor then has to
        // withdraw it.
        listening_ = true;
    }
    ~FileListener_t() override
    {
        if (!listening_)
            return;
        try {
            library_.StopListening(handle_, *this);
        } catch (...) {
            // Leaving on a failure already.
        }
    }
    FileListener_t(const FileListener_t&) = delete;
    FileListener_t& operator=(const FileListener_t&) = delete;

    // Ends the listening where a refusal can still be raised, which the destructor cannot do. The
    // flag drops first, so that an exception from here does not make the destructor withdraw the
    // listener a second time.
    void Stop()
    {
        listening_ = false;
        Check(library_.StopListening(handle_, *this), L"to stop following a copy");
    }

    // Runs on the library's thread in the middle of a copy, and its return value is the only way
    // by which a cancel reaches the library. A cancel therefore takes effect at the next progress
    // call.
    std::uint32_t OnFileOperation(std::uint32_t, std::uint32_t, std::uint32_t progress) override
    {
        progress_.SetCurrent(progress);
        return cancel_.IsCancelRequested() ? results::Cancelled : results::Success;
    }
    std::uint32_t OnFolderChange(std::uint32_t) override { return results::Success; }

private:
    ConnectivityIntf_t& library_;
    Handle_t handle_;
    thr::Progress_t& progress_;
    const thr::CancelRequested_t& cancel_;
    bool listening_ = false;
};

} // namespace

std::wstring NormalisePath(std::wstring_view path)
{
    std::wstring normal{path};
    std::replace(normal.begin(), normal.end(), L'/', L'\\');
    return normal;
}

NokiaApi_t& NokiaApi_t::Instance()
{
    static std::mutex lock;
    static std::unique_ptr<NokiaApi_t> instance;
    const std::lock_guard guard{lock};
    std::shared_ptr<ConnectivityIntf_t> library = GetConnectivity();
    // The connection shares ownership of its library, so the old address cannot be reused by a new
    // library while the two are compared.
    if (!instance || instance->library_ != library) {
        // Ends the old connection before the new one starts. If the new one throws, instance stays
        // null and the next call tries again. References returned earlier end here too, so callers
        // should ask Instance again after a change of library.
        instance.reset();
        instance.reset(new NokiaApi_t{std::move(library)});
    }
    return *instance;
}

NokiaApi_t::NokiaApi_t(std::shared_ptr<ConnectivityIntf_t> library) : library_(std::move(library))
{
    Check(library_->Initialize(ApiVersion, ClientName), L"to start");
    if (const std::uint32_t result = library_->OpenDeviceManagement(deviceManagement_); result != results::Success) {
        // The destructor does not run for an object whose constructor throws, so the successful
        // Initialize is undone by hand.
        library_->Uninitialize(0);
        throw Exception_t{Refused(result, L"to open its device management")};
    }
}

NokiaApi_t::~NokiaApi_t()
{
    try {
        // The reverse of the order in the constructor: the handle is closed while the library is
        // still initialised.
        library_->CloseDeviceManagement(deviceManagement_);
        library_->Uninitialize(0);
    } catch (...) {
        // The process is going; the library cleans up after it.
    }
}

std::vector<std::wstring> NokiaApi_t::ListPhones()
{
    const std::lock_guard guard{lock_};
    std::vector<std::wstring> phones;
    // Stays open through the loop, because the records read there belong to it and go back to the
    // library when it ends.
    const DeviceList_t list{*library_, deviceManagement_};
    const std::wstring description =
        std::wstring{RootPath} + std::wstring{DescriptionFolder} + std::wstring{DescriptionFileName};
    for (const DeviceRecord_t& record : list.GetRecords()) {
        // FileExists takes lock_ again on this same thread, which is why the mutex is recursive. A
        // phone without the description is passed over, while a refusal for another reason leaves
        // the listing as an exception.
        if (FileExists(record.serialNumber, description)) {
            phones.push_back(record.serialNumber);
            names_[record.serialNumber] = record.friendlyName;
        }
    }
    return phones;
}

std::wstring NokiaApi_t::GetPhoneName(const std::wstring& serial) const
{
    const std::lock_guard guard{lock_};
    const auto found = names_.find(serial);
    return found == names_.end() ? std::wstring{DefaultPhoneName} : found->second;
}

std::wstring NokiaApi_t::GetRootPath(const std::wstring&) const
{
    return std::wstring{RootPath};
}

glo::Optional_t<std::uint64_t> NokiaApi_t::FindFile(const std::wstring& serial, const std::wstring& path)
{
    const std::lock_guard guard{lock_};
    const FileSystem_t fileSystem{*library_, serial};
    const SplitPath_t split{path};
    FileRecord_t record;
    const std::uint32_t result = library_->FindFile(fileSystem.Get(), split.name, record, split.folder);
    // The library fills a record, and so has one to take back, only for a file that it found: a record of a search
    // that failed was never the library's, and giving it back would free what it never handed out.
    if (result == results::FileNotFound || result == results::FolderNotFound)
        return {};
    Check(result, L"to find ", path);
    // Read before the record goes back, since its contents are the library's to release.
    const std::uint64_t size = record.size;
    try {
        library_->FreeFileRecord(record);
    } catch (...) {
        // The size is read already.
    }
    return size;
}

bool NokiaApi_t::FileExists(const std::wstring& serial, const std::wstring& path)
{
    return FindFile(serial, path).IsPresent();
}

glo::Optional_t<std::uint64_t> NokiaApi_t::GetFileSize(const std::wstring& serial, const std::wstring& path)
{
    return FindFile(serial, path);
}

std::uint64_t NokiaApi_t::GetFreeSpace(const std::wstring& serial)
{
    const std::lock_guard guard{lock_};
    const FileSystem_t fileSystem{*library_, serial};
    std::uint64_t free = 0;
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    // The call reports three figures at once; only the free bytes are passed on.
    Check(library_->GetMemoryInfo(fileSystem.Get(), MemoryCard, free, total, used),
          L"for the room on the memory card of phone ", serial);
    return free;
}

bool NokiaApi_t::CreateFolder(const std::wstring& serial, const std::wstring& path)
{
    const std::lock_guard guard{lock_};
    const FileSystem_t fileSystem{*library_, serial};
    return CreateFolderOf(fileSystem.Get(), SplitPath_t{path}.folder);
}

// Works from the inside out and creates from the outside in. "\\E:\Velmor\GPX\" first calls itself
// for "\\E:\Velmor\", which calls itself for "\\E:\"; there the parent is only backslashes, so the
// recursion stops. Then Velmor is made in "\\E:\", and GPX in "\\E:\Velmor\".
bool NokiaApi_t::CreateFolderOf(Handle_t fileSystem, const std::wstring& folder)
{
    std::wstring trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == L'\\')
        trimmed.pop_back();
    const std::size_t last = trimmed.rfind(L'\\');
    if (last == std::wstring::npos || trimmed.size() <= 1)
        return false;
    const std::wstring parent = trimmed.substr(0, last + 1);
    // The folder is the root of a memory, such as "\\E:", which exists already and cannot be
    // created.
    if (parent.find_first_not_of(L'\\') == std::wstring::npos)
        return false;
    // The answer is ignored, since false only means that the parent was there already or is a
    // root. A refusal throws and ends the whole chain.
    CreateFolderOf(fileSystem, parent);
    const std::uint32_t result = library_->CreateFolder(fileSystem, trimmed.substr(last + 1), parent);
    if (result == results::FolderExists)
        return false;
    Check(result, L"to create the folder ", trimmed);
    return true;
}

void NokiaApi_t::Copy(const std::wstring& serial, std::uint32_t option, const std::wstring& phonePath,
                      const std::wstring& localPath, thr::Progress_t& progress, const thr::CancelRequested_t& cancel)
{
    // Held until the copy ends, so other calls for any phone wait for it.
    const std::lock_guard guard{lock_};
    const FileSystem_t fileSystem{*library_, serial};
    const SplitPath_t phone{phonePath};
    // Declared after fileSystem and so destroyed before it: the listener is withdrawn while the
    // handle is still open.
    FileListener_t listener{*library_, fileSystem.Get(), progress, cancel};
    // Only the phone's path takes backslashes: the computer's path stays in this system's own form.
    const std::uint32_t result =
        option == CopyFromPhoneOption
            ? library_->CopyFile(fileSystem.Get(), option, phone.name, phone.folder, localPath)
            : library_->CopyFile(fileSystem.Get(), option, phone.name, localPath, phone.folder);
    // The results with a meaning of their own come before Check, which would raise them as a plain
    // Exception_t. A busy file counts as FileBusy_t only on the way to the phone; in the other
    // direction it falls through to Check.
    if (result == results::Cancelled)
        throw glo::ExitThread_t{};
    if (result == results::FileInUse && option == CopyToPhoneOption)
        throw FileBusy_t{L"The phone's file " + phonePath + L" is in use"};
    Check(result, option == CopyFromPhoneOption ? L"to copy from the phone's file " : L"to copy to the phone's file ",
          phonePath);
    // Reached only after a successful copy; on the throwing paths the listener's destructor
    // withdraws it.
    listener.Stop();
}

void NokiaApi_t::CopyFromPhone(const std::wstring& serial, const std::wstring& phonePath, const std::wstring& localPath,
                               thr::Progress_t& progress, const thr::CancelRequested_t& cancel)
{
    Copy(serial, CopyFromPhoneOption, phonePath, localPath, progress, cancel);
}

void NokiaApi_t::CopyToPhone(const std::wstring& serial, const std::wstring& localPath, const std::wstring& phonePath,
                             thr::Progress_t& progress, const thr::CancelRequested_t& cancel)
{
    // Copy takes the phone's path first in both directions, the reverse of this method's own
    // order. Both are strings, so the compiler would not notice a swap.
    Copy(serial, CopyToPhoneOption, phonePath, localPath, progress, cancel);
}

} // namespace sym
