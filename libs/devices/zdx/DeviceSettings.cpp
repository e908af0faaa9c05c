#include "zdx/DeviceSettings.h"

namespace zdx {

DeviceSettings_t::DeviceSettings_t(const win::RegKey_t& key)
    : lastDevice(key, L"LastDevice", std::wstring{}),
      ppdLocation(key, L"PpdLocation", std::wstring{}),
      palmLocation(key, L"PalmLocation", std::wstring{}),
      serialBaudRate(key, L"SerialBaudRate", std::wstring{}),
      turnOff(key, L"TurnOff", true),
      routeCalcData(key, L"RouteCalcData", true),
      windowsMobileLocation(key, L"WindowsMobileLocation", std::wstring{})
{
}

DeviceSettings_t& DeviceSettings_t::Instance()
{
    static DeviceSettings_t settings{win::ApplicationSettingsKey()};
    return settings;
}

} // namespace zdx
