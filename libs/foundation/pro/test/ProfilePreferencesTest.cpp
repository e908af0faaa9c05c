/*
 * Tests that settings keys are opened directly under the settings while no profile is current, and
 * under the numbered profile otherwise. Each check builds a fresh ProfilePreferences_t, so that it
 * reads the number just stored.
 */
#include "pro/ProfilePreferences.h"

#include <gtest/gtest.h>

namespace pro {
namespace {

TEST(ProfilePreferences, SettingsFollowTheCurrentProfile)
{
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    EXPECT_EQ(ProfilePreferences_t{settings}.OpenKey(L"Map").GetPath(), settings.GetPath() + L"\\Map");

    const win::RegKey_t current{settings, L"Profiles\\CurrentProfile", win::RegKey_t::Access_t::Create};
    EXPECT_EQ(current.FindValue(L"")->bytes, glo::Bytes_t(4));

    // The number is stored as four bytes, lowest first, so these stand for profile 2.
    current.WriteRaw(L"", win::RegType_t::Binary, glo::Bytes_t{2, 0, 0, 0});
    EXPECT_EQ(ProfilePreferences_t{settings}.OpenKey(L"Map").GetPath(), settings.GetPath() + L"\\Profiles\\2\\Map");
}

TEST(ProfilePreferences, ThereAreOnlyFourProfiles)
{
    // None is 0, so 0 and 5 lie just outside the valid range of 1 to 4.
    for (const ProfileType_t outside : {ProfileType_t::None, ProfileType_t{5}}) {
        try {
            ProfilePreferences_t::GetProfileKeyPath(outside);
            ADD_FAILURE() << static_cast<int>(outside);
        } catch (const glo::OutOfRange_t& failure) {
            EXPECT_EQ(failure.GetMessage(), L"") << static_cast<int>(outside);
        }
    }
    EXPECT_EQ(ProfilePreferences_t::GetProfileKeyPath(ProfileType_t::Fourth), L"Profiles\\4");
}

} // namespace
} // namespace pro
