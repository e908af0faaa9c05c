#include "pro/ProfilePreferences.h"

#include "glo/NumberText.h"
#include "glo/win/DebugServer.h"

namespace pro {
namespace {

constexpr auto Create = win::RegKey_t::Access_t::Create;

} // namespace

ProfilePreferences_t::ProfilePreferences_t(const win::RegKey_t& settings)
    : settings_(settings), current_({settings, L"Profiles\\CurrentProfile", Create}, L"", ProfileType_t::None)
{
    // A number that names none of the four profiles, as a hand edit of the settings file may leave, would make every
    // key of the settings that follow the profile unreachable: it stands for no profile and is written so.
    const ProfileType_t stored = current_.Get();
    if (stored < ProfileType_t::None || stored > ProfileType_t::Fourth) {
        win::DebugServer_t::Log(L"The current profile " + glo::ToWString(static_cast<int>(stored)) + L" of " +
                                current_.GetKey().GetPath() +
                                L" names none of the four profiles: it is taken as none\n");
        current_.Reset();
    }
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
