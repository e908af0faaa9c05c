/*
 * Stores the profile in a versioned binary document and loads it again. Fields carry no names, so
 * each Read must take them in exactly the order in which its Write puts them. The profile reads
 * body values, then the time stamp, then the activities, which in turn read each sport. The data
 * version chooses between today's layout, where values may be absent, and the older one. The
 * profile and its activities read into a local object and move it into place at the end, so a
 * failure leaves the target as it was.
 */
#include "fdb/profile/UserProfileData.h"
#include "fdb/profile/impl/ProfileRecord.h"

#include <utility>

namespace fdb {
namespace {

UserProfileData_t::Gender_t ReadGender(doc::VersionedIstream_t& document)
{
    return ReadEnum(document, UserProfileData_t::Gender_t::Male);
}

} // namespace

void Weight_t::Read(doc::VersionedIstream_t& document)
{
    ReadField(document, value_);
    CheckStream(document);
}

void Weight_t::Write(doc::VersionedOstream_t& document) const
{
    WriteField(document, value_);
}

void UserProfileActivity_t::Read(doc::VersionedIstream_t& document)
{
    // Consumes nothing and changes nothing for an older document, whose sports ReadOldActivities
    // reads instead.
    if (document.GetDataVersion() < profile_version::OptionalValues)
        return;
    UserProfileActivity_t read;
    ReadFields(document, read.maximumHeartRate, read.restingHeartRate, read.gearWeight, read.heartRateZones,
               read.speedZones);
    ReadOptionalEnum(document, read.sport, ReadSport);
    ReadOptionalEnum(document, read.speedType, ReadZoneType<SpeedType_t>);
    ReadOptionalEnum(document, read.heartRateType, ReadZoneType<HRType_t>);
    ReadOptionalEnum(document, read.powerType, ReadZoneType<PowerType_t>);
    doc::ReadOptional(document, read.calorieBurn, [&](auto& table) { ReadCalorieTable(document, table); });
    ReadFields(document, read.powerData, read.bikes);
    // Comes before the move, so that values from a broken stream never reach this object.
    CheckStream(document);
    *this = std::move(read);
}

void UserProfileActivity_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, maximumHeartRate, restingHeartRate, gearWeight, heartRateZones, speedZones);
    // The integer types given here are part of the stored format: one byte for the sport, four for
    // the others.
    WriteOptionalEnum<std::uint8_t>(document, sport);
    WriteOptionalEnum<std::uint32_t>(document, speedType);
    WriteOptionalEnum<std::uint32_t>(document, heartRateType);
    WriteOptionalEnum<std::uint32_t>(document, powerType);
    // No count goes before the entries, so a table of another length would change the format.
    doc::WriteOptional(document, calorieBurn, [&](const auto& table) {
        for (const ftx::CalorieBurnData_t::Entry_t& entry : table)
            WriteFields(document, entry.total, entry.lowHeartRate, entry.fat);
    });
    WriteFields(document, powerData, bikes);
}

void UserProfileActivities_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    if (document.GetDataVersion() < profile_version::OptionalValues) {
        *this = ReadOldActivities(document);
        return;
    }
    using Entry_t = std::pair<ftx::Sport_t, UserProfileActivity_t>;
    const auto entries = ReadList<Entry_t>(document, [&](Entry_t& entry) {
        entry.first = ReadSport(document);
        entry.second.Read(document);
    });

    // The entries are read in full before any goes into the map, so that a record cut short or damaged part way
    // leaves the map as it was rather than with the sports before the fault: the profile that reads it discards the
    // whole on a failure, and no caller keeps a half-read map.
    Map_t read;
    // When a sport occurs twice, try_emplace keeps the first entry and drops the later one.
    for (const auto& [sport, activity] : entries)
        read.try_emplace(sport, activity);
    activities_ = std::move(read);
}

void UserProfileActivities_t::Write(doc::VersionedOstream_t& document) const
{
    WriteList(document, activities_, [&](const auto& entry) { WriteFields(document, entry.first, entry.second); });
}

void UserProfileData_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    UserProfileData_t read;
    if (document.GetDataVersion() >= profile_version::OptionalValues) {
        ReadFields(document, read.birthYear_, read.birthMonth_, read.birthDay_, read.weight_);
        ReadOptionalEnum(document, read.gender_, ReadGender);
        CheckStream(document);
    } else {
        // The older layout has no absent values, so each optional is filled first and the plain
        // number is read into it.
        ReadFields(document, read.birthYear_.Emplace(), read.birthMonth_.Emplace(), read.birthDay_.Emplace());
        read.SetWeight(document.GetStream().Get<float>());
        // Checked before the gender is read, so that a stream already broken is reported here.
        CheckStream(document);
        read.gender_ = ReadGender(document);
    }
    // Without a time stamp in the document, the value stays absent.
    if (document.GetDataVersion() >= profile_version::RestingHeartRateAndTimeStamp)
        ReadField(document, read.timeStamp_);
    read.activities_.Read(document);
    *this = std::move(read);
}

void UserProfileData_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, birthYear_, birthMonth_, birthDay_, weight_);
    WriteOptionalEnum<std::uint8_t>(document, gender_);
    WriteFields(document, timeStamp_, activities_);
}

} // namespace fdb
