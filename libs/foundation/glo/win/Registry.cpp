#include "glo/win/Registry.h"

#include "glo/win/impl/SettingsFile.h"

namespace win {
namespace {

bool IsSwitch(const RegData_t& data)
{
    return data.type == RegType_t::Binary && data.bytes.size() == 1 && data.bytes.front() <= 1;
}

bool IsText(const RegData_t& data)
{
    return data.type == RegType_t::String;
}

/// A stored value that the record cannot use (a switch other than 0 or 1, or a value of another type or size) is
/// deleted before it is bound, so that the switch with a default gets its default written back and the others read
/// as unset. A debug switch or a zone name of the wrong type would otherwise make building the record fail, and
/// with it the start of every program that reads its times or its logs.
template <class T>
RegValue_t<T> Bind(const RegKey_t& key, std::wstring_view name, bool (*isUsable)(const RegData_t&),
                   glo::Optional_t<T> defaultValue = {})
{
    if (const auto stored = key.FindValue(name); stored && !isUsable(*stored))
        key.DeleteValue(name);
    return {key, name, std::move(defaultValue)};
}

} // namespace

Registry_t::Registry_t(const RegKey_t& key)
    : useLocalTime(Bind<bool>(key, L"UseLocalTime", IsSwitch, true)),
      userUtcOffset(key, L"UserUtcOffset", glo::TimeSpan_t{}),
      userTimeZoneId(Bind<std::wstring>(key, L"UserTimeZoneId", IsText)),
      showDebug(Bind<bool>(key, ShowDebugName, IsSwitch)),
      showUsbDebug(Bind<bool>(key, L"ShowUsbDebug", IsSwitch))
{
}

Registry_t& Registry_t::Get()
{
    static Registry_t registry{ApplicationSettingsKey()};
    return registry;
}

std::wstring TakeKeptAsideSettings()
{
    return impl::TakeKeptAsideSettings();
}

std::wstring TakeSettingsThatAreNoFile()
{
    return impl::TakeSettingsThatAreNoFile();
}

} // namespace win
