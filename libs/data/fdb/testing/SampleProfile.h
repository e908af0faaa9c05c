#pragma once

#include "fdb/goals/ActivityGoals.h"
#include "fdb/profile/UserProfileData.h"
#include "ftx/CalorieBurnData.h"

namespace fdb::testing {

/// A woman born on 15 June 1980 who knows every value: the default zones, a resting heart rate of 52, a calorie table
/// for Running, power zones shown in watts, and three bikes of which the first has been ridden.
UserProfileData_t MakeSampleProfile();

/// No entry is empty.
ftx::CalorieBurnData_t::ValueList_t MakeSampleCalorieTable();

/// A weekly running distance, and a number of sessions of any sport in every ten days of a season.
ActivityGoals_t MakeSampleGoals();

} // namespace fdb::testing
