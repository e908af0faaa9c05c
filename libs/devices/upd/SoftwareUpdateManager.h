#pragma once

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "net/BinaryDownloader.h"
#include "thr/CallbackTimer.h"
#include "thr/ProgressReporter.h"
#include "upd/ErrorResponse.h"
#include "upd/SoftwareUpdateObserver.h"
#include "upd/Update.h"
#include "upd/UpdateRequestor.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win {
class DistributedCallbackTimer_t;
class WorkerThread_t;
} // namespace win

namespace upd {

namespace impl {
class ManagerReceiver_t;
class SoftwareUpdateCheckerIntf_t;
} // namespace impl

class ProgressAdapter_t;

/// Looks for newer versions of the program on the update service, on a schedule or when asked, downloads the
/// installer and starts it when the user agrees. The checks run on a thread of their own; everything here runs on
/// the user-interface thread, which hears the results as it takes its thread messages, and observers hear of them.
///
/// A found update is kept as the saved update file, and a download as the installer beside it, so that the next start
/// finds them again (`OnStartup`). Automatic checks fail silently; the failures of checks that the user started are
/// broadcast. At most one check runs at a time.
class SoftwareUpdateManager_t : glo::NonCopyable_t, win::TimerEventIntf_t {
public:
    static constexpr std::uint32_t DefaultDaysBetweenChecks = 14;
    static constexpr std::chrono::milliseconds ProgressInterval{500};

    explicit SoftwareUpdateManager_t(ProgramIdentity_t program = ProgramIdentity_t::OfThisProgram());
    /// Cancels a running check or download and lets go of its thread, which ends soon after.
    ~SoftwareUpdateManager_t() override;

    /// Once, when the main window is up: offers an update that is ready, or starts or schedules a check.
    void OnStartup();

    /// The user's check. A download follows if one is asked for.
    void StartManualCheck(bool download);
    /// A check that downloads what it finds, and reports no failure.
    void StartAutomaticCheck();
    /// Cancels the running check or download.
    void RequestExit();

    bool IsUpdateFound() const;
    bool IsUpdateReady() const;
    // These three assert `IsUpdateFound`.
    std::wstring GetUpdateProductName() const;
    /// "3.7.0.0"
    std::wstring GetUpdateVersionText() const;
    /// With "\r\n" for each line break.
    std::wstring GetChangeDescription() const;
    /// Starts the installer, which must be ready. Raises `UpdateLaunchException_t` when it cannot be started.
    void LaunchUpdate();

    glo::Optional_t<ErrorResponse_t> GetLastError() const;
    glo::Optional_t<net::Phase_t> GetPhase() const { return phase_; }
    glo::Optional_t<int> GetPercent() const { return percent_; }
    /// What goes with the percentage.
    const std::wstring& GetProgressText() const { return progressText_; }
    /// Whether a check or download runs.
    bool IsChecking() const { return checking_; }

    bool IsAutomaticCheckEnabled() const;
    glo::Optional_t<std::uint32_t> GetDaysBetweenChecks() const;
    /// Raises `glo::OutOfRange_t` for a stored value that is no time.
    glo::Optional_t<glo::Time_t> GetLastCheckTime() const;
    void SetAutomaticCheckEnabled(bool enabled);
    void SetDaysBetweenChecks(std::uint32_t days);

    /// Observers are not owned, and must remove themselves before they go.
    void AddObserver(SoftwareUpdateObserver_t* observer) { broadcaster_.AddObserver(observer); }
    void RemoveObserver(SoftwareUpdateObserver_t* observer) { broadcaster_.RemoveObserver(observer); }

    /// The time until the timer's automatic check; absent while none is armed.
    glo::Optional_t<std::chrono::seconds> GetArmedDelay() const { return armedDelay_; }

    // The progress adapter's.
    void OnProgressPhase(net::Phase_t phase);
    void OnProgress(int percent, const std::wstring& text);

private:
    friend class impl::ManagerReceiver_t;

    void AttachChecker(glo::SmartPtr_t<impl::SoftwareUpdateCheckerIntf_t> checker);
    void OnApplicationUpdateDownloaded(const std::wstring& installerPath, const std::wstring& updateFilePath);
    void OnUnitUpdateDownloaded(const std::wstring& unitFilePath, const std::wstring& updateFilePath,
                                const std::wstring& licencePath);
    void OnUpdateAvailable(const std::wstring& updateFilePath, bool downloadRequested);
    void OnNoUpdateAvailable();
    void OnCheckFailed(const ErrorResponse_t& error);

    void OnTimer() override;
    void StartCheck(bool download);
    void StartChecker();
    /// Lets go of the checker; what it still reports is not heard.
    void DropChecker();
    void EndCheck();
    bool IsAutomaticCheckDue() const;
    void ScheduleAutomaticCheck(std::uint32_t days);
    void RestartTimer(std::chrono::seconds delay);
    /// Whether the running or last check is one that the user started.
    bool IsUserCheck() const { return automatic_ && !*automatic_; }

    glo::SmartPtr_t<impl::SoftwareUpdateCheckerIntf_t> checker_;
    UpdateRequestor_t requestor_;
    SoftwareUpdateBroadcaster_t broadcaster_;
    /// How the running or last check was started.
    glo::Optional_t<bool> automatic_;
    std::unique_ptr<win::DistributedCallbackTimer_t> timer_;
    glo::Optional_t<std::chrono::seconds> armedDelay_;
    std::unique_ptr<ProgressAdapter_t> progressAdapter_;
    glo::SmartPtr_t<thr::ProgressReporterIntf_t> progressReporter_;
    glo::Optional_t<net::Phase_t> phase_;
    glo::Optional_t<int> percent_;
    std::wstring progressText_;
    bool checking_ = false;
    bool exiting_ = false;
    /// Hears the checker of the moment; those of checkers let go of hear nothing, and wait for them to end.
    std::unique_ptr<impl::ManagerReceiver_t> receiver_;
    std::vector<std::unique_ptr<impl::ManagerReceiver_t>> retired_;
    /// The checkers' threads, the last of which may serve the checker of the moment.
    std::vector<std::unique_ptr<win::WorkerThread_t>> threads_;
};

} // namespace upd
