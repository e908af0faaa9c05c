#pragma once

#include "thr/Object.h"
#include "upd/UnitUpdate.h"
#include "upd/Update.h"
#include "upd/impl/Threads.h"

#include <functional>

namespace upd::impl {

/// Asks the update service on its own thread, and reports to the manager. See `SoftwareUpdateCheckerIntf_t`.
class SoftwareUpdateChecker_t final : public thr::ObjectOf_t<SoftwareUpdateCheckerIntf_t> {
public:
    /// The manager's proxy must outlive the checker.
    explicit SoftwareUpdateChecker_t(SoftwareUpdateManagerIntf_t& manager) : manager_{manager} {}

    void CheckForApplicationUpdate(const ProgramIdentity_t& program, bool download,
                                   const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress) override;
    void CheckForUnitUpdate(const std::wstring& partNumber, const std::wstring& transferType, const Version_t& version,
                            const std::wstring& buildType, std::uint16_t regionId, bool download) override;

private:
    /// Absent when the service answers none of the part numbers.
    glo::Optional_t<Update_t> RequestApplicationUpdate(const ProgramIdentity_t& program);
    void DownloadApplicationUpdate(const Update_t& update,
                                   const glo::SmartPtr_t<thr::ProgressReporterIntf_t>& progress);

    glo::Optional_t<UnitFirmwareUpdate_t> RequestUnitUpdate(const std::wstring& partNumber,
                                                            const std::wstring& transferType, const Version_t& version,
                                                            const std::wstring& buildType, std::uint16_t regionId);
    void DownloadUnitUpdate(const UnitFirmwareUpdate_t& update);

    /// Runs the check, and reports how it failed.
    void Guard(const std::function<void()>& check);

    SoftwareUpdateManagerIntf_t& manager_;
};

} // namespace upd::impl
