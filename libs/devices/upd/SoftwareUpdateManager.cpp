#include "upd/SoftwareUpdateManager.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/Text.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Registry.h"
#include "thr/DistributedCallbackTimer.h"
#include "thr/MessageLoop.h"
#include "thr/ProgressReporter.h"
#include "thr/Thread.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "upd/ProgressAdapter.h"
#include "upd/Registry.h"
#include "upd/Strings.h"
#include "upd/impl/Threads.h"

#include <cmath>

namespace upd {

namespace impl {

/// The manager's side of the calls of one checker. Once retired it drops them, and on destruction it waits for the
/// checker's thread to let go of it.
class ManagerReceiver_t final : public thr::ObjectOf_t<SoftwareUpdateManagerIntf_t> {
public:
    explicit ManagerReceiver_t(SoftwareUpdateManager_t& manager) : manager_{&manager} {}

    void Retire() { manager_ = nullptr; }

    void AttachChecker(const glo::SmartPtr_t<SoftwareUpdateCheckerIntf_t>& checker) override
    {
        if (manager_)
            manager_->AttachChecker(checker);
    }
    void OnApplicationUpdateDownloaded(const std::wstring& installerPath, const std::wstring& updateFilePath) override
    {
        if (manager_)
            manager_->OnApplicationUpdateDownloaded(installerPath, updateFilePath);
    }
    void OnUnitUpdateDownloaded(const std::wstring& unitFilePath, const std::wstring& updateFilePath,
                                const std::wstring& licencePath) override
    {
        if (manager_)
            manager_->OnUnitUpdateDownloaded(unitFilePath, updateFilePath, licencePath);
    }
    void OnUpdateAvailable(const std::wstring& updateFilePath, bool downloadRequested) override
    {
        if (manager_)
            manager_->OnUpdateAvailable(updateFilePath, downloadRequested);
    }
    void OnNoUpdateAvailable() override
    {
        if (manager_)
            manager_->OnNoUpdateAvailable();
    }
    void OnCheckFailed(const ErrorResponse_t& error) override
    {
        if (manager_)
            manager_->OnCheckFailed(error);
    }

private:
    SoftwareUpdateManager_t* manager_;
};

} // namespace impl

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t SecondsPerDay = 24 * 60 * 60;
constexpr std::chrono::seconds AttachTimeout{30};

win::DebugServer_t& GetDebugLog()
{
    static win::DebugServer_t log{L"SoftwareUpdateDebug.txt", win::Registry_t::Get().IsDebugShown()};
    return log;
}

/// Seconds since the last check; 0 when it is stored as no time (before 1970) or lies ahead, as after the clock was set
/// back: the next check then waits one interval, not that interval and the time by which the clock went back. Absent
/// before the first.
glo::Optional_t<double> GetSecondsSinceLastCheck()
{
    const auto last = Registry_t::Instance().lastCheckForUpdate.Find();
    if (!last)
        return {};
    const std::int64_t now = glo::Time_t{}.GetSeconds();
    if (*last < 0 || now < 0)
        return 0.0;
    return std::max(0.0, static_cast<double>(now - *last));
}

} // namespace

SoftwareUpdateManager_t::SoftwareUpdateManager_t(ProgramIdentity_t program)
    : requestor_{std::move(program)},
      timer_{std::make_unique<win::DistributedCallbackTimer_t>()},
      receiver_{std::make_unique<impl::ManagerReceiver_t>(*this)}
{
}

SoftwareUpdateManager_t::~SoftwareUpdateManager_t()
{
    exiting_ = true;
    try {
        timer_->SetListener(nullptr);
        timer_->Stop();
        DropChecker();
        // Each waits for its checker's thread, which the cancel ends at once, to let go.
        retired_.clear();
        threads_.clear();
        progressReporter_.Reset();
    } catch (...) {
        // Called on the way out, which cannot take a failure: it is logged, whatever its type.
        glo::LogCurrentException();
    }
}

void SoftwareUpdateManager_t::OnStartup()
{
    // What an earlier run left behind may be damaged in any way; that is no reason for the program not to start: the
    // failure is logged, and the start goes on as without a download.
    try {
        requestor_.VerifyDownloadedUpdate(GetApplicationUpdateFilePath(), GetApplicationInstallerPath());
    } catch (const UpdateFailure_t&) {
        glo::LogCurrentException();
    }
    if (IsUpdateReady()) {
        broadcaster_.UpdateReady();
        return;
    }
    if (!requestor_.GetProgram().IsRelease() && !Registry_t::Instance().dbu.Find().GetOr(false)) {
        StartAutomaticCheck();
        return;
    }
    timer_->SetListener(this);
    if (!IsAutomaticCheckEnabled())
        return;
    if (IsAutomaticCheckDue()) {
        OnTimer();
        return;
    }
    if (!GetDaysBetweenChecks())
        SetDaysBetweenChecks(DefaultDaysBetweenChecks);
    ScheduleAutomaticCheck(*GetDaysBetweenChecks());
}

void SoftwareUpdateManager_t::StartManualCheck(bool download)
{
    automatic_ = false;
    RestartTimer(0s);
    StartCheck(download);
}

void SoftwareUpdateManager_t::StartAutomaticCheck()
{
    automatic_ = true;
    StartCheck(true);
}

void SoftwareUpdateManager_t::StartCheck(bool download)
{
    // One check at a time: a first start schedules twice with no last check stored, and a second check posted behind
    // a running one would only ask the service again and download the same installer into the same file.
    if (checking_)
        return;
    requestor_.ReadyInstallerPath().Reset();
    requestor_.LastError().Reset();
    StartChecker();
    if (!progressAdapter_) {
        progressAdapter_ = std::make_unique<ProgressAdapter_t>(*this, ProgressInterval);
        progressReporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<net::Phase_t>>(*progressAdapter_);
    }
    phase_.Reset();
    percent_.Reset();
    checking_ = true;
    progressAdapter_->SetPhase(net::Phase_t::Checking, 0);
    glo::Assert(checker_ != nullptr);
    checker_->CheckForApplicationUpdate(requestor_.GetProgram(), download, progressReporter_);
}

void SoftwareUpdateManager_t::StartChecker()
{
    if (checker_)
        return;
    threads_.push_back(impl::StartCheckerThread(*receiver_));
    // Only the calls of threads run meanwhile, so that no window is entered before the checker is there. A checker
    // that never comes fails the assertion after half a minute, rather than leaving the program hung.
    const auto deadline = std::chrono::steady_clock::now() + AttachTimeout;
    while (!checker_ && std::chrono::steady_clock::now() < deadline)
        thr::PumpMessagesUntil(deadline);
    glo::Assert(checker_ != nullptr);
}

void SoftwareUpdateManager_t::DropChecker()
{
    if (checker_) {
        checker_->RequestExit();
        checker_.Reset();
    }
    receiver_->Retire();
    retired_.push_back(std::exchange(receiver_, std::make_unique<impl::ManagerReceiver_t>(*this)));
}

void SoftwareUpdateManager_t::RequestExit()
{
    // The checker is let go of, so that the next check starts a new one; the progress reporter stays, for that check
    // reports through it.
    DropChecker();
    checking_ = false;
    phase_.Reset();
    percent_.Reset();
}

void SoftwareUpdateManager_t::AttachChecker(glo::SmartPtr_t<impl::SoftwareUpdateCheckerIntf_t> checker)
{
    checker_ = std::move(checker);
}

void SoftwareUpdateManager_t::EndCheck()
{
    checking_ = false;
}

void SoftwareUpdateManager_t::OnUpdateAvailable(const std::wstring& updateFilePath, bool downloadRequested)
{
    if (updateFilePath.empty())
        return;
    // A file that cannot be read is no update found, and the reason is logged. Reading fails with this system's own
    // exceptions; anything else, as running out of memory, is no fault of the file and passes on.
    try {
        requestor_.LoadSavedUpdate(updateFilePath);
    } catch (const glo::Exception_t&) {
        glo::LogCurrentException();
    }
    if (!downloadRequested) {
        // Nothing follows: a later look at the phase must not take this for a download.
        EndCheck();
        phase_.Reset();
        percent_.Reset();
    }
    if (IsUpdateFound())
        broadcaster_.UpdateAvailable(downloadRequested);
    else if (IsUserCheck())
        broadcaster_.NoUpdateAvailable();
}

void SoftwareUpdateManager_t::OnNoUpdateAvailable()
{
    EndCheck();
    if (IsUserCheck())
        broadcaster_.NoUpdateAvailable();
    progressAdapter_->SetPhase(net::Phase_t::NoUpdate, 0);
}

void SoftwareUpdateManager_t::OnApplicationUpdateDownloaded(const std::wstring& installerPath,
                                                            const std::wstring& updateFilePath)
{
    EndCheck();
    if (!installerPath.empty() && !updateFilePath.empty()) {
        requestor_.VerifyDownloadedUpdate(updateFilePath, installerPath);
        if (IsUpdateReady()) {
            broadcaster_.UpdateReady();
            progressAdapter_->SetPhase(net::Phase_t::UpdateReady, 0);
        } else if (IsUserCheck()) {
            broadcaster_.NoUpdateAvailable();
        }
    }
    automatic_.Reset();
    if (IsAutomaticCheckEnabled() && GetDaysBetweenChecks())
        ScheduleAutomaticCheck(*GetDaysBetweenChecks());
}

void SoftwareUpdateManager_t::OnUnitUpdateDownloaded(const std::wstring& unitFilePath,
                                                     const std::wstring& updateFilePath,
                                                     const std::wstring& licencePath)
{
    // Only the program's own updates are asked for here.
    glo::Assert(unitFilePath.empty() && updateFilePath.empty() && licencePath.empty());
    automatic_.Reset();
}

void SoftwareUpdateManager_t::OnCheckFailed(const ErrorResponse_t& error)
{
    EndCheck();
    requestor_.LastError() = error;
    // The record is one item of the log: each item begins its line with the time, so items written piece by piece
    // would put it between a label and its value. It ends its last line, which the next record or run starts after.
    std::string record =
        "\nError Processing Software Update.  Type: " + std::to_string(static_cast<unsigned>(error.kind)) +
        "\nFilename: " + error.sourcePath + "\tLine Number: " + std::to_string(static_cast<unsigned>(error.line));
    if (!error.detail.empty())
        record += "\nError Details: " + glo::ToUtf8(error.detail);
    GetDebugLog() << record + "\n";
    const bool told = IsUserCheck();
    automatic_.Reset();
    percent_.Reset();
    phase_.Reset();
    // Only the user hears of a failure; a dialog that shows the check follows it either way.
    if (told)
        broadcaster_.CheckFailed();
    else
        broadcaster_.PhaseChanged(net::Phase_t::Idle);
}

void SoftwareUpdateManager_t::OnProgressPhase(net::Phase_t phase)
{
    // While the manager is being destroyed the adapter may still report, to observers that have gone with the frame.
    if (exiting_)
        return;
    phase_ = phase;
    broadcaster_.PhaseChanged(phase);
}

void SoftwareUpdateManager_t::OnProgress(int percent, const std::wstring& text)
{
    // As for the phase: nobody is left to hear it.
    if (exiting_)
        return;
    if (percent_ && *percent_ >= percent)
        return;
    percent_ = percent;
    progressText_ = text;
    broadcaster_.ProgressChanged(percent, text);
}

void SoftwareUpdateManager_t::OnTimer()
{
    armedDelay_.Reset();
    // One check at a time, as in StartCheck; and a check that the user started stays his, so that he hears how it
    // ended.
    if (checking_)
        return;
    automatic_ = true;
    if (IsAutomaticCheckEnabled() && IsAutomaticCheckDue())
        StartCheck(true);
}

bool SoftwareUpdateManager_t::IsAutomaticCheckDue() const
{
    const auto days = GetDaysBetweenChecks();
    if (!days)
        return false;
    const auto since = GetSecondsSinceLastCheck();
    return !since || *since >= static_cast<double>(*days) * SecondsPerDay;
}

void SoftwareUpdateManager_t::ScheduleAutomaticCheck(std::uint32_t days)
{
    // An interval of no days, below what the dialog offers but possible in a settings file, arms no timer: the check
    // that a start finds due is the only one, where running every overdue check at once would ask the service and
    // download the installer again as soon as each check ended.
    if (days == 0) {
        RestartTimer(0s);
        return;
    }
    const auto since = GetSecondsSinceLastCheck();
    if (!since) {
        OnTimer();
        return;
    }
    const double total = static_cast<double>(days) * SecondsPerDay;
    const auto remaining = std::llround(total - *since);
    // An interval shortened while the program runs can leave the last check further back than it: that check is
    // overdue and runs now, where an unsigned count of seconds would arm no timer or one for a meaningless time.
    if (remaining <= 0)
        OnTimer();
    else
        RestartTimer(std::chrono::seconds{remaining});
}

void SoftwareUpdateManager_t::RestartTimer(std::chrono::seconds delay)
{
    timer_->Stop();
    armedDelay_.Reset();
    if (delay > 0s) {
        timer_->StartOnce(delay);
        armedDelay_ = delay;
    }
}

bool SoftwareUpdateManager_t::IsUpdateFound() const
{
    return requestor_.GetFoundUpdate().IsPresent();
}

bool SoftwareUpdateManager_t::IsUpdateReady() const
{
    return IsUpdateFound() && requestor_.ReadyInstallerPath().IsPresent();
}

std::wstring SoftwareUpdateManager_t::GetUpdateProductName() const
{
    return requestor_.GetFoundUpdate()->GetProductName();
}

std::wstring SoftwareUpdateManager_t::GetUpdateVersionText() const
{
    return requestor_.GetFoundUpdate()->GetEntries().at(0).version.ToString();
}

std::wstring SoftwareUpdateManager_t::GetChangeDescription() const
{
    return glo::ReplaceAll(requestor_.GetFoundUpdate()->GetEntries().at(0).changeDescriptionFile, L"\n", L"\r\n");
}

void SoftwareUpdateManager_t::LaunchUpdate()
{
    glo::Assert(IsUpdateReady());
    if (!StartInstaller(*requestor_.ReadyInstallerPath()))
        throw UpdateLaunchException_t{win::ResourceString_t{strings::LaunchFailed}.GetText()};
}

glo::Optional_t<ErrorResponse_t> SoftwareUpdateManager_t::GetLastError() const
{
    return requestor_.LastError();
}

bool SoftwareUpdateManager_t::IsAutomaticCheckEnabled() const
{
    return Registry_t::Instance().autoCheckForUpdates.Find().GetOr(false);
}

glo::Optional_t<std::uint32_t> SoftwareUpdateManager_t::GetDaysBetweenChecks() const
{
    return Registry_t::Instance().daysBetweenUpdateChecks.Find();
}

glo::Optional_t<glo::Time_t> SoftwareUpdateManager_t::GetLastCheckTime() const
{
    return Registry_t::Instance().GetLastCheckTime();
}

void SoftwareUpdateManager_t::SetAutomaticCheckEnabled(bool enabled)
{
    Registry_t::Instance().autoCheckForUpdates.Set(enabled);
    if (!enabled) {
        RestartTimer(0s);
        return;
    }
    // Storing the interval schedules already, checks being on; scheduling once more would arm the same timer, or find
    // the check that it starts running.
    if (!GetDaysBetweenChecks())
        SetDaysBetweenChecks(DefaultDaysBetweenChecks);
    else
        ScheduleAutomaticCheck(*GetDaysBetweenChecks());
}

void SoftwareUpdateManager_t::SetDaysBetweenChecks(std::uint32_t days)
{
    Registry_t::Instance().daysBetweenUpdateChecks.Set(days);
    if (IsAutomaticCheckEnabled())
        ScheduleAutomaticCheck(days);
}

} // namespace upd
