#pragma once

#include "glo/SmartPtr.h"
#include "thr/ProgressReporter.h"
#include "thr/Proxy.h"
#include "thr/Thread.h"
#include "upd/ErrorResponse.h"
#include "upd/Update.h"

#include <cstdint>
#include <memory>
#include <string>

// The calls between the update manager, on the user-interface thread, and the checker, on a thread of its own.
namespace upd::impl {

class SoftwareUpdateCheckerProxy_t;
class SoftwareUpdateManagerProxy_t;

/// The checker. Each check ends in exactly one of the manager's reports `OnUpdateAvailable`, `OnNoUpdateAvailable`
/// or `OnCheckFailed`; a download then adds `OnApplicationUpdateDownloaded` or `OnCheckFailed`. A cancelled check
/// reports nothing.
class SoftwareUpdateCheckerIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = SoftwareUpdateCheckerProxy_t;

    /// The reporter, which may be null, hears of the download's progress.
    virtual void CheckForApplicationUpdate(const ProgramIdentity_t& program, bool download,
                                           const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress) = 0;
    /// Only the low byte of the region counts, and only the major and minor numbers of the version.
    virtual void CheckForUnitUpdate(const std::wstring& partNumber, const std::wstring& transferType,
                                    const Version_t& version, const std::wstring& buildType, std::uint16_t regionId,
                                    bool download) = 0;
};

/// What the checker tells the manager.
class SoftwareUpdateManagerIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = SoftwareUpdateManagerProxy_t;

    /// Once, before the checker takes any call.
    virtual void AttachChecker(const glo::SmartPtr_t<SoftwareUpdateCheckerIntf_t>& checker) = 0;
    virtual void OnApplicationUpdateDownloaded(const std::wstring& installerPath,
                                               const std::wstring& updateFilePath) = 0;
    virtual void OnUnitUpdateDownloaded(const std::wstring& unitFilePath, const std::wstring& updateFilePath,
                                        const std::wstring& licencePath) = 0;
    /// The answer is saved in the file.
    virtual void OnUpdateAvailable(const std::wstring& updateFilePath, bool downloadRequested) = 0;
    virtual void OnNoUpdateAvailable() = 0;
    virtual void OnCheckFailed(const ErrorResponse_t& error) = 0;
};

class SoftwareUpdateCheckerProxy_t final : public thr::ProxyOf_t<SoftwareUpdateCheckerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void CheckForApplicationUpdate(const ProgramIdentity_t& program, bool download,
                                   const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress) override
    {
        Post<&SoftwareUpdateCheckerIntf_t::CheckForApplicationUpdate>(program, download, progress);
    }
    void CheckForUnitUpdate(const std::wstring& partNumber, const std::wstring& transferType, const Version_t& version,
                            const std::wstring& buildType, std::uint16_t regionId, bool download) override
    {
        Post<&SoftwareUpdateCheckerIntf_t::CheckForUnitUpdate>(partNumber, transferType, version, buildType, regionId,
                                                               download);
    }
};

class SoftwareUpdateManagerProxy_t final : public thr::ProxyOf_t<SoftwareUpdateManagerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    /// Waits until the manager has it.
    void AttachChecker(const glo::SmartPtr_t<SoftwareUpdateCheckerIntf_t>& checker) override
    {
        Call<&SoftwareUpdateManagerIntf_t::AttachChecker>(checker);
    }
    void OnApplicationUpdateDownloaded(const std::wstring& installerPath, const std::wstring& updateFilePath) override
    {
        Post<&SoftwareUpdateManagerIntf_t::OnApplicationUpdateDownloaded>(installerPath, updateFilePath);
    }
    void OnUnitUpdateDownloaded(const std::wstring& unitFilePath, const std::wstring& updateFilePath,
                                const std::wstring& licencePath) override
    {
        Post<&SoftwareUpdateManagerIntf_t::OnUnitUpdateDownloaded>(unitFilePath, updateFilePath, licencePath);
    }
    void OnUpdateAvailable(const std::wstring& updateFilePath, bool downloadRequested) override
    {
        Post<&SoftwareUpdateManagerIntf_t::OnUpdateAvailable>(updateFilePath, downloadRequested);
    }
    void OnNoUpdateAvailable() override { Post<&SoftwareUpdateManagerIntf_t::OnNoUpdateAvailable>(); }
    void OnCheckFailed(const ErrorResponse_t& error) override
    {
        Post<&SoftwareUpdateManagerIntf_t::OnCheckFailed>(error);
    }
};

/// Starts a thread with a new checker, which attaches itself to the manager and then serves its calls until the
/// manager lets go of it. The thread's end is awaited when it is destroyed.
std::unique_ptr<win::WorkerThread_t> StartCheckerThread(SoftwareUpdateManagerIntf_t& manager);

} // namespace upd::impl
