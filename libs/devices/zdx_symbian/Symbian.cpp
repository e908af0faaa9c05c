#include "zdx_symbian/Symbian.h"

#include "dio/Exception.h"
#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/FileMedia.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/Error.h"
#include "glo/win/SmartTempFile.h"
#include "gpxex/Document.h"
#include "ioa/Phase.h"
#include "sym/NokiaApi.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx/Names.h"
#include "zdx_symbian/Strings.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/TransferScope.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

#include <algorithm>

namespace zdx {

namespace {

constexpr int Gpx = 0;
constexpr int Adm = 1;
constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;
/// The default folder and base name that the description's locations fall back on.
constexpr wchar_t DefaultFolder[] = L"Velmor";
constexpr wchar_t DefaultBaseName[] = L"Temp";
constexpr std::uint32_t ImageCacheBlocks = 8;

std::vector<std::wstring> MapIdentifiers()
{
    return {names::Img, names::Img1, names::Img2};
}

sym::NokiaApi_t& Api()
{
    return sym::NokiaApi_t::Instance();
}

/// The library's failures in the words of file transfers.
template <class Call_t>
auto Guard(Call_t call)
{
    try {
        return call();
    } catch (const sym::FileBusy_t&) {
        throw MSTORTroubleCommunicating_t{win::ResourceString_t{symbian::strings::ExitPhoneProgram}.GetText()};
    } catch (const sym::Exception_t& failure) {
        // The library's refusals carry no words for the user, who is told the trouble alone; the call and the
        // result that the message names are for the log. A file of the computer that the library cannot read or
        // write is one of its refusals too.
        throw MSTORTroubleCommunicating_t{DetailForTheLog, failure.GetMessage()};
    } catch (const glo::ExitThread_t&) {
        // The library stopped the copy at the caller's request.
        throw glo::Terminate_t{};
    }
}

/// The folder of a full path of the phone, with its final backslash.
std::wstring PhoneFolderOf(const std::wstring& fullPath)
{
    const std::wstring normal = sym::NormalisePath(fullPath);
    const std::size_t last = normal.rfind(L'\\');
    return last == std::wstring::npos ? std::wstring{} : normal.substr(0, last + 1);
}

/// The whole of an open file as a file of the computer: its own path when it has one.
class LocalCopy_t {
public:
    explicit LocalCopy_t(fil::FileIntf_t& source)
    {
        if (const auto* file = dynamic_cast<const fil::File_t*>(&source); file && !file->GetPath().empty()) {
            path_ = file->GetPath();
            return;
        }
        copy_.Reset(new win::SmartTempFile_t{L"sym"});
        fil::File_t out{copy_->GetPath(), fil::File_t::Mode_t::Write};
        std::vector<std::uint8_t> piece(CopyChunkSize);
        for (std::uint32_t read; (read = source.Read(piece.data(), static_cast<std::uint32_t>(piece.size()))) > 0;)
            out.Write(piece.data(), read);
        out.Close();
        path_ = copy_->GetPath();
    }

    const std::wstring& GetPath() const { return path_; }

private:
    glo::AutoPtr_t<win::SmartTempFile_t> copy_;
    std::wstring path_;
};

} // namespace

std::wstring SymbianTransfer_t::GetLocationName() const
{
    return Guard([&] { return Api().GetPhoneName(serialNumber_); });
}

void SymbianTransfer_t::CreateFolders(const std::wstring& devicePath) const
{
    Guard([&] { return Api().CreateFolder(serialNumber_, GetFullPath(devicePath)); });
}

bool SymbianTransfer_t::FileExists(const std::wstring& devicePath, const thr::CancelRequested_t&, bool) const
{
    return Guard([&] { return Api().FileExists(serialNumber_, GetFullPath(devicePath)); });
}

glo::Optional_t<std::uint64_t> SymbianTransfer_t::GetAvailableSpace(const std::wstring& devicePathOrPattern) const
{
    try {
        std::uint64_t available = Api().GetFreeSpace(serialNumber_);
        if (devicePathOrPattern.find_first_of(L"*?") == std::wstring::npos) {
            // The file that a write replaces counts as room, as the room of every file transfer does (Transfer.h):
            // the map sends compare an image with this room alone.
            if (const auto size = Api().GetFileSize(serialNumber_, GetFullPath(devicePathOrPattern)))
                available += *size;
        }
        return available;
    } catch (const sym::Exception_t&) {
        return {};
    }
}

std::wstring SymbianTransfer_t::GetMapSetPath(const VelmorDeviceFileIntf_t& description,
                                              const std::vector<std::wstring>& identifiers, Direction_t direction) const
{
    const std::vector<std::wstring> paths = description.GetFilePathsForIdentifiers(
        names::SupplementalMaps, identifiers, DefaultFolder, DefaultBaseName, direction);
    glo::Assert(!paths.empty());
    return GetFullPath(paths.front());
}

// The description's paths are relative ("Velmor/GPX/Current.gpx") and the card's name has no separator of its own,
// so one backslash joins them; the way back takes off the same card name with its backslash.
std::wstring SymbianTransfer_t::GetFullPath(const std::wstring& devicePath) const
{
    std::wstring relative = sym::NormalisePath(devicePath);
    if (!relative.empty() && relative.front() == L'\\')
        relative.erase(0, 1);
    return std::wstring{sym::RootPath} + L"\\" + relative;
}

std::wstring SymbianTransfer_t::GetRelativePath(const std::wstring& fullPath) const
{
    const std::wstring prefix = std::wstring{sym::RootPath} + L"\\";
    const std::wstring normal = sym::NormalisePath(fullPath);
    return normal.starts_with(prefix) ? normal.substr(prefix.size()) : fullPath;
}

void SymbianTransfer_t::WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                                  const thr::CancelRequested_t& cancel) const
{
    const LocalCopy_t local{source};
    Guard([&] {
        Api().CopyToPhone(serialNumber_, local.GetPath(), destination, progress, cancel);
        return 0;
    });
}

void SymbianTransfer_t::WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination,
                                             thr::Progress_t& progress, const thr::CancelRequested_t& cancel) const
{
    WriteFile(source, destination, progress, cancel);
}

void SymbianTransfer_t::Receive(const std::wstring& fullPath, const std::wstring& localPath,
                                thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                                DevicePhase_t phase) const
{
    Guard([&] {
        const glo::Optional_t<std::uint64_t> size = Api().GetFileSize(serialNumber_, fullPath);
        if (!size)
            throw MSTORFileNotFound_t{L"No file on the phone at " + fullPath};
        progress.SetPhase(phase, glo::NumericCast<std::uint32_t>(*size));
        Api().CopyFromPhone(serialNumber_, fullPath, localPath, progress, cancel);
        return 0;
    });
}

void SymbianTransfer_t::ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                                    thr::PhasedProgress_t<DevicePhase_t>& progress,
                                    const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceivePhase);
}

void SymbianTransfer_t::ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                                             thr::PhasedProgress_t<DevicePhase_t>& progress,
                                             const thr::CancelRequested_t& cancel) const
{
    Receive(fullPath, localPath, progress, cancel, ReceiveLinkPhase);
}

void SymbianTransfer_t::ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                                          const thr::CancelRequested_t& cancel) const
{
    const std::wstring path = PhoneFolderOf(imagePath) + names::MapSetFile;
    Guard([&] {
        if (!Api().FileExists(serialNumber_, path))
            throw MSTORFileNotFound_t{L"No map-set file on the phone at " + path};
        thr::Progress_t progress{1};
        Api().CopyFromPhone(serialNumber_, path, localPath, progress, cancel);
        return 0;
    });
}

void SymbianTransfer_t::FinishFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                                   const thr::CancelRequested_t& cancel) const
{
    const win::SmartTempFile_t mapSet{L"opk"};
    try {
        const LocalCopy_t image{source};
        const auto disk = glo::MakeSmart<dsk::Disk_t>(
            glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{image.GetPath(), dsk::FileMedia_t::Mode_t::Read}},
            ImageCacheBlocks);
        // An image without partitions holds no map-set file, as one without the entry.
        if (disk->GetPartitionCount() == 0)
            return;
        bool found = false;
        for (dsk::File_t& file : disk->GetPartition(0).GetRootDirectory()) {
            if (file.GetName() == names::MapSetFile) {
                file.Open(dsk::File_t::Mode_t::Read);
                file.ExportToHostFile(mapSet.GetPath());
                found = true;
                break;
            }
        }
        if (!found)
            return;
    } catch (const dsk::BadStream_t&) {
        return;
    }
    try {
        Api().CopyToPhone(serialNumber_, mapSet.GetPath(), PhoneFolderOf(destination) + names::MapSetFile, progress,
                          cancel);
    } catch (const sym::Exception_t&) {
        // The image is on the phone; the map set is only a list of it.
    }
}

SymbianDevice_t::SymbianDevice_t(std::wstring serialNumber) : serialNumber_(std::move(serialNumber))
{
    const win::SmartTempFile_t local{L"tmp"};
    thr::Progress_t progress{1};
    const thr::CancelRequestedFunctor_t never;
    Api().CopyFromPhone(serialNumber_, std::wstring{sym::RootPath} + names::PhoneFolder + names::PhoneDescription,
                        local.GetPath(), progress, never);
    description_ = VelmorDeviceFileFactory_t{}.Read(local.GetPath());
}

SymbianDevice_t::~SymbianDevice_t() = default;

std::wstring SymbianDevice_t::GetDescription() const
{
    const glo::Optional_t<std::wstring> name = description_->GetDisplayName();
    if (!name)
        return {};
    const std::wstring phone = Api().GetPhoneName(serialNumber_);
    return phone.empty() ? *name : *name + L" - " + phone;
}

const std::set<int>& SymbianDevice_t::GetCapabilities() const
{
    static const KnownFileIdentifiers_t known{{names::GpsData, {names::Gpx11}},
                                              {names::SupplementalMaps, MapIdentifiers()}};
    return description_->GetCapabilities(known);
}

int SymbianDevice_t::GetGpsDataFormat(Direction_t direction) const
{
    const std::vector<std::wstring> identifiers = description_->GetFileIdentifiers(names::GpsData, direction);
    if (std::find(identifiers.begin(), identifiers.end(), names::Gpx11) != identifiers.end())
        return Gpx;
    if (std::find(identifiers.begin(), identifiers.end(), names::AdmImage) != identifiers.end())
        return Adm;
    if (identifiers.empty())
        throw glo::CommunicationsError_t{L"No identifier provided for GPS data transfer"};
    throw glo::CommunicationsError_t{L"Unknown identifer: " + identifiers.front()};
}

std::wstring SymbianDevice_t::GetGpsDataPath(int format, Direction_t direction) const
{
    const std::vector<std::wstring> paths = description_->GetFilePaths(
        names::GpsData, format == Gpx ? names::Gpx11 : names::AdmImage, DefaultFolder, DefaultBaseName, direction);
    if (paths.empty())
        throw glo::CommunicationsError_t{L"The phone's description names no place for its user data"};
    return paths.front();
}

/// The worker's ladder: a problem of the phone is told once and ends the thread, as does every failure that is not
/// the caller's to report, which is passed on; nothing ends as a success that did not happen.
template <class Job_t>
void SymbianDevice_t::RunWorkerJob(tui::MessageBoxIntf_t& messageBox, Job_t job)
{
    const auto fail = [&](const std::wstring& text) {
        messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
        throw glo::ExitThread_t{};
    };
    try {
        job();
    } catch (const MSTORFileNotFound_t&) {
        fail(win::ResourceString_t{userdata::strings::DeviceNotFound}.GetText());
    } catch (const MSTORTroubleCommunicating_t& failure) {
        fail(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText() + failure.GetShownDetail());
    } catch (const glo::CommunicationsError_t&) {
        fail(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText());
    }
}

void SymbianDevice_t::SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                   const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                   tui::MessageBoxIntf_t& messageBox)
{
    RunWorkerJob(messageBox, [&] {
        SymbianTransfer_t transfer{serialNumber_};
        const MSTORTransferScope_t scope{transfer, *description_, ToUnit};
        if (kinds.contains(1) || kinds.contains(3) || kinds.contains(4)) {
            const int format = GetGpsDataFormat(ToUnit);
            // An ADM image of the data is not written here: an empty file would replace the phone's data.
            if (format != Gpx)
                throw glo::CommunicationsError_t{L"Unknown identifer: " + std::wstring{names::AdmImage}};
            const std::wstring devicePath = GetGpsDataPath(format, ToUnit);
            const win::SmartTempFile_t local{L"tmp"};
            WriteGpxFile(store, kinds, local.GetPath(), cancel);
            transfer.CreateFolders(devicePath);
            fil::File_t source{local.GetPath()};
            const glo::Optional_t<std::uint64_t> free = transfer.GetAvailableSpace(devicePath);
            if (free && *free < source.GetSize()) {
                messageBox.Show(
                    win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(transfer.GetLocationName()),
                    win::Buttons_t::Ok, win::Icon_t::Warning);
                throw glo::ExitThread_t{};
            }
            progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
            transfer.WriteFile(source, transfer.GetFullPath(devicePath), progress, cancel);
        }
        progress.SetPhase(FinishedPhase, 0);
    });
}

void SymbianDevice_t::ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                      const thr::CancelRequested_t& cancel,
                                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox)
{
    RunWorkerJob(messageBox, [&] {
        SymbianTransfer_t transfer{serialNumber_};
        const MSTORTransferScope_t scope{transfer, *description_, FromUnit};
        if (kinds.contains(1) || kinds.contains(3) || kinds.contains(4)) {
            const int format = GetGpsDataFormat(FromUnit);
            const std::wstring devicePath = GetGpsDataPath(format, FromUnit);
            if (format == Gpx && transfer.FileExists(devicePath, cancel)) {
                const win::SmartTempFile_t local{L"tmp"};
                transfer.ReceiveFileLinkPhase(transfer.GetFullPath(devicePath), local.GetPath(), progress, cancel);
                try {
                    ReadGpxFile(progress, local.GetPath(), kinds, store);
                } catch (const gpxex::InvalidGpxFile_t& failure) {
                    throw glo::CommunicationsError_t{L"The phone's GPX file " + devicePath + L" cannot be read: " +
                                                     failure.GetMessage()};
                }
            }
        }
        store.EndTransaction();
    });
    if (store.IsEmpty()) {
        messageBox.Show(DescribeNothingReceived(kinds), win::Buttons_t::Ok, win::Icon_t::Warning);
        throw glo::ExitThread_t{};
    }
    progress.SetPhase(FinishedPhase, 0);
}

void SymbianDevice_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    SymbianTransfer_t transfer{serialNumber_};
    const MSTORXferArgs_t args{.store = &store,
                               .direction = ToUnit,
                               .kinds = kinds,
                               .transfer = &transfer,
                               .description = description_.Get(),
                               .capabilities = GetCapabilities()};
    if (!GetTransferDialogs().RunMassStorage(args))
        throw IncompleteTransfer_t{};
}

zgb::Database_t& SymbianDevice_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    store_.Reset(MakeReceiveStore());
    SymbianTransfer_t transfer{serialNumber_};
    const MSTORXferArgs_t args{.store = store_.Get(),
                               .direction = FromUnit,
                               .kinds = kinds,
                               .transfer = &transfer,
                               .description = description_.Get(),
                               .capabilities = GetCapabilities()};
    if (!GetTransferDialogs().RunMassStorage(args))
        throw IncompleteTransfer_t{};
    return *store_;
}

std::uint64_t SymbianDevice_t::GetMapCapacity()
{
    const std::vector<std::wstring> paths = description_->GetFilePathsForIdentifiers(
        names::SupplementalMaps, MapIdentifiers(), DefaultFolder, DefaultBaseName, ToUnit);
    if (paths.empty())
        throw glo::CommunicationsError_t{L"The phone's description names no place for its maps"};
    const SymbianTransfer_t transfer{serialNumber_};
    try {
        std::uint64_t capacity = Api().GetFreeSpace(serialNumber_);
        if (const auto size = Api().GetFileSize(serialNumber_, transfer.GetFullPath(paths.front())))
            capacity += *size;
        return capacity;
    } catch (const sym::Exception_t& failure) {
        throw glo::CommunicationsError_t{L"The room for maps on the phone cannot be measured: " + failure.GetMessage()};
    }
}

} // namespace zdx
