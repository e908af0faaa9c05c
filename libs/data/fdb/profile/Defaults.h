#pragma once

#include "fdb/profile/BikeData.h"
#include "fdb/profile/PowerData.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb_records/ProfileValues.h"
#include "ftx/Sport.h"

// What a new user starts with, and what stands in for values that a source lacks. The shared objects are built at
// first use, on any thread, and keep the names of zones and bikes in the language of that moment.

namespace fdb {

/// The plain values, with the sports in their order. Some speed zones of Running overlap. One sport's values, and its
/// heart-rate zones, are only had through `DefaultSportValues`: they are built once, with the block, so that the names
/// of their speed zones are those of one moment.
const ProfileValues_t& DefaultProfileValues();
const ProfileActivityValues_t& DefaultSportValues(ftx::Sport_t sport);

/// Only Biking has these two by default.
PowerData_t MakeDefaultPowerData();
BikeProfileActivityData_t MakeDefaultBikes();

const UserProfileData_t& MakeDefaultUserProfile();

} // namespace fdb
