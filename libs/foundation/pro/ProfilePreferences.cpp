#include "pro/ProfilePreferences.h"

#include "glo/NumberText.h"

namespace pro {
namespace {

constexpr auto Create = win::RegKey_t::Access_t::Create;

} // namespace

ProfilePreferences_t::ProfilePreferences_t(const win::RegKey_t& settings)
    : settings_(settings), current_({settings, L"Profiles\\CurrentProfile", Create}, L"", ProfileType_t::None)
{
}

ProfilePreferences_t& ProfilePreferences_t::Instance()
{
    static ProfilePreferences_t preferences{win::ApplicationSettingsKey()};
    return preferences;
}

std::wstring ProfilePreferences_t::GetProfileKeyPath(ProfileType_t profile)
{
    if (profile < ProfileType_t::First || profile > ProfileType_t::Fourth)
        throw glo::OutOfRange_t{};
    return L"Profiles\\" + glo::ToWString(static_cast<int>(profile));
}

win::RegKey_t ProfilePreferences_t::OpenKey(std::wstring_view name) const
{
    const ProfileType_t profile = GetCurrentProfile();
    if (profile == ProfileType_t::None)
        return {settings_, name, Create};
    return {settings_, GetProfileKeyPath(profile).append(L"\\").append(name), Create};
}

} // namespace pro
