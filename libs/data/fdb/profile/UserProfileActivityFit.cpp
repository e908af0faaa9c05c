/*
 * Turns the messages of a FIT sport file into the settings of one sport, and such settings back
 * into messages. Reading goes through a SportFileReader_t, which sets defaults, puts most values
 * straight into the activity, and holds back heart-rate zones, FTP and power zones until the last
 * message has been seen. Heart-rate and calorie zone messages carry just a high end, so the reader
 * remembers where the next zone begins, and the order of the messages matters. Bikes come from the
 * settings file instead, and are taken for Biking alone.
 */
#include "fdb/profile/UserProfileActivity.h"

#include "fdb/Exception.h"
#include "fit/Message.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace fdb {
namespace {

using CalorieTable_t = ftx::CalorieBurnData_t::ValueList_t;

/// A met_zone gives the high end of a band. Devices that allow one more than there are bands use the first for the
/// low end of all.
constexpr std::uint16_t MetZoneCountWithLowEnd = ftx::CalorieBurnData_t::EntryCount + 1;
// Where band 0 begins when no message gives its low end.
constexpr std::uint8_t LowestBandHeartRate = 30;
// The high end written for the last band, which has no next band to derive it from.
constexpr std::uint8_t HighestBandHeartRate = 240;

// An absent calculation is no percentage; every value but Custom counts as one.
bool IsPercent(const glo::Optional_t<fit::ZoneCalculation_t>& calculation)
{
    return calculation && *calculation != fit::ZoneCalculation_t::Custom;
}

/// Gathers the messages of a sport file into the settings of a sport.
class SportFileReader_t {
public:
    SportFileReader_t(UserProfileActivity_t& activity, std::uint16_t metZoneCount)
        : activity_(activity), firstMetZoneIsLowEnd_(metZoneCount == MetZoneCountWithLowEnd)
    {
    }

    void Read(const fit::MessageParser_t& file)
    {
        // The defaults go in before the loop, so that messages can override them and a file
        // without those messages still gets a value.
        activity_.sport = ftx::Sport_t::Other;
        activity_.speedType = SpeedType_t::Pace;
        activity_.heartRateType = HRType_t::BeatsPerMinute;
        for (const fit::Message_t& message : file.GetMessages())
            ReadMessage(message);

        activity_.heartRateZones = HeartRateZones_t{heartRateZones_};
        // FTP and power zones come in separate messages, in either order, so they are joined after
        // the loop. With one of them missing, powerData and powerType are left alone.
        if (ftp_ && !powerZones_.GetBoundaries().empty()) {
            activity_.powerData = PowerData_t{*ftp_, powerZones_};
            activity_.powerType = powerType_;
        }
    }

private:
    void ReadMessage(const fit::Message_t& message)
    {
        switch (message.number) {
        case fit::MessageNumber_t::Sport:
            activity_.sport = fit::ToDeviceSport(message.GetRaw(fit::sport::Sport));
            break;
        case fit::MessageNumber_t::SportSettings:
            // Anything but Off leaves the default of Pace.
            if (message.GetRaw(fit::sport_settings::ShowsPace) == fit::Switch_t::Off)
                activity_.speedType = SpeedType_t::Speed;
            break;
        case fit::MessageNumber_t::ZonesTarget:
            ReadTargets(message);
            break;
        case fit::MessageNumber_t::HrZone:
            ReadHeartRateZone(message);
            break;
        case fit::MessageNumber_t::SpeedZone:
            activity_.speedZones.SetFromFitMessage(message);
            break;
        case fit::MessageNumber_t::PowerZone:
            powerZones_.SetFromFitMessage(message);
            break;
        case fit::MessageNumber_t::MetZone:
            ReadMetZone(message);
            break;
        default:
            break;
        }
    }

    void ReadTargets(const fit::Message_t& message)
    {
        namespace field = fit::zones_target;
        // The calculation counts only beside a maximum; without one, the type is not touched.
        if (const auto maximum = message.Get(field::MaxHeartRate)) {
            activity_.maximumHeartRate = maximum;
            activity_.heartRateType =
                IsPercent(message.Get(field::HeartRateCalculation)) ? HRType_t::PercentMax : HRType_t::BeatsPerMinute;
        }
        if (const auto ftp = message.Get(field::FunctionalThresholdPower)) {
            // An FTP out of range is moved to the nearer limit rather than refused.
            ftp_ = std::clamp(*ftp, MinFtp, MaxFtp);
            powerType_ = IsPercent(message.Get(field::PowerCalculation)) ? PowerType_t::PercentFtp : PowerType_t::Watts;
        }
    }

    // Index 0 adds no zone: its high end is the low end of zone 1. Highs of 100, 120 and 140 at
    // the indices 0, 1 and 2 give the zones 100 to 120 and 120 to 140. Without index 0, zone 1
    // begins at 1.
    void ReadHeartRateZone(const fit::Message_t& message)
    {
        const auto index = message.Get(fit::hr_zone::MessageIndex);
        const auto high = message.Get(fit::hr_zone::HighBpm);
        if (!index || !high)
            return;
        if (*index > 0) {
            // The file comes from a unit: zones out of their order are bad data, which the transfer reports, and
            // no fault of the program. A zone 1 given twice is refused with them, as a zone given twice after it
            // is: taken, it would add one zone more than the unit has.
            if (*index != heartRateZones_.size() + 1)
                throw InvalidFitData_t{
                    fmt::format(L"Heart rate zone message: index {}, expected {}", *index, heartRateZones_.size() + 1)};
            heartRateZones_.push_back({nextZoneLow_, *high});
        }
        // Neighbouring zones share their boundary, whereas a calorie band begins one beat above
        // the one before.
        nextZoneLow_ = *high;
    }

    // With the extra zone, highs of 60, 99 and 119 at the indices 0, 1 and 2 give band 0 from 60
    // and band 1 from 100, and leave 120 for band 2. Without it, index 0 is band 0 itself and
    // begins at LowestBandHeartRate.
    void ReadMetZone(const fit::Message_t& message)
    {
        const auto index = message.Get(fit::met_zone::MessageIndex);
        const auto high = message.Get(fit::met_zone::HighBpm);
        const auto total = message.Get(fit::met_zone::Calories);
        const auto fat = message.Get(fit::met_zone::FatCalories);
        // A zone of nothing but zeros is skipped before it can create the table or move
        // nextBandLow_.
        if (!index || !high || !total || !fat || (*high == 0 && *total == 0 && *fat == 0))
            return;
        if (firstMetZoneIsLowEnd_ && *index == 0) {
            nextBandLow_ = *high;
            return;
        }

        // A zone past the table still tells that the unit keeps one.
        if (!activity_.calorieBurn)
            activity_.calorieBurn.Emplace();
        // The subtraction cannot go below zero: index 0 has returned above whenever the first zone
        // is the low end.
        const std::size_t band = firstMetZoneIsLowEnd_ ? *index - 1 : *index;
        if (band >= ftx::CalorieBurnData_t::EntryCount)
            return;
        (*activity_.calorieBurn)[band] = {*total, nextBandLow_, *fat};
        nextBandLow_ = static_cast<std::uint8_t>(*high + 1);
    }

    // Must outlive the reader, which fills it in place.
    UserProfileActivity_t& activity_;
    bool firstMetZoneIsLowEnd_;
    std::vector<HeartRateZone_t> heartRateZones_;
    std::uint8_t nextZoneLow_ = 1;
    std::uint8_t nextBandLow_ = LowestBandHeartRate;
    glo::Optional_t<std::uint16_t> ftp_;
    PowerZones_t powerZones_;
    PowerType_t powerType_ = PowerType_t::Watts;
};

glo::Optional_t<BikeProfileActivityData_t> ReadBikes(const fit::MessageParser_t& settingsFile)
{
    BikeProfileActivityData_t list;
    for (const fit::Message_t& message : settingsFile.GetMessages()) {
        if (message.number == fit::MessageNumber_t::BikeProfile)
            list.bikes.push_back(BikeData_t::FromFit(message));
    }
    // No bikes gives an absent list, not an empty one.
    if (list.bikes.empty())
        return {};
    return list;
}

// Both calculations go out as Custom, which IsPercent does not take for a percentage.
fit::Message_t MakeZonesTarget(const UserProfileActivity_t& activity)
{
    namespace field = fit::zones_target;
    fit::Message_t message{fit::MessageNumber_t::ZonesTarget};
    if (activity.powerData)
        message.Set(field::FunctionalThresholdPower, activity.powerData->functionalThresholdPower);
    return message.SetOptional(field::MaxHeartRate, activity.maximumHeartRate)
        .Set(field::HeartRateCalculation, fit::ZoneCalculation_t::Custom)
        .Set(field::PowerCalculation, fit::ZoneCalculation_t::Custom);
}

// Message 0 carries the low end of band 0, and message n the high end of band n - 1, one beat
// below the next band. Low ends of 60 and 100 thus give highs of 60 and 99. An empty first entry
// has no low end to start from, so nothing is written.
void AppendMetZones(const CalorieTable_t& table, std::vector<fit::Message_t>& messages)
{
    if (table.front().IsEmpty())
        return;
    const auto append = [&](std::size_t index, const ftx::CalorieBurnData_t::Entry_t& entry, int high) {
        messages.emplace_back(fit::MessageNumber_t::MetZone)
            .Set(fit::met_zone::MessageIndex, static_cast<std::uint16_t>(index))
            .Set(fit::met_zone::HighBpm, static_cast<std::uint8_t>(high))
            .Set(fit::met_zone::Calories, entry.total)
            .Set(fit::met_zone::FatCalories, entry.fat);
    };
    append(0, table.front(), table.front().lowHeartRate);
    for (std::size_t next = 1; next < table.size(); ++next) {
        // A high end needs both neighbours. A message left out does not shift the indices of the
        // others.
        if (!table[next - 1].IsEmpty() && !table[next].IsEmpty())
            append(next, table[next - 1], table[next].lowHeartRate - 1);
    }
    append(table.size(), table.back(), HighestBandHeartRate);
}

} // namespace

UserProfileActivity_t::UserProfileActivity_t(const fit::MessageParser_t& sportFile,
                                             glo::Optional_t<std::uint8_t> restingHeartRate, std::uint16_t metZoneCount,
                                             const fit::MessageParser_t* settingsFile)
    : restingHeartRate(restingHeartRate)
{
    // Must come first, as the test for Biking below depends on the sport found in the file.
    SportFileReader_t{*this, metZoneCount}.Read(sportFile);
    if (settingsFile && sport == ftx::Sport_t::Biking)
        bikes = ReadBikes(*settingsFile);
}

// Adds to the end of the list. The sport itself is not among the messages; MakeSportFile adds it.
void UserProfileActivity_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    if (powerData)
        powerData->zones.AppendFitMessages(messages);
    messages.push_back(MakeZonesTarget(*this));
    messages.emplace_back(fit::MessageNumber_t::SportSettings)
        .Set(fit::sport_settings::ShowsPace, speedType == SpeedType_t::Pace ? fit::Switch_t::On : fit::Switch_t::Off);

    // A sport file always has heart-rate zones.
    if (heartRateZones.GetZones().empty())
        HeartRateZones_t{GetValues().heartRateZones}.AppendFitMessages(messages);
    else
        heartRateZones.AppendFitMessages(messages);

    speedZones.AppendFitMessages(messages);
    if (calorieBurn)
        AppendMetZones(*calorieBurn, messages);
}

} // namespace fdb
