#pragma once

#include "fdb/profile/UserProfileActivities.h"
#include "ftx/CalorieBurnData.h"
#include "glo/Exception.h"
#include "nlfcb1/CalorieBurnData.h"

#include <algorithm>
#include <string>

namespace fdb {

/// The sport that an assessment of that type was made for.
ftx::Sport_t GetAssessedSport(const kwx::common::AssessmentType_t& type);

/// Converts the element of each band with `toEntry`. Raises glo::OutOfRange_t, which names the count, for a wrong
/// number of them. A file comes here through its schema, which holds each table to 21 bands; an element with
/// another count was built by code, and is refused with the profile left as it was, where an assertion would end the
/// program in the middle of a transfer.
ftx::CalorieBurnData_t::ValueList_t ToCalorieTable(const auto& bands, auto toEntry)
{
    ftx::CalorieBurnData_t::ValueList_t table;
    if (bands.size() != table.size())
        throw glo::OutOfRange_t{L"A calorie table of " + std::to_wstring(bands.size()) + L" bands, expected " +
                                std::to_wstring(table.size())};
    std::ranges::transform(bands, table.begin(), toEntry);
    return table;
}

/// Gives each sport its table. One for a sport that the profile lacks is skipped.
void SetCalorieBurnData(UserProfileActivities_t& activities, const nlfcb1::CalorieBurnData_t& document);

/// Leaves out a table whose first entry is empty.
nlfcb1::CalorieBurnData_t ToCalorieBurnDocument(const ftx::CalorieBurnData_t& data);

} // namespace fdb
