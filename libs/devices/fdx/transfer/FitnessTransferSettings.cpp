/*
 * Keeps two sets of names and one switch under the settings key. Each name is stored as the name
 * of a value, so reading a set is a listing of value names and writing it replaces the whole list.
 */
#include "fdx/transfer/FitnessTransferSettings.h"

#include <cstdint>

namespace fdx {

namespace {

using Access_t = win::RegKey_t::Access_t;

} // namespace

FitnessTransferSettings_t::FitnessTransferSettings_t()
    : unscheduledWorkouts_(win::ApplicationSettingsKey(), L"UnscheduledWorkouts", Access_t::Create),
      coursesToSend_(win::ApplicationSettingsKey(), L"CoursesToSend", Access_t::Create),
      csvExport_(win::ApplicationSettingsKey(), L"JavaCsvGenerationEnabled", true)
{
}

std::set<std::wstring> FitnessTransferSettings_t::ReadNames(const win::RegKey_t& key)
{
    const std::vector<std::wstring> names = key.GetValueNames();
    return {names.begin(), names.end()};
}

void FitnessTransferSettings_t::WriteNames(const win::RegKey_t& key, const std::set<std::wstring>& names)
{
    // The old values go first, so that a name missing from the new set does not linger; an empty
    // set leaves the key without values.
    for (const std::wstring& name : key.GetValueNames())
        key.DeleteValue(name);
    constexpr std::uint8_t zero[1] = {0};
    for (const std::wstring& name : names)
        key.WriteRaw(name, win::RegType_t::Binary, zero);
}

FitnessTransferSettings_t& GetFitnessTransferSettings()
{
    static FitnessTransferSettings_t settings;
    return settings;
}

} // namespace fdx
