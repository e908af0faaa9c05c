#include "upd/Registry.h"

#include "glo/Time.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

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

/// A value that cannot be read takes its default; one that has none is dropped, so that a damaged settings file
/// never keeps the program from starting.
template <class T>
win::RegValue_t<T> Bind(const win::RegKey_t& key, std::wstring_view name, glo::Optional_t<T> defaultValue = {})
{
    win::RegValue_t<T> value{key, name, std::move(defaultValue)};
    if (value.HasOtherType())
        key.DeleteValue(name);
    return value;
}

} // namespace

Registry_t::Registry_t(const win::RegKey_t& key)
    : hideBetaDialogVersion{Bind<std::wstring>(key, GetNames()[0])},
      autoCheckForUpdates{key, GetNames()[1], true},
      daysBetweenUpdateChecks{Bind<std::uint32_t>(key, GetNames()[2])},
      lastCheckForUpdate{Bind<std::int32_t>(key, GetNames()[3])},
      desiredCheckForUpdateTime{Bind<std::uint32_t>(key, GetNames()[4])},
      autoCheckForDeviceUpdates{key, GetNames()[5], DeviceUpdateSetting_t::Never},
      daysBetweenDeviceUpdateChecks{Bind<std::uint32_t>(key, GetNames()[6])},
      moreDetails{key, GetNames()[7], false},
      dbu{key, GetNames()[8], false}
{
    // Any byte but 0 reads as true; store it as 1.
    autoCheckForUpdates.Write();
}

Registry_t& Registry_t::Instance()
{
    static Registry_t registry{win::ApplicationSettingsKey()};
    return registry;
}

void Registry_t::Reload()
{
    Instance() = Registry_t{win::ApplicationSettingsKey()};
}

const std::vector<std::wstring_view>& Registry_t::GetNames()
{
    static const std::vector<std::wstring_view> names{L"HideBetaDialogVersion",
                                                      L"AutoCheckForUpdates",
                                                      L"DaysBetweenUpdateChecks",
                                                      L"LastCheckForUpdate",
                                                      L"DesiredCheckForUpdateTime",
                                                      L"AutoCheckForDeviceUpdates",
                                                      L"DaysBetweenDeviceUpdateChecks",
                                                      L"MoreDetails",
                                                      L"DBU"};
    return names;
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
