#pragma once

#include "fdb/profile/UserProfileActivities.h"
#include "ftx/CalorieBurnData.h"
#include "glo/Assert.h"
#include "nlfcb1/CalorieBurnData.h"

#include <algorithm>

namespace fdb {

/// The sport that an assessment of that type was made for.
ftx::Sport_t GetAssessedSport(const kwx::common::AssessmentType_t& type);

/// Converts the element of each band with `toEntry`. The schemas of the files hold a table to exactly its bands.
ftx::CalorieBurnData_t::ValueList_t ToCalorieTable(const auto& bands, auto toEntry)
{
    ftx::CalorieBurnData_t::ValueList_t table;
    glo::Assert(bands.size() == table.size());
    std::ranges::transform(bands, table.begin(), toEntry);
    return table;
}

/// Gives each sport its table. One for a sport that the profile lacks is skipped.
void SetCalorieBurnData(UserProfileActivities_t& activities, const nlfcb1::CalorieBurnData_t& document);

/// Leaves out a table whose first entry is empty.
nlfcb1::CalorieBurnData_t ToCalorieBurnDocument(const ftx::CalorieBurnData_t& data);

} // namespace fdb
