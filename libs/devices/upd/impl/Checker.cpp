#include "upd/impl/Checker.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NumberText.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/win/Drives.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/StructuredException.h"
#include "net/BinaryDownloader.h"
#include "net/Desktop.h"
#include "net/Strings.h"
#include "net/Url.h"
#include "thr/Exception.h"
#include "thr/Thread.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "upd/ServerSession.h"
#include "upd/Strings.h"

#include <limits>

namespace upd::impl {
namespace {

using enum net::DownloadListenerIntf_t::Failure_t;

constexpr int DownloadAttempts = 3;
constexpr std::uint64_t BytesPerKilobyte = 1024;
constexpr std::wstring_view UnitTransferType = L"USB";

ErrorResponse_t FromException(ErrorKind_t kind, const glo::Exception_t& failure, std::wstring detail)
{
    return {kind, failure.GetSourcePath(), failure.GetLine(), std::move(detail)};
}

ErrorResponse_t FromException(ErrorKind_t kind, const glo::Exception_t& failure)
{
    return FromException(kind, failure, failure.GetMessage());
}

/// Refuses what would come otherwise than over HTTPS.
void RequireSecureLocation(std::wstring_view location)
{
    const auto url = net::CrackUrl(location);
    if (!url || url->scheme != net::Scheme_t::Https)
        throw InvalidResponse_t::Because(L"The update's location is not an HTTPS address: " + std::wstring{location});
}

/// The download's size for the downloader, which counts bytes, after checking in full that there is room for it.
std::uint32_t CheckRoom(std::uint64_t kilobytes, const std::wstring& folder)
{
    const std::uint64_t bytes = kilobytes * BytesPerKilobyte;
    if (win::GetFreeDiskSpaceOfPath(folder) < bytes)
        throw net::InsufficientDownloadDriveSpace_t{
            win::ResourceString_t{net::strings::NotEnoughDiskSpace}.Format(win::GetMountPoint(folder))};
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

/// Raises `net::InternetConnectionFailure_t`, which names the service's test address, when that does not answer, and
/// `net::HttpProxyFail_t` when a proxy wants a login that it did not get. Only the program's own check asks for one; a
/// cancel, also while it asks, raises `glo::Terminate_t`. A service that cannot be reached is a failure of the check,
/// not the absence of updates: told as "no update", the user would never learn that nothing was asked.
void RequireConnection(ServerSession_t& session, bool askProxyLogin, const thr::CancelRequested_t& cancel)
{
    bool reached = false;
    try {
        reached =
            askProxyLogin ? session.TestConnectionWithProxyAuthentication(cancel) : session.TestConnection(cancel);
    } catch (const net::Exception_t&) {
        // A transport failure of the test is the address that could not be reached.
    }
    thr::ThrowIfCancelled(cancel);
    if (!reached && session.GetLastTestStatus() == net::StatusProxyLoginRequired)
        throw net::HttpProxyFail_t{session.GetSettings().testUrl};
    if (!reached)
        throw net::InternetConnectionFailure_t{
            win::ResourceString_t{strings::AddressNotReached}.Format(session.GetSettings().testUrl)};
}

/// Notes a download that was longer than its offer.
struct SizeListener_t : net::DownloadListenerIntf_t {
    void OnDownloadStarting(const net::DownloadItem_t&) override {}
    void OnDownloadCompleted(const net::DownloadItem_t&) override {}
    void OnDownloadFailed(const net::DownloadItem_t&, int code) override { tooLarge = code == TooLarge; }

    bool tooLarge = false;
};

/// Fetches one file to its place, which holds only a whole file that passed its checks and is no larger than offered.
/// False when it did not come; a larger file, or without a digest one of another size, raises `InvalidResponse_t`.
bool Download(const std::wstring& location, std::uint64_t kilobytes, glo::Optional_t<std::wstring> md5,
              const std::wstring& target, const thr::CancelRequested_t& cancel,
              thr::PhasedProgress_t<net::Phase_t>* progress)
{
    RequireSecureLocation(location);
    DeleteFileIfPresent(target);
    const std::uint32_t bytes = CheckRoom(kilobytes, win::SplitPath_t{target}.GetFolder());
    const bool digested = md5.IsPresent();
    net::BinaryDownloader_t downloader{net::DownloadItem_t{.expectedSize = bytes,
                                                           .url = location,
                                                           .targetPath = target,
                                                           .expectedMd5 = std::move(md5),
                                                           .attemptsLeft = DownloadAttempts,
                                                           .maxSize = GetMaxOfferedBytes(kilobytes)}};
    SizeListener_t sizes;
    downloader.AddListener(&sizes);
    downloader.Download(cancel, progress, std::uint8_t{1});
    if (sizes.tooLarge)
        throw InvalidResponse_t::Because(L"The file from " + location + L" is larger than the " +
                                         std::to_wstring(kilobytes) + L" KB that were offered");
    if (downloader.GetCompletedItems().empty() || !IsOwnRegularFile(target))
        return false;
    if (const std::uint64_t size = win::GetFileSize(target); !digested && !MatchesOfferedSize(size, kilobytes)) {
        DeleteFileIfPresent(target);
        throw InvalidResponse_t::Because(L"The file from " + location + L" has " + std::to_wstring(size) +
                                         L" bytes, where " + std::to_wstring(kilobytes) + L" KB were offered");
    }
    return true;
}

} // namespace

void SoftwareUpdateChecker_t::Guard(const std::function<void()>& check)
{
    const auto report = [this](const ErrorResponse_t& error) {
        try {
            manager_.OnCheckFailed(error);
        } catch (...) {
            // The manager has gone; nobody is left to tell.
        }
    };
    try {
        check();
    } catch (const UpdateFailure_t& failure) {
        report(FromException(ErrorKind_t::LocalFile, failure));
    } catch (const net::InvalidResponse_t& failure) {
        report(FromException(ErrorKind_t::InvalidResponse, failure));
    } catch (const net::AnswerTooLarge_t& failure) {
        // An answer cut off at its size limit is as unusable as one that cannot be read.
        report(FromException(ErrorKind_t::InvalidResponse, failure));
    } catch (const net::InsufficientDownloadDriveSpace_t& failure) {
        report(FromException(ErrorKind_t::NoDiskSpace, failure));
    } catch (const net::InternetConnectionFailure_t& failure) {
        report(FromException(ErrorKind_t::InternetAccess, failure));
    } catch (const net::HttpProxyFail_t& failure) {
        report(FromException(ErrorKind_t::ProxyLogin, failure, failure.GetUrl()));
    } catch (const net::HttpCommError_t& failure) {
        report(FromException(ErrorKind_t::HttpStatus, failure,
                             L"Http Error: " + glo::ToWString(failure.GetStatus()) + L"\n" + failure.GetUrl()));
    } catch (const glo::Terminate_t&) {
        // Cancelled: nobody waits for an answer.
    } catch (const thr::AbortThread_t&) {
        throw;
    } catch (const glo::Exception_t& failure) {
        report(FromException(ErrorKind_t::Unknown, failure));
    } catch (const std::exception& failure) {
        report(ErrorResponse_t{ErrorKind_t::Unknown, win::FromSystemText(failure.what())});
    } catch (...) {
        // The checker's thread may not end by a throw: a failure of no known type is reported as unknown.
        report(ErrorResponse_t{ErrorKind_t::Unknown});
    }
}

void SoftwareUpdateChecker_t::CheckForApplicationUpdate(const ProgramIdentity_t& program, bool download,
                                                        const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress)
{
    Guard([&] {
        if (!net::IsInternetConnected()) {
            manager_.OnCheckFailed(ErrorResponse_t{ErrorKind_t::NoConnection});
            return;
        }
        const auto update = RequestApplicationUpdate(program);
        if (!update || update->GetEntries().empty()) {
            manager_.OnNoUpdateAvailable();
            return;
        }
        const std::wstring updateFile = GetApplicationUpdateFilePath();
        update->Save(updateFile);
        manager_.OnUpdateAvailable(updateFile, download);
        if (download)
            DownloadApplicationUpdate(*update, progress);
    });
}

glo::Optional_t<Update_t> SoftwareUpdateChecker_t::RequestApplicationUpdate(const ProgramIdentity_t& program)
{
    const std::vector<std::wstring> partNumbers = GetPartNumberVariants(program.partNumber);
    updpc2::Requests_t request;
    for (const std::wstring& partNumber : partNumbers) {
        const Version_t& version = program.version;
        request.requests.push_back(
            {updpc2::PartNumber_t{partNumber},
             {version.major, version.minor, version.build, version.revision, updpc2::BuildType_t{program.buildType}},
             program.languageId});
    }

    ServerSession_t session;
    RequireConnection(session, true, GetCancel());
    const updpc2::Responses_t responses = session.QueryPcSoftwareUpdates(request, GetCancel());
    if (responses.responses.empty())
        throw InvalidResponse_t{program.partNumber, ToText(request), ToText(responses)};
    Registry_t::Instance().lastCheckForUpdate.Set(glo::Time_t{}.GetSeconds());
    return ChooseUpdate(responses, partNumbers, program);
}

void SoftwareUpdateChecker_t::DownloadApplicationUpdate(const Update_t& update,
                                                        const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress)
{
    const UpdateEntry_t& entry = update.GetEntries().front();
    const std::wstring installer = GetApplicationInstallerPath();
    glo::Optional_t<thr::ProgressReporterAdapterProxy_t<net::Phase_t>> reporter;
    if (progress)
        reporter.Emplace(progress);
    if (!Download(entry.location, entry.size, {}, installer, GetCancel(), reporter ? &*reporter : nullptr))
        throw InvalidResponse_t::Because(L"The installer did not come whole from " + entry.location);
    manager_.OnApplicationUpdateDownloaded(installer, GetApplicationUpdateFilePath());
}

void SoftwareUpdateChecker_t::CheckForUnitUpdate(const std::wstring& partNumber, const std::wstring& transferType,
                                                 const Version_t& version, const std::wstring& buildType,
                                                 std::uint16_t regionId, bool download)
{
    Guard([&] {
        if (!net::IsInternetConnected()) {
            manager_.OnCheckFailed(ErrorResponse_t{ErrorKind_t::NoConnection});
            return;
        }
        glo::Optional_t<UnitFirmwareUpdate_t> update;
        if (const auto saved = LoadSavedUnitResponse(partNumber, GetUnitUpdateFilePath(partNumber))) {
            try {
                update.Emplace(*saved, std::vector{UnitProduct_t{{}, std::wstring{UnitTransferType}, partNumber}},
                               true);
            } catch (const InvalidResponse_t&) {
            }
        }
        if (!update)
            update = RequestUnitUpdate(partNumber, transferType, version, buildType, regionId);
        if (!update || update->GetEntries().empty()) {
            manager_.OnNoUpdateAvailable();
            return;
        }
        if (download) {
            DownloadUnitUpdate(*update);
            return;
        }
        const std::wstring updateFile = GetUnitUpdateFilePath(update->GetPartNumber());
        update->Save(updateFile);
        manager_.OnUpdateAvailable(updateFile, false);
    });
}

glo::Optional_t<UnitFirmwareUpdate_t> SoftwareUpdateChecker_t::RequestUnitUpdate(const std::wstring& partNumber,
                                                                                 const std::wstring& transferType,
                                                                                 const Version_t& version,
                                                                                 const std::wstring& buildType,
                                                                                 std::uint16_t regionId)
{
    updunit3::Requests_t request;
    request.requests.push_back({updunit3::PartNumber_t{partNumber},
                                updunit3::TransferType_t{transferType},
                                {{static_cast<updunit3::RegionId_t>(regionId & 0xFF),
                                  {version.major, version.minor, updunit3::BuildType_t{buildType}}}}});

    ServerSession_t session;
    RequireConnection(session, false, GetCancel());
    const updunit3::Responses_t responses = session.QueryUnitSoftwareUpdates(request, GetCancel());
    if (responses.responses.size() != 1)
        throw InvalidResponse_t{partNumber, ToText(request), ToText(responses)};
    const updunit3::Response_t& response = responses.responses.front();
    if (response.updates.empty())
        return {};
    const updunit3::Version_t& offered = response.updates.front().version;
    if (!(Version_t{version.major, version.minor} < Version_t{offered.versionMajor, offered.versionMinor}))
        return {};
    return UnitFirmwareUpdate_t{response, {UnitProduct_t{{}, transferType, partNumber}}};
}

void SoftwareUpdateChecker_t::DownloadUnitUpdate(const UnitFirmwareUpdate_t& update)
{
    const UnitUpdateEntry_t& entry = update.GetEntries().front();
    const std::wstring& partNumber = update.GetPartNumber();
    const std::wstring unitFile = GetUnitDownloadPath(partNumber + GetUrlExtension(entry.location));
    // The reasons of these failures go to the manager's debug log; the user is shown the text of their kind.
    if (!Download(entry.location, entry.size, entry.md5Sum, unitFile, GetCancel(), nullptr))
        throw InvalidResponse_t::Because(L"The unit's update did not come whole from " + entry.location, partNumber);

    const std::wstring& licence = update.GetLicenseLocation();
    RequireSecureLocation(licence);
    const std::wstring licenceFile = GetUnitDownloadPath(partNumber + GetUrlExtension(licence));
    DeleteFileIfPresent(licenceFile);
    ServerSession_t{}.GetTextToFile(net::CrackUrl(licence)->GetResource(), licenceFile);

    const std::wstring updateFile = GetUnitUpdateFilePath(partNumber);
    update.Save(updateFile);
    manager_.OnUnitUpdateDownloaded(unitFile, updateFile, licenceFile);
}

std::unique_ptr<win::WorkerThread_t> StartCheckerThread(SoftwareUpdateManagerIntf_t& manager)
{
    return std::make_unique<win::WorkerThread_t>(
        [address = thr::AddressOf<SoftwareUpdateManagerIntf_t>(manager)](const win::Event_t&) mutable {
            SoftwareUpdateManagerProxy_t proxy{std::move(address)};
            const auto checker = glo::MakeSmart<SoftwareUpdateChecker_t>(proxy);
            proxy.AttachChecker(checker);
            checker->Run();
        });
}

} // namespace upd::impl
