#pragma once

#include "fdb/Forward.h"
#include "fdb/profile/UserProfileActivities.h"
#include "fdb/profile/Weight.h"
#include "ftx/UserProfile.h"
#include "glo/Date.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nlf1 {
struct ClientProfile_t;
}

namespace xml {
struct Extensions_t;
}

namespace fdb {

/// The athlete: body values, and the settings of each sport.
///
/// Each source knows only a part of this, so any value may be unknown. `Matches`, here and in the classes below this
/// one, therefore ignores what either side lacks and what a device would round away; it tells whether a profile has
/// changed, but is not transitive. `==` is exact.
///
/// The optional values here and below are glo::Optional_t itself, not a subclass of it with a virtual destructor:
/// nothing deletes one through a pointer to its base, so such a destructor would change nothing.
class UserProfileData_t {
public:
    using Gender_t = ftx::UserProfile_t::Gender_t;

    /// Knows nothing. MakeDefaultUserProfile gives the profile of a new user.
    UserProfileData_t() = default;
    /// From the values themselves; what is absent stays absent.
    UserProfileData_t(glo::Optional_t<std::uint16_t> birthYear, glo::Optional_t<std::uint8_t> birthMonth,
                      glo::Optional_t<std::uint8_t> birthDay, Weight_t weight, glo::Optional_t<Gender_t> gender,
                      UserProfileActivities_t activities, glo::Optional_t<glo::Time_t> timeStamp)
        : birthYear_(birthYear),
          birthMonth_(birthMonth),
          birthDay_(birthDay),
          weight_(weight),
          gender_(gender),
          activities_(std::move(activities)),
          timeStamp_(timeStamp)
    {
    }
    /// From a unit's record, which does not say how zones are shown.
    explicit UserProfileData_t(const ftx::UserProfile_t& record, glo::Optional_t<SpeedType_t> speedType = {},
                               glo::Optional_t<HRType_t> heartRateType = {});
    /// From the "Profile" among the extensions of a KWX file; one of version 1 is preferred. Without any, it knows
    /// nothing. Raises UnknownSportType_t, or glo::OutOfRange_t for zones that are numbered wrongly.
    explicit UserProfileData_t(const xml::Extensions_t& extensions);
    /// From a device's settings file and sport files; others are ignored. They have no birth date. The time stamp is
    /// taken along with the body values. For the count and the failure, see UserProfileActivity_t.
    UserProfileData_t(const std::vector<fit::File_t>& files, glo::Optional_t<glo::Time_t> timeStamp,
                      std::uint16_t metZoneCount);

    glo::Optional_t<std::uint16_t> GetBirthYear() const { return birthYear_; }
    void SetBirthYear(std::uint16_t year) { birthYear_ = year; }
    /// January is 1.
    glo::Optional_t<std::uint8_t> GetBirthMonth() const { return birthMonth_; }
    void SetBirthMonth(std::uint8_t month) { birthMonth_ = month; }
    glo::Optional_t<std::uint8_t> GetBirthDay() const { return birthDay_; }
    void SetBirthDay(std::uint8_t day) { birthDay_ = day; }
    /// Sets all three.
    void SetBirthDate(glo::Date_t date);

    Weight_t GetWeight() const { return weight_; }
    void SetWeight(float kilograms) { weight_ = Weight_t{kilograms}; }
    glo::Optional_t<Gender_t> GetGender() const { return gender_; }
    void SetGender(Gender_t gender) { gender_ = gender; }

    /// When the profile was last set.
    glo::Optional_t<glo::Time_t> GetTimeStamp() const { return timeStamp_; }
    void SetTimeStamp(glo::Optional_t<glo::Time_t> timeStamp) { timeStamp_ = timeStamp; }

    const UserProfileActivities_t& GetActivities() const { return activities_; }
    UserProfileActivities_t& GetActivities() { return activities_; }

    std::set<std::wstring> GetMissingZoneNames() const { return activities_.GetMissingZoneNames(); }
    void FillMissingZones() { activities_.FillMissingZones(); }

    /// Gives each bike the greater of the two odometers. Raises glo::OutOfRange_t when only the other has Biking.
    void MergeBikeOdometers(const UserProfileData_t& other);
    /// Takes the body values, applies each assessment to its sport, and stamps the profile with now.
    /// Raises glo::OutOfRange_t for a calorie table of the wrong length, and then changes nothing.
    void AssignFromAssessment(const nlf1::ClientProfile_t& client);

    bool Matches(const UserProfileData_t& other) const;
    bool operator==(const UserProfileData_t&) const = default;

    /// Raises BadStream_t, and then changes nothing.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    /// With defaults for what is unknown.
    ftx::UserProfile_t ToDeviceRecord() const;
    /// One "Profile" of version 2, fitted to its schema: defaults stand in for what is unknown or incomplete, and
    /// surplus zones and bikes are left out. Raises glo::OutOfRange_t for an FTP outside its range.
    xml::Extensions_t ToKwxExtensions() const;
    /// The settings file, then the sport files of Running, Biking and Other.
    std::vector<fit::File_t> ToFitFiles() const;

private:
    glo::Optional_t<std::uint16_t> birthYear_;
    glo::Optional_t<std::uint8_t> birthMonth_;
    glo::Optional_t<std::uint8_t> birthDay_;
    Weight_t weight_;
    glo::Optional_t<Gender_t> gender_;
    UserProfileActivities_t activities_;
    glo::Optional_t<glo::Time_t> timeStamp_;
};

} // namespace fdb
