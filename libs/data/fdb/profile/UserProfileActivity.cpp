/*
 * Converts the settings of one sport to and from a unit's record, merges and compares them, and
 * replaces zones that are out of order. Values may be unknown, and each operation treats that in
 * its own way: GetValues puts in defaults, MergeFrom keeps what was there, and Matches lets it
 * pass. AreZonesSet, GetMissingZoneNames and FillMissingZones rest on the same three conditions,
 * so a new kind of zone has to go into all of them.
 */
#include "fdb/profile/UserProfileActivity.h"

#include "fdb/profile/Defaults.h"
#include "fdb/profile/Strings.h"
#include "glo/win/ResourceString.h"

#include <algorithm>

namespace fdb {
namespace {

/// Leaves the record's zones alone unless there are enough to replace all of them. The record holds the five
/// heart-rate and ten speed zones that units and the profile's schema take, so zones past those are left out: the
/// schema numbers speed zones up to 10 and would refuse the whole profile for an eleventh.
void CopyIfComplete(const auto& zones, auto& recordZones)
{
    // The count comes from the record, so without the test a shorter list would be read past its
    // end.
    if (zones.IsComplete())
        std::copy_n(zones.GetZones().begin(), recordZones.size(), recordZones.begin());
}

template <class T>
void TakeIfKnown(glo::Optional_t<T>& mine, const glo::Optional_t<T>& theirs)
{
    // An unknown value never clears a known one: 180 merged with unknown stays 180, and merged
    // with 190 becomes 190.
    if (theirs)
        mine = theirs;
}

template <class T>
bool MatchIfKnown(const glo::Optional_t<T>& a, const glo::Optional_t<T>& b)
{
    return !a || !b || a->Matches(*b);
}

bool LacksPowerZones(const UserProfileActivity_t& activity)
{
    // A sport without power data lacks nothing; only data whose zones are not set counts.
    return activity.powerData && !activity.powerData->zones.IsSet();
}

} // namespace

UserProfileActivity_t::UserProfileActivity_t(const ftx::UserProfile_t::Activity_t& record,
                                             glo::Optional_t<SpeedType_t> speedType,
                                             glo::Optional_t<HRType_t> heartRateType)
    : speedType(speedType), heartRateType(heartRateType)
{
    AssignValues(record);
}

ftx::UserProfile_t::Activity_t UserProfileActivity_t::GetValues() const
{
    // Starting from the defaults means that whatever is not overwritten below keeps a usable
    // value. The sport is not copied either, so the record has the one that its defaults carry.
    ftx::UserProfile_t::Activity_t record = DefaultSportValues(GetSportOrOther());
    record.maximumHeartRate = maximumHeartRate.GetOr(record.maximumHeartRate);
    // Unlike the maximum, an unknown resting heart rate is passed on as unknown, without a
    // default, and an unknown gear weight becomes zero.
    record.restingHeartRate = restingHeartRate;
    record.gearWeight = gearWeight.GetValueOrZero();
    CopyIfComplete(heartRateZones, record.heartRateZones);
    CopyIfComplete(speedZones, record.speedZones);
    return record;
}

void UserProfileActivity_t::AssignValues(const ftx::UserProfile_t::Activity_t& record)
{
    // How zones are shown, the calorie table, the power data and the bikes are not in the record
    // and keep their values.
    maximumHeartRate = record.maximumHeartRate;
    restingHeartRate = record.restingHeartRate;
    gearWeight = Weight_t{record.gearWeight};
    heartRateZones = HeartRateZones_t{record.heartRateZones};
    speedZones = SpeedZones_t{record.speedZones};
    sport = record.sport;
}

void UserProfileActivity_t::MergeFrom(const UserProfileActivity_t& other)
{
    TakeIfKnown(maximumHeartRate, other.maximumHeartRate);
    TakeIfKnown(restingHeartRate, other.restingHeartRate);
    TakeIfKnown(sport, other.sport);
    TakeIfKnown(speedType, other.speedType);
    TakeIfKnown(heartRateType, other.heartRateType);
    TakeIfKnown(calorieBurn, other.calorieBurn);
    TakeIfKnown(powerData, other.powerData);
    TakeIfKnown(bikes, other.bikes);
    if (other.gearWeight.IsSet())
        gearWeight = other.gearWeight;
    // Zones are taken as a whole list or not at all, so the result never mixes zones of both
    // sides.
    if (other.heartRateZones.IsComplete() && other.heartRateZones.IsSet())
        heartRateZones = other.heartRateZones;
    if (other.speedZones.IsComplete())
        speedZones = other.speedZones;
}

bool UserProfileActivity_t::AreZonesSet() const
{
    return heartRateZones.IsSet() && speedZones.IsSet() && !LacksPowerZones(*this);
}

std::set<std::wstring> UserProfileActivity_t::GetMissingZoneNames() const
{
    std::set<std::wstring> names;
    if (!heartRateZones.IsSet())
        names.insert(win::ResourceString_t{strings::HeartRateZones}.GetText());
    if (!speedZones.IsSet())
        names.insert(win::ResourceString_t{strings::SpeedZones}.GetText());
    if (LacksPowerZones(*this))
        names.insert(win::ResourceString_t{strings::PowerZones}.GetText());
    return names;
}

void UserProfileActivity_t::FillMissingZones()
{
    // A sport that names none is filled with the zones of Other.
    const ProfileActivityValues_t& defaults = DefaultSportValues(GetSportOrOther());
    if (!heartRateZones.IsSet())
        heartRateZones = HeartRateZones_t{defaults.heartRateZones};
    if (!speedZones.IsSet())
        speedZones = SpeedZones_t{defaults.speedZones};
    // LacksPowerZones is true only when `powerData` has a value, so it can be dereferenced here.
    // Just the zones are replaced; the athlete's FTP stays.
    if (LacksPowerZones(*this))
        powerData->zones = MakeDefaultPowerData().zones;
}

bool UserProfileActivity_t::Matches(const UserProfileActivity_t& other) const
{
    // Since unknown values pass, matching does not carry over: an FTP of 200 matches a sport
    // without power data, and that matches an FTP of 250, yet 200 and 250 do not match. It cannot
    // serve to group or sort profiles.
    return maximumHeartRate.Matches(other.maximumHeartRate) && gearWeight.Matches(other.gearWeight) &&
           heartRateZones.Matches(other.heartRateZones) && speedZones.Matches(other.speedZones) &&
           sport.Matches(other.sport) && restingHeartRate.Matches(other.restingHeartRate) &&
           calorieBurn.Matches(other.calorieBurn) && MatchIfKnown(powerData, other.powerData) &&
           MatchIfKnown(bikes, other.bikes);
}

} // namespace fdb
