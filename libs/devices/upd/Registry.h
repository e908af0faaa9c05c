#pragma once

#include "glo/Time.h"
#include "glo/win/RegValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace upd {

/// The user's settings of software updates, under the application's settings key. Any thread may use them.
struct Registry_t {
    enum class DeviceUpdateSetting_t : std::uint32_t { Never, Ask, Always };

    /// Binds the values, writing the defaults of those that are missing or unreadable, and dropping the unreadable ones
    /// that have none.
    explicit Registry_t(const win::RegKey_t& key);

    /// Built at the first call.
    static Registry_t& Instance();
    /// Reads the values again, as at the first call. No other thread may use them meanwhile.
    static void Reload();

    /// The names of all the values.
    static const std::vector<std::wstring_view>& GetNames();

    /// The check is due a number of days after this.
    glo::Optional_t<glo::Time_t> GetLastCheckTime() const;

    win::RegValue_t<std::wstring> hideBetaDialogVersion;
    win::RegValue_t<bool> autoCheckForUpdates;
    win::RegValue_t<std::uint32_t> daysBetweenUpdateChecks;
    /// Seconds since 1970, UTC, of the last check that the service answered.
    win::RegValue_t<std::int32_t> lastCheckForUpdate;
    win::RegValue_t<std::uint32_t> desiredCheckForUpdateTime;
    win::RegValue_t<DeviceUpdateSetting_t> autoCheckForDeviceUpdates;
    win::RegValue_t<std::uint32_t> daysBetweenDeviceUpdateChecks;
    /// Whether the download dialog shows the changes.
    win::RegValue_t<bool> moreDetails;
    /// Keeps a build that is not a release from checking at every start.
    win::RegValue_t<bool> dbu;
};

/// The paths of requests on the update service, which the machine's settings may change. Read at each call.
std::wstring GetUpdateUrlPath();
std::wstring GetApplicationUpdateServletName();
std::wstring GetUnitUpdateServletName();

} // namespace upd
