#include "upd/Registry.h"

#include "glo/Time.h"
#include "win/RegKey.h"

namespace upd {
namespace {

std::wstring ReadMachineText(std::wstring_view name, std::wstring_view defaultText)
{
    if (!win::HasMakerMachineKey())
        return std::wstring{defaultText};
    try {
        return win::ConstRegValue_t<std::wstring>{win::MakerMachineKey(), name}.Find().GetOr(std::wstring{defaultText});
    } catch (const win::RegException_t&) {
        return std::wstring{defaultText};
    }
}

} // namespace

bool ChecksAtStartByDefault()
{
    return !UPD_DEVELOPMENT_BUILD;
}

Registry_t::Registry_t(const win::RegKey_t& key)
    : hideBetaDialogVersion{key, L"HideBetaDialogVersion"},
      autoCheckForUpdates{key, L"AutoCheckForUpdates", true},
      daysBetweenUpdateChecks{key, L"DaysBetweenUpdateChecks"},
      lastCheckForUpdate{key, L"LastCheckForUpdate"},
      desiredCheckForUpdateTime{key, L"DesiredCheckForUpdateTime"},
      autoCheckForDeviceUpdates{key, L"AutoCheckForDeviceUpdates", DeviceUpdateSetting_t::Never},
      daysBetweenDeviceUpdateChecks{key, L"DaysBetweenDeviceUpdateChecks"},
      moreDetails{key, L"MoreDetails", false},
      dbu{key, L"DBU", false},
      checkAtStart{key, L"CheckAtStart"}
{
    // Any byte but 0 reads as true; store it as 1.
    autoCheckForUpdates.Write();
}

Registry_t& Registry_t::Instance()
{
    static Registry_t registry{win::ApplicationSettingsKey()};
    return registry;
}

glo::Optional_t<glo::Time_t> Registry_t::GetLastCheckTime() const
{
    const auto seconds = lastCheckForUpdate.Find();
    if (!seconds)
        return {};
    glo::Time_t time;
    time.Set(*seconds);
    return time;
}

std::wstring GetUpdateUrlPath()
{
    return ReadMachineText(L"UpdateUrlPath", L"support/");
}

std::wstring GetApplicationUpdateServletName()
{
    return ReadMachineText(L"UpdatePCUpdateServletName", L"PCSoftwareUpdate.jsp");
}

std::wstring GetUnitUpdateServletName()
{
    return ReadMachineText(L"FennickServletName", L"FKSoftwareUpdate.jsp");
}

} // namespace upd
