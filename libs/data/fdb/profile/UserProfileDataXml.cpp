/*
 * Reads the profile from the extensions of a KWX file and writes it back as version 2. ReadPerson
 * handles what the two versions share, and the constructor adds the time stamp and calorie data of
 * version 2. Writing takes the body values from ToDeviceRecord, so that gaps are already filled,
 * but sports and time stamp from the profile itself.
 */
#include "fdb/profile/UserProfileData.h"

#include "fdb/conversion/Tokens.h"
#include "fdb/profile/impl/ActivityXml.h"
#include "fdb/profile/impl/CalorieBurnXml.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace fdb {
namespace {

/// What both versions have.
void ReadPerson(const auto& element, UserProfileData_t& profile)
{
    profile.SetBirthDate(element.birthDate);
    profile.SetWeight(static_cast<float>(element.weightKilograms));
    profile.SetGender(FromToken<UserProfileData_t::Gender_t>(element.gender.Get()));
    for (const auto& activity : element.activities)
        profile.GetActivities().Add(ReadProfileActivity(activity));
}

/// The nearest day that exists: a unit may hold any numbers, and the schema refuses a 30 February.
glo::Date_t ToBirthDate(const ftx::UserProfile_t& values)
{
    // Year and month are clamped before the last day is looked up, since that day depends on both.
    // The 31st of month 2 in 2023 becomes 28 February, and in 2024 the 29th; a date of all zeros
    // becomes 1 January of year 1.
    const int year = std::clamp<int>(values.birthYear, 1, 9999);
    const int month = std::clamp<int>(values.birthMonth, 1, 12);
    const auto lastDay = static_cast<unsigned>((std::chrono::year{year} / month / std::chrono::last).day());
    return {year, month, std::clamp<int>(values.birthDay, 1, static_cast<int>(lastDay))};
}

} // namespace

UserProfileData_t::UserProfileData_t(const xml::Extensions_t& extensions)
{
    if (const auto* v1 = extensions.Find<up1::ProfileData_t>()) {
        ReadPerson(*v1, *this);
    } else if (const auto* v2 = extensions.Find<up2::ProfileData_t>()) {
        ReadPerson(*v2, *this);
        timeStamp_ = v2->timeStamp;
        // Runs after ReadPerson, which has put the sports into activities_ by then.
        if (const auto* calories = v2->extensions ? v2->extensions->Find<nlfcb1::CalorieBurnData_t>() : nullptr)
            SetCalorieBurnData(activities_, *calories);
    }
}

xml::Extensions_t UserProfileData_t::ToKwxExtensions() const
{
    const ftx::UserProfile_t values = ToDeviceRecord();
    up2::ProfileData_t element;
    element.SetSchemaLocation(up2::SchemaLocation);
    element.birthDate = ToBirthDate(values);
    element.weightKilograms = values.weight;
    element.gender = up2::Gender_t{ToToken(values.gender)};
    for (const auto& [sport, activity] : activities_)
        element.activities.push_back(ToProfileActivity(activity));
    element.timeStamp = timeStamp_;
    // Without calorie data in any sport, the element gets no extensions at all.
    if (activities_.HasCalorieBurnData())
        element.extensions =
            xml::Extensions_t{{xml::MakeWildcard(ToCalorieBurnDocument(activities_.GetCalorieBurnData()))}};
    return {{xml::MakeWildcard(std::move(element))}};
}

} // namespace fdb
