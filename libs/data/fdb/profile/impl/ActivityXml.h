#pragma once

#include "fdb/profile/UserProfileActivity.h"
#include "up1/ProfileData.h"
#include "up2/ProfileData.h"

// The "Activities" element of a user profile, which holds the settings of one sport except for its calorie table.

namespace fdb {

/// Raises UnknownSportType_t, or glo::OutOfRange_t for a zone whose number lies beyond its list.
UserProfileActivity_t ReadProfileActivity(const up1::AbstractProfileActivityPtr_t& element);
UserProfileActivity_t ReadProfileActivity(const up2::AbstractProfileActivityPtr_t& element);

/// See UserProfileData_t::ToKwxExtensions.
up2::AbstractProfileActivityPtr_t ToProfileActivity(const UserProfileActivity_t& activity);

} // namespace fdb
