#pragma once

#include "fdi/profile/Profile.h"
#include "glo/Optional.h"

// A database holds one current profile. Profiles and bikes are not journaled: undo leaves them alone.

namespace fdi {

/// The current profile with the user's name and bikes, or nothing when none was ever stored. Zones come in the
/// order of their numbers.
glo::Optional_t<Profile_t> LoadProfile();

/// Replaces the current profile and all bikes, all or nothing. The rows receive their new ids.
void SaveProfile(Profile_t& profile);

bool CurrentProfileExists();
glo::Optional_t<ProfileData_t> GetCurrentProfileData();

/// Its activities and zones go with it; the bikes stay.
void DeleteCurrentProfile();
void DeleteAllBikes();

} // namespace fdi
