#include "fdb/profile/impl/CalorieBurnXml.h"

#include "glo/TwoWayLookupTable.h"

#include <string>

namespace fdb {
namespace {

using Entry_t = ftx::CalorieBurnData_t::Entry_t;

const glo::TwoWayLookupTable_t<ftx::Sport_t, std::wstring>& GetAssessmentTypes()
{
    static const glo::TwoWayLookupTable_t<ftx::Sport_t, std::wstring> table{
        {ftx::Sport_t::Running, L"Treadmill"}, {ftx::Sport_t::Biking, L"Bike"}, {ftx::Sport_t::Other, L"Other"}};
    return table;
}

Entry_t ToEntry(const nlfcb1::BurnData_t& band)
{
    return {band.totalKCalMinTenths, band.loHR, band.fatKCalMinTenths};
}

} // namespace

ftx::Sport_t GetAssessedSport(const kwx::common::AssessmentType_t& type)
{
    return GetAssessmentTypes().GetA(type.Get());
}

void SetCalorieBurnData(UserProfileActivities_t& activities, const nlfcb1::CalorieBurnData_t& document)
{
    for (const nlfcb1::AssessmentData_t& assessment : document.assessmentData) {
        if (UserProfileActivity_t* activity = activities.Find(GetAssessedSport(assessment.type)))
            activity->calorieBurn = ToCalorieTable(assessment.burnData, ToEntry);
    }
}

nlfcb1::CalorieBurnData_t ToCalorieBurnDocument(const ftx::CalorieBurnData_t& data)
{
    nlfcb1::CalorieBurnData_t document;
    for (const auto& [sport, token] : GetAssessmentTypes()) {
        if (data[sport].front().IsEmpty())
            continue;
        nlfcb1::AssessmentData_t& assessment = document.assessmentData.emplace_back();
        assessment.type = nlfcb1::AssessmentType_t{token};
        for (const Entry_t& entry : data[sport])
            assessment.burnData.push_back({entry.lowHeartRate, entry.fat, entry.total});
    }
    return document;
}

} // namespace fdb
