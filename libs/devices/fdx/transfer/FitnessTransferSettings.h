#pragma once

// The settings of the fitness transfers, under the program's settings key: the names of the unscheduled workouts
// and of the courses that the last send chose, and the switch of the CSV copy of each FIT file written to a unit.

#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <set>
#include <string>

namespace fdx {

class FitnessTransferSettings_t {
public:
    /// Opens or creates the two keys and reads the switch, writing it on when it is missing.
    FitnessTransferSettings_t();

    /// The unscheduled workouts last sent.
    std::set<std::wstring> GetUnscheduledWorkouts() const { return ReadNames(unscheduledWorkouts_); }
    /// Replaces the names kept before.
    void SetUnscheduledWorkouts(const std::set<std::wstring>& names) const { WriteNames(unscheduledWorkouts_, names); }
    std::set<std::wstring> GetCoursesToSend() const { return ReadNames(coursesToSend_); }
    void SetCoursesToSend(const std::set<std::wstring>& names) const { WriteNames(coursesToSend_, names); }

    /// Whether each FIT file written to a unit is also exported as CSV (fit::ExportToCsv).
    bool IsCsvExportEnabled() const { return csvExport_.Get(); }
    void SetCsvExportEnabled(bool enabled) { csvExport_.Set(enabled); }

private:
    /// A key holds one value for each name, of one zero byte.
    static std::set<std::wstring> ReadNames(const win::RegKey_t& key);
    static void WriteNames(const win::RegKey_t& key, const std::set<std::wstring>& names);

    win::RegKey_t unscheduledWorkouts_;
    win::RegKey_t coursesToSend_;
    win::RegValue_t<bool> csvExport_;
};

/// Made on first use; any thread may read it. Raises win::RegException_t when the settings cannot be written.
FitnessTransferSettings_t& GetFitnessTransferSettings();

} // namespace fdx
