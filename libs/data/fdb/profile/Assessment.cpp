// The import of a fitness assessment.

#include "fdb/profile/UserProfileData.h"
#include "fdb/profile/impl/CalorieBurnXml.h"
#include "glo/Numeric.h"
#include "nlf1/ClientProfile.h"

#include <utility>

namespace fdb {
namespace {

/// What is too high for a byte becomes its greatest value. Its low eight bits alone would make a limit of 300 beats
/// one of 44, a zone that looks sound and is wrong; the calorie rates below are kept in their fields the same way.
std::uint8_t ToBeats(std::uint32_t heartRate)
{
    return glo::Round<std::uint8_t>(heartRate);
}

ftx::UserProfile_t::HeartRateZones_t ToZones(const nlf1::HRZoneData_t& limits)
{
    return {{{ToBeats(limits.zone1Lo), ToBeats(limits.zone1Hi)},
             {ToBeats(limits.zone2Lo), ToBeats(limits.zone2Hi)},
             {ToBeats(limits.zone3Lo), ToBeats(limits.zone3Hi)},
             {ToBeats(limits.zone4Lo), ToBeats(limits.zone4Hi)},
             {ToBeats(limits.zone5Lo), ToBeats(limits.zone5Hi)}}};
}

ftx::CalorieBurnData_t::Entry_t ToEntry(const nlf1::BurnData_t& band)
{
    constexpr double Tenths = 10;
    return {glo::Round<std::uint16_t>(band.totalKCalMin * Tenths), ToBeats(band.loHR),
            glo::Round<std::uint8_t>(band.fatKCalMin * Tenths)};
}

/// The last limit that exceeds the maximum, or else the maximum.
std::uint8_t RaiseToCover(std::uint8_t maximum, const ftx::UserProfile_t::HeartRateZones_t& zones)
{
    std::uint8_t raised = maximum;
    for (const HeartRateZone_t& zone : zones) {
        for (const std::uint8_t limit : {zone.low, zone.high}) {
            if (limit > maximum)
                raised = limit;
        }
    }
    return raised;
}

} // namespace

void UserProfileActivity_t::ApplyAssessment(const nlf1::AssessmentData_t& assessment)
{
    // The calorie table is made before the zones change, not after them: one of the wrong length fails its assertion
    // with this sport's settings still as they were, rather than with new zones and the old table.
    calorieBurn = ToCalorieTable(assessment.calorieBurnData, ToEntry);
    const ftx::UserProfile_t::HeartRateZones_t zones = ToZones(assessment.hrZones);
    heartRateZones = HeartRateZones_t{zones};
    if (maximumHeartRate)
        maximumHeartRate = RaiseToCover(*maximumHeartRate, zones);
}

void UserProfileData_t::AssignFromAssessment(const nlf1::ClientProfile_t& client)
{
    UserProfileData_t assessed = *this;
    assessed.SetGender(client.sex == L"Male" ? Gender_t::Male : Gender_t::Female);
    assessed.SetBirthDate(client.dob);
    assessed.SetWeight(static_cast<float>(client.weightKg));
    for (const nlf1::AssessmentData_t& assessment : client.assessments) {
        if (UserProfileActivity_t* activity = assessed.activities_.Find(GetAssessedSport(assessment.type)))
            activity->ApplyAssessment(assessment);
    }
    assessed.SetTimeStamp(glo::Time_t{});
    *this = std::move(assessed);
}

} // namespace fdb
