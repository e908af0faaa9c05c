/*
 * Converts the profile from and to a unit's record, and merges and compares profiles. Body values
 * read from a record all count as known, while on the way out gaps are filled, so a round trip can
 * turn an unknown value into a default.
 */
#include "fdb/profile/UserProfileData.h"

#include "glo/Numeric.h"

namespace fdb {

UserProfileData_t::UserProfileData_t(const ftx::UserProfile_t& record, glo::Optional_t<SpeedType_t> speedType,
                                     glo::Optional_t<HRType_t> heartRateType)
    : birthYear_(record.birthYear),
      birthMonth_(record.birthMonth),
      birthDay_(record.birthDay),
      weight_(record.weight),
      gender_(record.gender),
      timeStamp_(record.timeStamp)
{
    for (const ftx::UserProfile_t::Activity_t& activity : record.activities)
        activities_.Add(UserProfileActivity_t{activity, speedType, heartRateType});
}

ftx::UserProfile_t UserProfileData_t::ToDeviceRecord() const
{
    ftx::UserProfile_t record;
    // The fresh record supplies its own defaults for birth date and gender; an unknown weight
    // becomes 0.
    record.birthYear = birthYear_.GetOr(record.birthYear);
    record.birthMonth = birthMonth_.GetOr(record.birthMonth);
    record.birthDay = birthDay_.GetOr(record.birthDay);
    record.weight = weight_.GetValueOrZero();
    record.gender = gender_.GetOr(record.gender);
    for (const auto& [sport, activity] : activities_)
        record.activities.push_back(activity.GetValues());
    record.timeStamp = timeStamp_;
    return record;
}

void UserProfileData_t::SetBirthDate(glo::Date_t date)
{
    birthYear_ = glo::NarrowCast<std::uint16_t>(date.GetYear());
    birthMonth_ = glo::NarrowCast<std::uint8_t>(date.GetMonth());
    birthDay_ = glo::NarrowCast<std::uint8_t>(date.GetDay());
}

void UserProfileData_t::MergeBikeOdometers(const UserProfileData_t& other)
{
    // Tested first, so that Get, which raises for a missing sport, is reached only when the other
    // profile has Biking.
    const UserProfileActivity_t* theirs = other.activities_.Find(ftx::Sport_t::Biking);
    if (!theirs)
        return;
    UserProfileActivity_t& mine = activities_.Get(ftx::Sport_t::Biking);
    // Both sides need a list of bikes; a list that only the other has is not copied.
    if (mine.bikes && theirs->bikes)
        mine.bikes->MergeOdometers(*theirs->bikes);
}

bool UserProfileData_t::Matches(const UserProfileData_t& other) const
{
    return birthYear_.Matches(other.birthYear_) && birthMonth_.Matches(other.birthMonth_) &&
           birthDay_.Matches(other.birthDay_) && weight_.Matches(other.weight_) && gender_.Matches(other.gender_) &&
           activities_.Matches(other.activities_) && timeStamp_.Matches(other.timeStamp_);
}

} // namespace fdb
