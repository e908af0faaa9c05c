#pragma once

#include "fdb/Forward.h"
#include "fdb/profile/BikeData.h"
#include "fdb/profile/PowerData.h"
#include "fdb/profile/Weight.h"
#include "fdb/profile/ZoneTypes.h"
#include "fdb/profile/Zones.h"
#include "ftx/CalorieBurnData.h"
#include "ftx/Sport.h"
#include "ftx/UserProfile.h"
#include "glo/Optional.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace nlf1 {
struct AssessmentData_t;
}

namespace fdb {

/// The training settings of one sport. Any of them may be unknown.
struct UserProfileActivity_t {
    UserProfileActivity_t() = default;
    /// From a unit's record, which does not say how zones are shown. The calorie table, the power data, the bikes and
    /// the power kind are not taken here: they are public members, set after construction by a caller that has them,
    /// and the one caller that builds from a unit's record has none of them to give.
    explicit UserProfileActivity_t(const ftx::UserProfile_t::Activity_t& record,
                                   glo::Optional_t<SpeedType_t> speedType = {},
                                   glo::Optional_t<HRType_t> heartRateType = {});
    /// From a device's sport file, with the resting heart rate and the bikes of its settings file, which may be null.
    /// `metZoneCount` is how many met_zone messages the device allows in a sport file.
    /// Raises InvalidFitData_t for heart-rate zones that are numbered out of order.
    UserProfileActivity_t(const fit::MessageParser_t& sportFile, glo::Optional_t<std::uint8_t> restingHeartRate,
                          std::uint16_t metZoneCount, const fit::MessageParser_t* settingsFile);

    ftx::Sport_t GetSportOrOther() const { return sport.GetOr(ftx::Sport_t::Other); }

    /// The record for a unit, with the sport's defaults for unknown values and for incomplete zones.
    ftx::UserProfile_t::Activity_t GetValues() const;
    /// Replaces all that a unit's record has; a record without a resting heart rate clears it.
    void AssignValues(const ftx::UserProfile_t::Activity_t& record);

    /// Takes over what the other one knows, except for incomplete zones and the power type.
    void MergeFrom(const UserProfileActivity_t& other);
    /// Takes the heart-rate zones and the calorie table, and raises a maximum heart rate that the zones exceed.
    void ApplyAssessment(const nlf1::AssessmentData_t& assessment);

    /// False when some zones came out of order (see ZoneSet_t::IsSet).
    bool AreZonesSet() const;
    /// Names those zones for the user.
    std::set<std::wstring> GetMissingZoneNames() const;
    /// Replaces them with the defaults.
    void FillMissingZones();

    /// A value that either side lacks makes no difference, nor does the way zones are shown.
    bool Matches(const UserProfileActivity_t& other) const;
    bool operator==(const UserProfileActivity_t&) const = default;

    /// Older documents keep a sport inside the record of UserProfileActivities_t, so nothing is read from them.
    /// Raises BadStream_t, and then changes nothing.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    /// The zones, targets and calorie table of a sport file.
    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;

    glo::Optional_t<std::uint8_t> maximumHeartRate;
    Weight_t gearWeight;
    HeartRateZones_t heartRateZones;
    SpeedZones_t speedZones;
    glo::Optional_t<ftx::Sport_t> sport;
    glo::Optional_t<std::uint8_t> restingHeartRate;
    glo::Optional_t<SpeedType_t> speedType;
    glo::Optional_t<HRType_t> heartRateType;
    glo::Optional_t<PowerType_t> powerType;
    glo::Optional_t<ftx::CalorieBurnData_t::ValueList_t> calorieBurn;
    glo::Optional_t<PowerData_t> powerData;
    glo::Optional_t<BikeProfileActivityData_t> bikes;
};

} // namespace fdb
