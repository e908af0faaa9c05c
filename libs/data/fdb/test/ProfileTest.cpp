/*
 * Tests a user profile in the forms it is kept in: KWX extensions, FIT files, binary records of
 * several data versions and the record of a unit, together with the checks on its zones. Many
 * tests start from the profile of MakeDefaultUserProfile, change a copy, send it through one form
 * and compare what is read. Old binary layouts are built by hand with Put, since WriteRecord
 * writes data version 114 alone. Where a read must fail, several tests also check that the target
 * keeps its former values.
 */
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/profile/impl/ActivityXml.h"
#include "fdb/testing/SampleProfile.h"
#include "glo/Assert.h"
#include "glo/Clock.h"
#include "nlf1/ClientProfile.h"
#include "up1/ProfileData.h"
#include "upx2/ProfilePowerExtension.h"

#include "fdb/Exception.h"
#include "fit/File.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx_registry/Factories.h"
#include "xml/Element.h"
#include "xml/testing/Texts.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace fdb {
namespace {

using ::testing::ElementsAre;

/// Through the text of a whole document, which the reader checks against the schemas.
UserProfileData_t ThroughKwx(const UserProfileData_t& profile)
{
    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    database.extensions = profile.ToKwxExtensions();
    const std::string text = xml::testing::Write(database);
    // The factories let the reader build the typed elements inside the extensions, from which the
    // profile is made again.
    const auto read = xml::testing::Read(text, kwx::RegisterAllFactories());
    return UserProfileData_t{*read.Get<ko2::KorrimoDatabase_t>().extensions};
}

std::vector<int> PowerBoundariesOf(const UserProfileActivity_t& activity)
{
    // The activity must have power data. The boundaries are copied as plain ints so that one
    // matcher can compare them with number literals.
    std::vector<int> boundaries;
    for (const auto boundary : activity.powerData->zones.GetBoundaries())
        boundaries.push_back(boundary);
    return boundaries;
}

TEST(ProfileChecks, HeartRatesAreHeldToTheirZonesOnlyInBeatsAndEqualValuesPass)
{
    using enum HRType_t;
    const std::uint8_t resting = 90;
    // In beats the maximum is held to the top zone's end: 185 passes and 184 fails, while a
    // resting rate of 190 is not looked at. In percent it is the other way round: 80 passes
    // against a top of 185, but 89 fails against a resting rate of 90.
    EXPECT_EQ(CheckMaxHeartRate(185, BeatsPerMinute, 185, {}), MaxHeartRateCheck_t::Passed);
    EXPECT_EQ(CheckMaxHeartRate(184, BeatsPerMinute, 185, {}), MaxHeartRateCheck_t::BelowTopZone);
    EXPECT_EQ(CheckMaxHeartRate(185, BeatsPerMinute, 185, std::uint8_t{190}), MaxHeartRateCheck_t::Passed);
    EXPECT_EQ(CheckMaxHeartRate(80, PercentMax, 185, {}), MaxHeartRateCheck_t::Passed);
    EXPECT_EQ(CheckMaxHeartRate(89, PercentMax, 85, resting), MaxHeartRateCheck_t::BelowResting);
    EXPECT_EQ(CheckMaxHeartRate(90, PercentMax, 85, resting), MaxHeartRateCheck_t::Passed);

    const std::vector<HeartRateZone_t> zones{{93, 111}, {111, 130}, {130, 148}, {148, 167}, {167, 185}};
    // Changes one zone in a copy of the valid set, so that each failing case differs from a
    // passing one in a single place.
    const auto with = [&](std::size_t zone, HeartRateZone_t value) {
        std::vector<HeartRateZone_t> changed = zones;
        changed[zone] = value;
        return changed;
    };
    // The first zone may start exactly at the resting rate, 93, but not below it, as with 94. In
    // percent the two are not comparable, and the same 94 passes.
    EXPECT_EQ(CheckHeartRateZones(zones, BeatsPerMinute, 185, std::uint8_t{93}), HeartRateZonesCheck_t::Passed);
    EXPECT_EQ(CheckHeartRateZones(zones, BeatsPerMinute, 185, std::uint8_t{94}), HeartRateZonesCheck_t::BelowResting);
    EXPECT_EQ(CheckHeartRateZones(zones, PercentMax, 185, std::uint8_t{94}), HeartRateZonesCheck_t::Passed);
    // Zone 3 would start at 110, below the 111 at which zone 2 starts. In the next case the last
    // zone ends at 170, below its own start of 180, which counts as an overlap too.
    EXPECT_EQ(CheckHeartRateZones(with(2, {110, 148}), BeatsPerMinute, 185, {}), HeartRateZonesCheck_t::Overlap);
    EXPECT_EQ(CheckHeartRateZones(with(4, {180, 170}), BeatsPerMinute, 185, {}), HeartRateZonesCheck_t::Overlap);
    // An end of 190 lies above the maximum of 185 only when both are beats; as a percentage it
    // passes.
    EXPECT_EQ(CheckHeartRateZones(with(4, {167, 190}), BeatsPerMinute, 185, {}), HeartRateZonesCheck_t::AboveMaximum);
    EXPECT_EQ(CheckHeartRateZones(with(4, {167, 190}), PercentMax, 185, {}), HeartRateZonesCheck_t::Passed);

    // An absent resting rate passes whatever the limits are. A present one may equal the start of
    // the first zone and the maximum, as 93 does, and without a first zone it is held to the
    // maximum alone.
    EXPECT_EQ(CheckRestingHeartRate({}, std::uint8_t{10}, 5), RestingHeartRateCheck_t::Passed);
    EXPECT_EQ(CheckRestingHeartRate(std::uint8_t{93}, std::uint8_t{93}, 93), RestingHeartRateCheck_t::Passed);
    EXPECT_EQ(CheckRestingHeartRate(std::uint8_t{94}, std::uint8_t{93}, 185), RestingHeartRateCheck_t::AboveFirstZone);
    EXPECT_EQ(CheckRestingHeartRate(std::uint8_t{186}, {}, 185), RestingHeartRateCheck_t::AboveMaximum);
    EXPECT_EQ(HeartRateZonesErrorText(zones, BeatsPerMinute, 185, {}), L"");
    EXPECT_EQ(HeartRateZonesErrorText(with(4, {167, 190}), BeatsPerMinute, 185, {}),
              L"Zone 5 value cannot be greater than the max heart rate.");
}

TEST(ProfileChecks, ZonesNeedRisingLowsAndALastZoneThatEndsAboveItsStart)
{
    // The second zone starts at 1.5, inside the first one, and still passes because the starts
    // rise: 1, 1.5, 3. The last zone may also be empty, from 3 to 3.
    const std::vector<SpeedZone_t> overlapping{{1, 2, L"A"}, {1.5F, 3, L"B"}, {3, 3, L""}};
    EXPECT_EQ(CheckSpeedZones(overlapping), ZonesCheck_t::Passed);
    // The last zone would end at 2.5, below its start of 3. This is reported as an overlap
    // although the two zones do not touch.
    EXPECT_EQ(CheckSpeedZones(std::vector<SpeedZone_t>{{1, 2, L""}, {3, 2.5F, L""}}), ZonesCheck_t::Overlap);
    // Only a high below the low fails: bounds that do not compare, such as a speed that is no number, do not.
    const float none = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CheckSpeedZones(std::vector<SpeedZone_t>{{1, 2, L""}, {3, none, L""}}), ZonesCheck_t::Passed);
    // The last zone starts at 100, below the 110 of the zone before it, even though its own end
    // lies above its start.
    EXPECT_EQ(CheckPowerZones(std::vector<PowerZone_t>{{50, 110}, {110, 150}, {100, 200}}), ZonesCheck_t::Overlap);
    EXPECT_EQ(PowerZonesErrorText(std::vector<PowerZone_t>{{50, 110}, {150, 140}}), L"Power zones cannot overlap.");

    // Both limits are on watts, not on percentages. 10 percent of 200 is 20 watts, the least
    // allowed; 9 percent is 18 and too low. 401 percent of 1000 is 4010 and above the limit of
    // 4000.
    EXPECT_EQ(CheckPowerZoneWatts(PowerType_t::PercentFtp, 200, {10, 120}), PowerZoneWattsCheck_t::Passed);
    EXPECT_EQ(PowerZoneWattsErrorText(PowerType_t::PercentFtp, 1000, {10, 401}),
              L"The Functional Threshold Power value entered generates at least one zone value greater than 4000 "
              L"Watts.   Enter a smaller value for the FTP.");
    EXPECT_EQ(PowerZoneWattsErrorText(PowerType_t::PercentFtp, 200, {9, 100}),
              L"The Functional Threshold Power value entered generates at least one zone value less than 20 Watts.   "
              L"Enter a larger value for the FTP.");
    EXPECT_EQ(PercentOfFtpToWatts(200, 55), 110);
    // 111 of 200 watts is 55.5 percent, which rounds up to 56.
    EXPECT_EQ(WattsToPercentOfFtp(200, 111), 56);
}

TEST(ProfileChecks, WattsBeyondSixteenBitsStayAtTheTopAndFailTheLimit)
{
    EXPECT_EQ(PercentOfFtpToWatts(1000, 6600), 65535) << "66000 would wrap round to 464";
    EXPECT_EQ(WattsToPercentOfFtp(20, 40000), 65535);
    // The conversion stops at 65535, which is still far above 4000, so the check fails as it
    // should. A result wrapped to 464 would have passed.
    EXPECT_EQ(CheckPowerZoneWatts(PowerType_t::PercentFtp, 1000, {50, 6600}), PowerZoneWattsCheck_t::TooHigh);
    EXPECT_EQ(CheckPowerZoneWatts(PowerType_t::PercentFtp, 200, {9, 100}), PowerZoneWattsCheck_t::TooLow);
    // Zones given in watts do not depend on the threshold power, so this check lets even 9 and
    // 6600 through.
    EXPECT_EQ(CheckPowerZoneWatts(PowerType_t::Watts, 200, {9, 6600}), PowerZoneWattsCheck_t::Passed);
}

TEST(ProfileKwx, TheDefaultProfileValidatesAndReadsBack)
{
    const UserProfileData_t& profile = MakeDefaultUserProfile();
    const UserProfileData_t read = ThroughKwx(profile);
    // Matching is asked in both directions, so neither side may hold something that only the other
    // one overlooks.
    EXPECT_TRUE(read.Matches(profile));
    EXPECT_TRUE(profile.Matches(read));

    const UserProfileActivity_t& running = read.GetActivities().Get(ftx::Sport_t::Running);
    // Five zones that share their ends give six boundaries: each zone's end is the start of the
    // next.
    EXPECT_THAT(running.heartRateZones.GetBoundaries(), ElementsAre(93, 111, 130, 148, 167, 185));
    const UserProfileActivity_t& biking = read.GetActivities().Get(ftx::Sport_t::Biking);
    ASSERT_TRUE(biking.powerData);
    EXPECT_EQ(biking.powerData->functionalThresholdPower, 200);
    EXPECT_THAT(PowerBoundariesOf(biking), ElementsAre(50, 110, 150, 180, 210, 240, 300, 400));
}

TEST(DefaultProfile, GivesBikingAloneItsBikesGearAndSpeedAndEverySportTheSameHeartRateZones)
{
    const UserProfileData_t& profile = MakeDefaultUserProfile();
    // The same address on each call: there is one default profile, shared by its callers. Tests
    // that change a profile therefore copy it into a variable of their own first.
    EXPECT_EQ(&profile, &MakeDefaultUserProfile());
    for (const ftx::Sport_t sport : {ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other}) {
        const bool biking = sport == ftx::Sport_t::Biking;
        const UserProfileActivity_t& activity = profile.GetActivities().Get(sport);
        EXPECT_EQ(activity.speedType, biking ? SpeedType_t::Speed : SpeedType_t::Pace) << static_cast<int>(sport);
        EXPECT_EQ(activity.heartRateType, HRType_t::BeatsPerMinute) << static_cast<int>(sport);
        // No sport has a power type by default, not even Biking, which does have power data.
        EXPECT_FALSE(activity.powerType) << static_cast<int>(sport);
        EXPECT_EQ(activity.gearWeight.GetValueOrZero(), biking ? 9.5F : 0.0F) << static_cast<int>(sport);
        EXPECT_EQ(activity.powerData.operator bool(), biking) << static_cast<int>(sport);
        EXPECT_EQ(activity.bikes.operator bool(), biking) << static_cast<int>(sport);
        EXPECT_EQ(DefaultSportValues(sport).heartRateZones,
                  (ftx::UserProfile_t::HeartRateZones_t{{{93, 111}, {111, 130}, {130, 148}, {148, 167}, {167, 185}}}));
        EXPECT_EQ(CheckSpeedZones(DefaultSportValues(sport).speedZones), ZonesCheck_t::Passed);
    }
    const auto& bikes = profile.GetActivities().Get(ftx::Sport_t::Biking).bikes->bikes;
    ASSERT_EQ(bikes.size(), 3U);
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        EXPECT_EQ(bikes[i].name, L"Bike " + std::to_wstring(i + 1));
        EXPECT_EQ(bikes[i].wheel, (WheelData_t{.size = 2062}));
        // The weight of a bike is kept apart from the gear weight of its sport, which is 9.5
        // above, and the two are not equal.
        EXPECT_EQ(bikes[i].weight, 9.52543977);
    }
    EXPECT_TRUE(profile.GetActivities().Get(ftx::Sport_t::Biking).powerData->zones.IsSet());
    // Running, Biking and Other take the values 0 to 2, so 3 is the first value that is no sport.
    // It counts as a mistake of the caller and is asserted rather than given some default.
    EXPECT_THROW(DefaultSportValues(ftx::Sport_t{3}), glo::Assert_t);
}

TEST(ProfileKwx, FitsZonesThatADeviceGaveToTheSchema)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    UserProfileActivity_t& running = profile.GetActivities().Get(ftx::Sport_t::Running);
    // Eight boundaries make seven zones, two more than the five that the written form holds. The
    // first six are kept, so the top becomes 180 instead of 210, and the low end of 0 is raised to
    // 1.
    running.heartRateZones = HeartRateZones_t{std::vector<std::uint8_t>{0, 100, 120, 140, 160, 180, 200, 210}};
    const UserProfileData_t read = ThroughKwx(profile);
    const auto& boundaries = read.GetActivities().Get(ftx::Sport_t::Running).heartRateZones.GetBoundaries();
    ASSERT_EQ(boundaries.size(), 6U);
    EXPECT_EQ(boundaries.front(), 1);
    EXPECT_EQ(boundaries.back(), 180);
}

TEST(ProfileFit, WritesASettingsFileAndOneForEachSport)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.SetWeight(68.26F);
    profile.SetBirthDate(glo::Date_t{1980, 6, 15});
    const std::vector<fit::File_t> files = profile.ToFitFiles();
    // One settings file comes first, followed by one file for each of the three sports.
    ASSERT_EQ(files.size(), 4U);

    const auto userProfile = std::ranges::find(files[0].GetParser().GetMessages(), fit::MessageNumber_t::UserProfile,
                                               &fit::Message_t::number);
    ASSERT_NE(userProfile, files[0].GetParser().GetMessages().end());
    // The file counts weight in tenths of a kilogram: 68.26 gives 682.6, rounded to 683.
    EXPECT_EQ(userProfile->Get(fit::user_profile::Weight), std::uint16_t{683});
}

fit::Message_t FindMessage(const fit::File_t& file, fit::MessageNumber_t number)
{
    const auto& messages = file.GetParser().GetMessages();
    const auto found = std::ranges::find(messages, number, &fit::Message_t::number);
    // A missing message is answered with an empty one of the same number. A test that then asks
    // for a field finds no value and fails its comparison, instead of going through an end
    // iterator.
    return found == messages.end() ? fit::Message_t{number} : *found;
}

TEST(ProfileFit, CountsTheAgeOnTheDayAndNamesEachFile)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.SetBirthDate(glo::Date_t{1980, 6, 15});
    profile.GetActivities().Get(ftx::Sport_t::Biking).bikes->bikes.at(0).odometer = 1234.567;

    // Fixes the current time while it is in scope, because the age is worked out when the files
    // are made. Someone born on 15 June 1980 is 29 on 14 June 2010 and 30 a day later.
    glo::FixedClock_t clock{glo::Time_t{2010, 6, 14}};
    std::vector<fit::File_t> files = profile.ToFitFiles();
    EXPECT_EQ(FindMessage(files[0], fit::MessageNumber_t::UserProfile).Get(fit::user_profile::Age), std::uint8_t{29});
    // The odometer is written in hundredths and rounded: 1234.567 becomes 123456.7 and so 123457.
    EXPECT_EQ(FindMessage(files[0], fit::MessageNumber_t::BikeProfile).Get(fit::bike_profile::Odometer), 123457U);
    EXPECT_EQ(files[2].GetIdentifier().value, 515U);

    clock.Set(glo::Time_t{2010, 6, 15});
    // The files have to be made again after the clock moves; those made before keep the age of 29.
    files = profile.ToFitFiles();
    EXPECT_EQ(FindMessage(files[0], fit::MessageNumber_t::UserProfile).Get(fit::user_profile::Age), std::uint8_t{30});

    // The bikes are those kept under Biking, even when the settings there do not name their sport.
    UserProfileActivity_t biking = profile.GetActivities().Get(ftx::Sport_t::Biking);
    biking.sport.Reset();
    // Built anew from a map that holds Biking alone, so the bike can only be found through the key
    // of the map, its own sport having been reset.
    const UserProfileData_t unnamed{
        profile.GetBirthYear(), profile.GetBirthMonth(),
        profile.GetBirthDay(),  profile.GetWeight(),
        profile.GetGender(),    UserProfileActivities_t{UserProfileActivities_t::Map_t{{ftx::Sport_t::Biking, biking}}},
        profile.GetTimeStamp()};
    EXPECT_EQ(FindMessage(unnamed.ToFitFiles()[0], fit::MessageNumber_t::BikeProfile).Get(fit::bike_profile::Odometer),
              123457U);
}

TEST(ProfileFit, ReadsAGenderThatIsNotMaleAsFemale)
{
    // Makes a settings file of two messages whose gender field is set only when one is passed, so
    // the last check below covers a file without the field.
    const auto read = [](const glo::Optional_t<fit::Gender_t>& gender) {
        fit::Message_t body{fit::MessageNumber_t::UserProfile};
        body.Set(fit::user_profile::Weight, std::uint16_t{700});
        if (gender)
            body.Set(fit::user_profile::Gender, *gender);
        const std::vector<fit::File_t> files{fit::File_t{
            {fit::Message_t{fit::MessageNumber_t::FileId}.Set(fit::file_id::Type, fit::FileType_t::Settings), body},
            true}};
        return UserProfileData_t{files, {}, 21}.GetGender();
    };
    EXPECT_EQ(read(fit::Gender_t::Male), UserProfileData_t::Gender_t::Male);
    EXPECT_EQ(read(fit::Gender_t::Female), UserProfileData_t::Gender_t::Female);
    // A unit that leaves the field at its invalid value is taken for a woman, as every other value but 1 is.
    EXPECT_EQ(read({}), UserProfileData_t::Gender_t::Female);
}

TEST(ProfileFit, KeepsAWholeCalorieTableThroughTheSportFile)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.GetActivities().Get(ftx::Sport_t::Running).calorieBurn = testing::MakeSampleCalorieTable();
    const UserProfileData_t read{profile.ToFitFiles(), glo::Time_t{1'000'000}, 22};
    EXPECT_EQ(read.GetActivities().Get(ftx::Sport_t::Running).calorieBurn, testing::MakeSampleCalorieTable());
    // Compared through Matches, as the file keeps the weight only to a tenth of a kilogram.
    EXPECT_TRUE(read.GetWeight().Matches(profile.GetWeight()));
}

TEST(ProfileFit, ReadsTheTargetsOfASportFileAndItsBikesOnlyForBiking)
{
    namespace target = fit::testing::zones_target;
    using fit::testing::Message_t;
    // Builds a sport file with just the messages that are asked for, and beside it a settings file
    // that has a bike in each case. Whether bikes are read thus depends on the sport alone.
    const auto read = [](std::uint8_t sport, const std::vector<fit::testing::FieldValue_t>& targets, bool powerZone) {
        fit::testing::FileBuilder_t file;
        file.Add(Message_t::Sport, {{fit::testing::sport::Sport, sport}});
        if (!targets.empty())
            file.Add(Message_t::ZonesTarget, targets);
        if (powerZone)
            file.Add(Message_t::PowerZone,
                     {{fit::testing::power_zone::MessageIndex, 1}, {fit::testing::power_zone::HighValue, 150}});
        fit::testing::FileBuilder_t settings;
        settings.Add(Message_t::BikeProfile, {{fit::testing::bike_profile::Odometer, 1000}});
        const fit::MessageParser_t settingsFile{settings.Build()};
        return UserProfileActivity_t{fit::MessageParser_t{file.Build()}, {}, 21, &settingsFile};
    };

    // FIT numbers the sports in its own way: 1 is running and 2 is cycling, while the binary
    // records of a profile have Running as 0.
    const UserProfileActivity_t bare = read(2, {}, false);
    EXPECT_EQ(bare.sport, ftx::Sport_t::Biking);
    // With no targets in the file the speed falls back to pace and the heart rate to beats per
    // minute, while values without a fallback stay absent.
    EXPECT_EQ(bare.speedType, SpeedType_t::Pace);
    EXPECT_EQ(bare.heartRateType, HRType_t::BeatsPerMinute);
    EXPECT_FALSE(bare.maximumHeartRate || bare.calorieBurn || bare.powerData || bare.powerType);
    EXPECT_TRUE(bare.heartRateZones.GetZones().empty());
    ASSERT_TRUE(bare.bikes);
    EXPECT_EQ(bare.bikes->bikes.size(), 1U);
    EXPECT_FALSE(read(1, {}, false).bikes) << "the bikes of the settings file are not a runner's";

    const UserProfileActivity_t percent = read(1, {{target::MaxHeartRate, 190}, {target::HrCalcType, 1}}, false);
    EXPECT_EQ(percent.maximumHeartRate, 190);
    EXPECT_EQ(percent.heartRateType, HRType_t::PercentMax);
    // 0xFF marks a byte field as invalid in FIT. Without a maximum there is nothing to take a
    // percentage of, so the percent type is dropped as well and beats remain.
    EXPECT_EQ(read(1, {{target::MaxHeartRate, 0xFF}, {target::HrCalcType, 1}}, false).heartRateType,
              HRType_t::BeatsPerMinute);

    EXPECT_FALSE(read(2, {{target::FunctionalThresholdPower, 250}}, false).powerData) << "an FTP without zones";
    // With a power zone present, the threshold power is kept between 20 and 1000: 5 is raised to
    // 20, 1200 lowered to 1000, and 250 stays.
    for (const auto& [written, kept] : {std::pair{5, 20}, std::pair{1200, 1000}, std::pair{250, 250}}) {
        const UserProfileActivity_t power =
            read(2, {{target::FunctionalThresholdPower, written}, {target::PwrCalcType, 0}}, true);
        ASSERT_TRUE(power.powerData) << written;
        EXPECT_EQ(power.powerData->functionalThresholdPower, kept);
        EXPECT_EQ(power.powerType, PowerType_t::Watts);
    }
}

TEST(ProfileFit, ReadsHeartRateZonesFromTheHighEndOfEachZoneBefore)
{
    using fit::testing::Message_t;
    // Each message gives a zone's high end; index 0 the low end of the first zone. Indexes out of their order are bad
    // data from the unit.
    const auto read = [](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& zones) {
        fit::testing::FileBuilder_t file;
        file.Add(Message_t::Sport, {{fit::testing::sport::Sport, 1}});
        for (const auto& [index, high] : zones)
            file.Add(Message_t::HrZone,
                     {{fit::testing::hr_zone::MessageIndex, index}, {fit::testing::hr_zone::HighBpm, high}});
        return UserProfileActivity_t{fit::MessageParser_t{file.Build()}, {}, 21, nullptr}.heartRateZones;
    };
    using Zones_t = std::vector<HeartRateZone_t>;
    // Six messages make five zones: index 0 gives only the start, 100, and each later one ends a
    // zone that begins where the zone before it ended.
    EXPECT_EQ(read({{0, 100}, {1, 120}, {2, 140}, {3, 160}, {4, 180}, {5, 200}}).GetZones(),
              (Zones_t{{100, 120}, {120, 140}, {140, 160}, {160, 180}, {180, 200}}));
    // Without index 0 the first zone begins at 1.
    EXPECT_EQ(read({{1, 120}, {2, 140}}).GetZones(), (Zones_t{{1, 120}, {120, 140}}));
    // Invalid values are passed over; a second low end changes only what a first zone would begin with.
    EXPECT_EQ(read({{0, 100}, {0xFFFF, 110}, {1, 120}, {2, 0xFF}, {0, 90}, {2, 140}}).GetZones(),
              (Zones_t{{100, 120}, {120, 140}}));
    // After the start is given, index 2 leaves out zone 1; then come a repeated index and a jump
    // from 1 to 3. Each order is refused as a whole instead of giving a set with a hole in it.
    for (const auto& zones : {std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 100}, {2, 140}},
                              {{1, 120}, {1, 130}},
                              {{1, 120}, {3, 160}}})
        EXPECT_THROW(read(zones), InvalidFitData_t) << zones.back().first;
}

TEST(ProfileFit, ReadsTheCalorieTableOfASportFileByItsMetZones)
{
    using Entry_t = ftx::CalorieBurnData_t::Entry_t;
    struct Zone_t {
        std::uint16_t index;
        std::uint8_t high;
        std::uint16_t calories;
        std::uint8_t fat;
    };
    const struct {
        // The count of zones passed to the reader decides what index 0 means. With 21 it is the
        // first entry of the table, starting at a heart rate of 30, and the next entry starts one
        // above its high end, at 101. With 22 it only gives a lower end: index 1 fills the first
        // entry, which starts at 100 itself, and index 0 alone makes no table.
        std::uint16_t count;
        std::vector<Zone_t> zones;
        glo::Optional_t<std::vector<Entry_t>> expected; ///< The first entries of the table; the rest are empty.
    } cases[] = {
        {21, {{0, 100, 50, 20}, {1, 120, 60, 25}}, std::vector<Entry_t>{{50, 30, 20}, {60, 101, 25}}},
        {22, {{0, 100, 50, 20}}, {}},
        {22, {{0, 100, 50, 20}, {1, 120, 60, 25}}, std::vector<Entry_t>{{60, 100, 25}}},
        // A zone past the table is left out, moves no heart rate, and still tells that the unit keeps a table.
        {21, {{25, 150, 70, 30}}, std::vector<Entry_t>{}},
        {21, {{25, 150, 70, 30}, {0, 100, 50, 20}}, std::vector<Entry_t>{{50, 30, 20}}},
        {21, {{0, 0, 0, 0}}, {}},
    };
    for (const auto& [count, zones, expected] : cases) {
        fit::testing::FileBuilder_t file;
        for (const Zone_t& zone : zones) {
            file.Add(fit::testing::Message_t::MetZone, {{fit::testing::met_zone::MessageIndex, zone.index},
                                                        {fit::testing::met_zone::HighBpm, zone.high},
                                                        {fit::testing::met_zone::Calories, zone.calories},
                                                        {fit::testing::met_zone::FatCalories, zone.fat}});
        }
        const UserProfileActivity_t read{fit::MessageParser_t{file.Build()}, {}, count, nullptr};
        // Presence comes first, since the table is dereferenced below; cases that expect none end
        // here.
        ASSERT_EQ(read.calorieBurn.IsPresent(), expected.IsPresent()) << zones.size();
        if (!expected)
            continue;
        // Starts out all zero and takes the expected entries at its front, so the comparison also
        // proves that the rest of the table was left empty.
        ftx::CalorieBurnData_t::ValueList_t table{};
        std::ranges::copy(*expected, table.begin());
        EXPECT_EQ(*read.calorieBurn, table) << zones.size();
    }
}

TEST(ProfileAssessment, RaisesAMaximumThatItsZonesExceedAndTakesTheCalorieTable)
{
    nlf1::AssessmentData_t assessment;
    // Five pairs of low and high end, each high equal to the next low. The ten numbers therefore
    // come down to the six boundaries expected below.
    assessment.hrZones = {95, 110, 110, 125, 125, 140, 140, 155, 155, 175};
    // Fills the 21 bands in steps of 5 beats, starting with 60 to 65.
    for (std::uint32_t band = 0; band < ftx::CalorieBurnData_t::EntryCount; ++band)
        assessment.calorieBurnData.push_back(
            {.loHR = 60 + band * 5, .hiHR = 65 + band * 5, .fatKCalMin = 4.25, .totalKCalMin = 9.5});

    UserProfileActivity_t low;
    low.maximumHeartRate = std::uint8_t{170};
    low.ApplyAssessment(assessment);
    // The zones end at 175, above the maximum of 170, so the maximum is raised to meet them. The
    // higher maximum of 190 in the second case is left alone.
    EXPECT_EQ(low.maximumHeartRate, std::uint8_t{175});
    EXPECT_THAT(low.heartRateZones.GetBoundaries(), ElementsAre(95, 110, 125, 140, 155, 175));
    ASSERT_TRUE(low.calorieBurn);
    // The table counts in tenths: 4.25 becomes 42.5 and rounds up to 43.
    EXPECT_EQ(low.calorieBurn->at(0).fat, 43);

    UserProfileActivity_t high;
    high.maximumHeartRate = std::uint8_t{190};
    high.ApplyAssessment(assessment);
    EXPECT_EQ(high.maximumHeartRate, std::uint8_t{190});

    // Beyond their fields, values stay at the top rather than wrap to a small one.
    assessment.hrZones.zone5Hi = 300;
    // In tenths this is 70000, more than 16 bits hold, and the fat value below becomes 300, more
    // than fits in 8. They stay at 65535 and 255, just as the zone end of 300 stays at 255.
    assessment.calorieBurnData[0].totalKCalMin = 7000;
    assessment.calorieBurnData[0].fatKCalMin = 30;
    UserProfileActivity_t beyond;
    beyond.ApplyAssessment(assessment);
    EXPECT_THAT(beyond.heartRateZones.GetBoundaries(), ElementsAre(95, 110, 125, 140, 155, 255));
    EXPECT_EQ(beyond.calorieBurn->at(0).total, 65535);
    EXPECT_EQ(beyond.calorieBurn->at(0).fat, 255);

    assessment.calorieBurnData.pop_back();
    // The schema of the file holds a table to 21 bands, so another count is a mistake of the code that built it.
    EXPECT_THROW(UserProfileActivity_t{}.ApplyAssessment(assessment), glo::Assert_t);
}

TEST(ZoneSets, MatchByTheirValuesWhateverTheNames)
{
    const auto speeds = [](std::initializer_list<std::pair<float, const wchar_t*>> boundaries) {
        std::vector<SpeedBoundary_t> list;
        list.reserve(boundaries.size());
        for (const auto& [value, name] : boundaries)
            list.push_back({value, name});
        return SpeedZones_t{std::move(list)};
    };
    // Each row is tried from both sides. The names never decide: the two rows with speeds 2 and 3
    // fail whichever name sorts first. To the thousandth, 2.0004 and 2.0001 are both 2.000. An
    // empty set matches a filled one, but two filled sets need the same number of boundaries.
    const struct {
        const char* what;
        SpeedZones_t a;
        SpeedZones_t b;
        bool matches;
    } cases[] = {
        {"one speed, other names", speeds({{1, L"A"}, {3, L"A"}}), speeds({{1, L"A"}, {3, L"B"}}), true},
        {"the same to the thousandth", speeds({{1, L""}, {2.0004F, L""}}), speeds({{1, L""}, {2.0001F, L""}}), true},
        {"lower speed, earlier name", speeds({{1, L"A"}, {2, L"A"}}), speeds({{1, L"A"}, {3, L"B"}}), false},
        {"lower speed, later name", speeds({{1, L"A"}, {2, L"B"}}), speeds({{1, L"A"}, {3, L"A"}}), false},
        {"one zone more", speeds({{1, L""}, {2, L""}}), speeds({{1, L""}, {2, L""}, {3, L""}}), false},
        {"an empty set", SpeedZones_t{}, speeds({{1, L""}, {2, L""}}), true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.a.Matches(test.b), test.matches) << test.what;
        EXPECT_EQ(test.b.Matches(test.a), test.matches) << test.what;
    }
}

template <class T>
void Put(glo::Bytes_t& bytes, T value)
{
    // Appends the value as it lies in memory, with as many bytes as its type has; callers name the
    // type because a literal would otherwise settle the width.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

/// A profile as data version 110 stores it, with three sport records that all name the sport `sport`.
glo::Bytes_t ProfileOfVersion110(std::uint8_t sport)
{
    glo::Bytes_t bytes;
    // The values of the person take nine bytes: two for the year, one each for month and day, four
    // for the weight and one for the gender. Tests that cut or change these bytes rely on the
    // offsets.
    Put<std::uint16_t>(bytes, 1975);
    bytes.insert(bytes.end(), {3, 9});
    Put<float>(bytes, 70.5F);
    bytes.push_back(1); // male
    for (int record = 0; record < 3; ++record) {
        bytes.push_back(180);
        Put<float>(bytes, 2.5F);
        // Each zone is 18 beats wide and starts where the one before it ends: 90 to 108, then on
        // up to 162 to 180, which meets the maximum of 180 written above.
        for (std::uint8_t zone = 0; zone < 5; ++zone)
            bytes.insert(bytes.end(),
                         {static_cast<std::uint8_t>(90 + zone * 18), static_cast<std::uint8_t>(108 + zone * 18)});
        for (int zone = 0; zone < 10; ++zone) {
            Put<float>(bytes, 1.0F + zone);
            Put<float>(bytes, 2.0F + zone);
            bytes.insert(bytes.end(), {'Z', 0});
        }
        // 0xFF stands for no sport here: it makes each record name its own place, 0, 1 and 2. Any
        // other value is written into all three.
        bytes.push_back(sport == 0xFF ? static_cast<std::uint8_t>(record) : sport);
    }
    for (int type = 0; type < 6; ++type)
        Put<std::uint32_t>(bytes, 1);
    bytes.push_back(0); // no calorie tables
    return bytes;
}

UserProfileData_t ReadProfile(const glo::Bytes_t& bytes, std::uint16_t version)
{
    doc::FileHeader_t header;
    header.dataVersion = version;
    bin::stringstream input{bytes};
    doc::VersionedIstream_t in{input, header};
    UserProfileData_t profile;
    profile.Read(in);
    return profile;
}

TEST(ProfileRecord, TrustsTheSportRecordsOfVersion110OnlyWhenEachNamesItsOwnSport)
{
    const UserProfileData_t own = ReadProfile(ProfileOfVersion110(0xFF), 110);
    EXPECT_EQ(own.GetBirthYear(), std::uint16_t{1975});
    EXPECT_EQ(own.GetGender(), UserProfileData_t::Gender_t::Male);
    const UserProfileActivity_t& biking = own.GetActivities().Get(ftx::Sport_t::Biking);
    EXPECT_EQ(biking.maximumHeartRate, std::uint8_t{180});
    EXPECT_THAT(biking.heartRateZones.GetBoundaries(), ElementsAre(90, 108, 126, 144, 162, 180));

    // All three records claim sport 1. None of them is used then, not even for Biking, whose
    // number it is: each sport gets its default settings, and there are still three of them.
    const UserProfileData_t same = ReadProfile(ProfileOfVersion110(1), 110);
    const UserProfileActivities_t& defaults = MakeDefaultUserProfile().GetActivities();
    EXPECT_EQ(same.GetActivities().size(), 3U);
    EXPECT_EQ(same.GetActivities().Get(ftx::Sport_t::Biking).heartRateZones,
              defaults.Get(ftx::Sport_t::Biking).heartRateZones);
    EXPECT_EQ(same.GetActivities().Get(ftx::Sport_t::Running).speedZones,
              defaults.Get(ftx::Sport_t::Running).speedZones);
}

TEST(ProfileRecord, MakesBoundariesOfThePowerZonesOfVersion113)
{
    // The threshold power of 200 in two bytes, then the number of zones, 3, in four, both with the
    // low byte first.
    glo::Bytes_t bytes{200, 0, 3, 0, 0, 0};
    // Low and high end of each zone in turn. The old layout can hold a gap, here from 200 to 210,
    // but boundaries cannot: the lows after the first are dropped, and the third zone then starts
    // at 200.
    for (std::uint16_t value : {100, 150, 150, 200, 210, 250}) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    doc::FileHeader_t header;
    header.dataVersion = 113;
    bin::stringstream input{bytes};
    doc::VersionedIstream_t in{input, header};
    PowerData_t power;
    power.Read(in);
    EXPECT_EQ(power.functionalThresholdPower, 200);
    EXPECT_THAT(power.zones.GetBoundaries(), ElementsAre(100, 150, 200, 250));
}

TEST(ProfileRecord, ReadsBackAndStaysAsItWasWhenCutShort)
{
    const UserProfileData_t& profile = MakeDefaultUserProfile();
    bin::stringstream stream;
    doc::FileHeader_t header;
    header.dataVersion = 114;
    doc::VersionedOstream_t out{stream, header};
    profile.Write(out);
    // A profile is read from the very bytes that were written, with no leading tag to strip.
    const glo::Bytes_t bytes = stream.GetBytes();

    UserProfileData_t read;
    {
        bin::stringstream input{bytes};
        doc::VersionedIstream_t in{input, header};
        read.Read(in);
    }
    EXPECT_EQ(read, profile);

    // Cuts the record at nothing, after one byte, within the body and just before its last byte.
    // Each cut must throw and leave the target equal to a fresh profile.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        UserProfileData_t target;
        bin::stringstream input{glo::Bytes_t{bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)}};
        doc::VersionedIstream_t in{input, header};
        EXPECT_THROW(target.Read(in), BadStream_t) << size;
        EXPECT_EQ(target, UserProfileData_t{});
    }
}

std::string Hex(const glo::Bytes_t& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += fmt::format("{:02x} ", byte);
    return text;
}

// Writes any object that has a Write for a versioned stream. The data version is fixed at 114;
// only the header version, which settles how absent values are stored, can be chosen.
template <class T>
glo::Bytes_t WriteRecord(const T& object, std::uint16_t headerVersion = doc::CurrentHeaderVersion)
{
    doc::FileHeader_t header;
    header.dataVersion = 114;
    header.headerVersion = headerVersion;
    bin::stringstream stream;
    doc::VersionedOstream_t out{stream, header};
    object.Write(out);
    return stream.GetBytes();
}

TEST(ProfileRecord, KeepsTheSportsInOrderAndTheFirstRecordOfEach)
{
    UserProfileActivity_t running;
    running.maximumHeartRate = 170;
    UserProfileActivity_t other;
    other.maximumHeartRate = 150;
    const glo::Bytes_t runningBytes = WriteRecord(running);
    const glo::Bytes_t otherBytes = WriteRecord(other);
    // Puts a list of sports together by hand: a count in four bytes, then for each entry a byte
    // for the sport and the bytes of its settings. This allows orders and repeats that the writer
    // would not produce.
    const auto record = [&](std::initializer_list<std::pair<std::uint8_t, const glo::Bytes_t*>> entries) {
        glo::Bytes_t bytes;
        Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(entries.size()));
        for (const auto& [sport, entry] : entries) {
            bytes.push_back(sport);
            bytes.insert(bytes.end(), entry->begin(), entry->end());
        }
        return bytes;
    };
    const auto read = [](const glo::Bytes_t& bytes) {
        doc::FileHeader_t header;
        header.dataVersion = 114;
        bin::stringstream input{bytes};
        doc::VersionedIstream_t in{input, header};
        UserProfileActivities_t activities;
        activities.Read(in);
        return activities;
    };

    // Given as Other and then Running, the sports are walked through and written back as 0 and 2,
    // whatever the order in which they were read.
    const UserProfileActivities_t backwards = read(record({{2, &otherBytes}, {0, &runningBytes}}));
    std::vector<int> sports;
    for (const auto& [sport, activity] : backwards)
        sports.push_back(static_cast<int>(sport));
    EXPECT_THAT(sports, ElementsAre(0, 2));
    EXPECT_EQ(WriteRecord(backwards), record({{0, &runningBytes}, {2, &otherBytes}}));

    // Two records for Running: the first, with 170, stays, and the second, with 150, is passed
    // over without an error. A sport of 3, on the other hand, is refused.
    const UserProfileActivities_t twice = read(record({{0, &runningBytes}, {0, &otherBytes}}));
    ASSERT_EQ(twice.size(), 1U);
    EXPECT_EQ(twice.Get(ftx::Sport_t::Running).maximumHeartRate, std::uint8_t{170});
    EXPECT_THROW(read(record({{3, &runningBytes}})), BadStream_t);
}

TEST(ProfileActivities, NameTheSportsThatTheyHaveAndCompareOnlyThoseThatBothHave)
{
    const UserProfileActivities_t& all = MakeDefaultUserProfile().GetActivities();
    try {
        // The message names the sport asked for and lists those present, in rising order.
        all.Get(static_cast<ftx::Sport_t>(5));
        // Reached only if nothing was thrown, in which case the test must not pass in silence.
        ADD_FAILURE() << "sport 5 found";
    } catch (const glo::OutOfRange_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Error accessing UserProfileActivity for sport type: 5\n"
                                      L"Valid Activity Sport type: 0\nValid Activity Sport type: 1\n"
                                      L"Valid Activity Sport type: 2\n");
    }

    UserProfileActivity_t biking = all.Get(ftx::Sport_t::Biking);
    UserProfileActivity_t otherKind = biking;
    // Picks whichever speed type the default does not have, so the copy differs in that type
    // alone.
    otherKind.speedType = biking.speedType == SpeedType_t::Pace ? SpeedType_t::Speed : SpeedType_t::Pace;
    UserProfileActivity_t slower = biking;
    slower.maximumHeartRate = 150;
    const auto map = [](ftx::Sport_t first, const UserProfileActivity_t& a, ftx::Sport_t second,
                        const UserProfileActivity_t& b) {
        return UserProfileActivities_t{{{first, a}, {second, b}}};
    };
    using enum ftx::Sport_t;
    const UserProfileActivities_t runningAndBiking = map(Running, slower, Biking, biking);
    // Biking is the one sport that both sides have, and its two settings differ only in the speed
    // type, which matching leaves aside. Running and Other are each on one side only and do not
    // count.
    EXPECT_TRUE(runningAndBiking.Matches(map(Biking, otherKind, Other, slower)));
    EXPECT_TRUE(map(Biking, otherKind, Other, slower).Matches(runningAndBiking));
    // Now the shared sport differs in its maximum heart rate, and the sets no longer match.
    EXPECT_FALSE(runningAndBiking.Matches(map(Biking, slower, Other, biking)));
}

TEST(ProfileRecord, RefusesAThirdZoneKindNamingItAndItsPlace)
{
    UserProfileActivity_t activity;
    activity.heartRateType = HRType_t::BeatsPerMinute;
    glo::Bytes_t bytes = WriteRecord(activity);
    // Three absent values and two empty zone lists come before it, then the absent sport and speed kind and its own
    // presence byte.
    const std::size_t kind = 1 + 1 + 1 + 4 + 4 + 1 + 1 + 1;
    // Makes sure that the byte about to be overwritten is the heart rate type. The offsets add up
    // to 14, the presence byte being at 13; if the layout moves, the test stops here instead of
    // damaging some other value.
    ASSERT_EQ(bytes.at(kind), 1);
    bytes.at(kind) = 2;
    doc::FileHeader_t header;
    header.dataVersion = 114;
    bin::stringstream input{bytes};
    doc::VersionedIstream_t in{input, header};
    UserProfileActivity_t read;
    // The offset is part of the expected text, so the reader has to refuse at that very byte and
    // not at a later one.
    EXPECT_THAT([&] { read.Read(in); }, ::testing::ThrowsMessage<BadStream_t>(::testing::StrEq(
                                            fmt::format("Value 2 at offset {}, expected at most 1", kind))));
}

TEST(ProfileRecord, StandsInForAbsentValuesBeforeFormat102AndRefusesAThirdGender)
{
    // At header version 101 an absent value takes its full room: the year, for one, is a presence
    // byte and two more. Only the gender is a single byte, which gives 22 bytes in all.
    const glo::Bytes_t bytes = WriteRecord(UserProfileData_t{}, 101);
    // Each optional with a value in its place: year, month, day, weight, then the gender without one, then the time
    // stamp and an empty list of sports.
    EXPECT_EQ(bytes.size(), 3U + 2U + 2U + 5U + 1U + 5U + 4U) << Hex(bytes);
    doc::FileHeader_t header;
    header.dataVersion = 114;
    header.headerVersion = 101;
    bin::stringstream input{bytes};
    doc::VersionedIstream_t in{input, header};
    UserProfileData_t read = MakeDefaultUserProfile();
    read.Read(in);
    EXPECT_EQ(read, UserProfileData_t{});

    glo::Bytes_t old = ProfileOfVersion110(0xFF);
    // Byte 8 is the gender, after two bytes of year, month and day, and four bytes of weight. 1 is
    // male, and 2 is one more than the old layout allows.
    old[8] = 2;
    UserProfileData_t kept = MakeDefaultUserProfile();
    bin::stringstream oldInput{old};
    // Sets the header back to its initial state, so that the header version of 101 does not carry
    // over into the old record.
    header = {};
    header.dataVersion = 110;
    doc::VersionedIstream_t oldIn{oldInput, header};
    EXPECT_THROW(kept.Read(oldIn), BadStream_t);
    EXPECT_EQ(kept, MakeDefaultUserProfile());
}

TEST(ProfileRecord, ACutOneIsRefusedWhereItEndsNotInTheSportsThatFollow)
{
    const auto cut = [](glo::Bytes_t bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // The body values take the first 9 bytes of the old layout; its first sport's gear weight follows at bytes 10
    // to 13.
    const glo::Bytes_t old = ProfileOfVersion110(0xFF);
    // Names the function that must refuse each cut. In the old layout, 6 bytes end halfway through
    // the weight, 11 after one byte of the gear weight, 16 after the first heart rate zone, and 26
    // within the first speed zone. In the case for 114, the four zeros are absent year, month, day
    // and weight, so the gender comes next.
    const struct {
        const char* what;
        std::uint16_t dataVersion;
        glo::Bytes_t bytes;
        const char* refusedIn;
    } cases[] = {
        {"where the gender would be told", 114, {0, 0, 0, 0}, "UserProfileData_t::Read"},
        {"inside the weight of plain values", 110, cut(old, 6), "UserProfileData_t::Read"},
        {"inside a sport's gear weight", 110, cut(old, 11), "ReadSportRecord"},
        {"inside a sport's heart-rate zones", 110, cut(old, 16), "ReadSportRecord"},
        {"inside a sport's speed zones", 110, cut(old, 26), "ReadSportRecord"},
    };
    for (const auto& test : cases) {
        doc::FileHeader_t header;
        header.dataVersion = test.dataVersion;
        bin::stringstream input{test.bytes};
        doc::VersionedIstream_t in{input, header};
        UserProfileData_t read;
        try {
            read.Read(in);
            ADD_FAILURE() << test.what << ": read";
        } catch (const BadStream_t& failure) {
            // Looks for the name as a part of the function name, since a source location may give
            // it with return type and parameters.
            EXPECT_THAT(failure.GetLocation().function_name(), ::testing::HasSubstr(test.refusedIn)) << test.what;
        }
    }
}

TEST(ProfileKwx, PrefersTheFirstVersionAndWritesDefaultsForWhatIsUnknown)
{
    up1::ProfileData_t first;
    first.birthDate = glo::Date_t{1960, 5, 6};
    first.weightKilograms = 80.25;
    first.gender = up1::Gender_t{L"Female"};
    UserProfileData_t stamped = MakeDefaultUserProfile();
    stamped.SetTimeStamp(glo::Time_t{1'000'000'000});
    const xml::Extensions_t second = stamped.ToKwxExtensions();
    // Puts the two elements in both orders, to show that the kind of the element decides and not
    // its place.
    for (const bool firstAhead : {true, false}) {
        xml::Extensions_t both;
        both.elements.push_back(firstAhead ? xml::MakeWildcard(first) : second.elements.at(0));
        both.elements.push_back(firstAhead ? second.elements.at(0) : xml::MakeWildcard(first));
        const UserProfileData_t read{both};
        EXPECT_EQ(read.GetBirthYear(), std::uint16_t{1960}) << firstAhead;
        EXPECT_EQ(read.GetGender(), UserProfileData_t::Gender_t::Female) << firstAhead;
        // The other element does have a time stamp. It must not be mixed in: the profile comes
        // whole from the one that is preferred.
        EXPECT_FALSE(read.GetTimeStamp()) << firstAhead;
    }

    const auto text = [](const UserProfileData_t& profile) {
        ko2::KorrimoDatabase_t database;
        database.SetSchemaLocation(ko2::SchemaLocation);
        database.extensions = profile.ToKwxExtensions();
        return xml::testing::Write(database);
    };
    // An empty profile still gets a birth date and a gender, 1970-01-01 and Male, but the time
    // stamp is left out. When only the year is known, the first of January completes it.
    const std::string unknown = text(UserProfileData_t{});
    EXPECT_NE(unknown.find("<BirthDate>1970-01-01</BirthDate>"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("<Gender>Male</Gender>"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("TimeStamp"), std::string::npos) << unknown;
    UserProfileData_t year;
    year.SetBirthYear(1980);
    EXPECT_NE(text(year).find("<BirthDate>1980-01-01</BirthDate>"), std::string::npos);
}

TEST(ProfileKwx, WritesThePowerZonesWithTheirKindOnlyBesidePowerData)
{
    // The kind of power zone is written only together with power data; by itself it is dropped.
    // Where both are written, the zones come first and the kind second.
    const struct {
        bool power;
        glo::Optional_t<PowerType_t> kind;
        std::vector<bool> extensions; ///< For each element: whether it is the kind rather than the zones.
    } cases[] = {
        {false, {}, {}},
        {false, PowerType_t{}, {}},
        {true, {}, {false}},
        {true, PowerType_t{}, {false, true}},
    };
    for (const auto& [power, kind, expected] : cases) {
        UserProfileActivity_t activity;
        activity.sport = ftx::Sport_t::Other;
        if (power)
            activity.powerData = MakeDefaultPowerData();
        activity.powerType = kind;
        const up2::AbstractProfileActivityPtr_t element = ToProfileActivity(activity);
        const auto& extensions = element.Get<up2::ProfileActivity_t>().extensions;
        std::vector<bool> found;
        if (extensions) {
            for (const xml::WildcardPtr_t& extension : extensions->elements)
                found.push_back(extension.Find<upx2::ProfilePowerExtension_t>() != nullptr);
        }
        EXPECT_EQ(found, expected) << power << kind.IsPresent();
        // Without power data the extensions are absent altogether, not present and empty.
        EXPECT_EQ(extensions.IsPresent(), power) << power << kind.IsPresent();
    }
}

TEST(ProfileKwx, WritesOnlyTheCalorieTablesThatBeginWithAnEntry)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    ftx::CalorieBurnData_t::ValueList_t table{};
    table[0] = {123, 95, 40};
    ftx::CalorieBurnData_t::ValueList_t late{};
    // This table has an entry, but not in first place, so it counts as one that does not begin
    // with an entry and is not written.
    late[5] = {50, 120, 20};
    profile.GetActivities().Get(ftx::Sport_t::Running).calorieBurn = table;
    profile.GetActivities().Get(ftx::Sport_t::Biking).calorieBurn = late;
    // Changed after Running has its copy, so the totals of 123 and 124 tell the two written tables
    // apart.
    table[0].total = 124;
    profile.GetActivities().Get(ftx::Sport_t::Other).calorieBurn = table;

    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    database.extensions = profile.ToKwxExtensions();
    const std::string text = xml::testing::Write(database);
    const auto treadmill = text.find("<Type>Treadmill</Type>");
    ASSERT_NE(treadmill, std::string::npos) << text;
    EXPECT_LT(treadmill, text.find("<Type>Other</Type>"));
    EXPECT_EQ(text.find("<Type>Bike</Type>"), std::string::npos);
    // Each search starts from the place found before it, which ties the band to the Treadmill
    // table, the one for Running, and checks the order within it: low heart rate, fat, total. The
    // numbers are written in tenths, just as the table holds them.
    const auto band = text.find("<LoHR>95</LoHR>", treadmill);
    EXPECT_LT(band, text.find("<FatKCalMinTenths>40</FatKCalMinTenths>", band));
    EXPECT_LT(text.find("<FatKCalMinTenths>40</FatKCalMinTenths>", band),
              text.find("<TotalKCalMinTenths>123</TotalKCalMinTenths>", band));

    const UserProfileData_t read = ThroughKwx(profile);
    const auto& activities = read.GetActivities();
    EXPECT_EQ(activities.Get(ftx::Sport_t::Running).calorieBurn->front().total, 123);
    EXPECT_EQ(activities.Get(ftx::Sport_t::Other).calorieBurn->front().total, 124);
    // The table that was not written is absent after reading, although the profile had one.
    EXPECT_FALSE(activities.Get(ftx::Sport_t::Biking).calorieBurn);
}

TEST(ProfileKwx, RefusesACalorieTableOfAnotherCountAndAFourthAssessmentAsTheSchemaDoes)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    ftx::CalorieBurnData_t::ValueList_t table{};
    table[0] = {123, 95, 40};
    profile.GetActivities().Get(ftx::Sport_t::Running).calorieBurn = table;
    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    database.extensions = profile.ToKwxExtensions();
    const std::string text = xml::testing::Write(database);
    const auto registry = kwx::RegisterAllFactories();
    // The unchanged text must parse first. Only then can the errors below be put down to the edits
    // made to it.
    ASSERT_EQ(xml::testing::ParseErrorOf(text, registry), "");

    const auto band = text.find("<BurnData>");
    const auto bandEnd = text.find("</BurnData>", band) + std::string_view{"</BurnData>"}.size();
    std::string shorter = text;
    // Takes out one whole band, tags included, so the text stays well formed and only the number
    // of bands, 20 instead of 21, is wrong.
    shorter.erase(band, bandEnd - band);
    EXPECT_NE(xml::testing::ParseErrorOf(shorter, registry), "") << "a table of 20 bands";

    const auto assessment = text.find("<AssessmentData>");
    const auto assessmentEnd =
        text.find("</AssessmentData>", assessment) + std::string_view{"</AssessmentData>"}.size();
    const std::string one = text.substr(assessment, assessmentEnd - assessment);
    std::string three = text;
    // Adds copies of an assessment that has just been accepted. Three are allowed, so it is the
    // number and not the repetition that makes the fourth fail.
    three.insert(assessmentEnd, one + one);
    EXPECT_EQ(xml::testing::ParseErrorOf(three, registry), "");
    std::string four = three;
    four.insert(assessmentEnd, one);
    EXPECT_NE(xml::testing::ParseErrorOf(four, registry), "") << "four assessments";
}

TEST(ProfileDevice, FillsTheUnitsRecordWithDefaultsAndTakesTheFirstRecordOfASport)
{
    const ftx::UserProfile_t empty = UserProfileData_t{}.ToDeviceRecord();
    EXPECT_EQ(empty, ftx::UserProfile_t{}) << "1970-01-01, no weight, a man, no sports and no time stamp";
    EXPECT_EQ(empty.gender, ftx::UserProfile_t::Gender_t::Male);

    ftx::UserProfile_t record;
    record.activities = ftx::MakeDefaultDeviceActivities(2);
    // Both records now claim the same sport, but they still differ in their maximum heart rate;
    // the first, with 170, is the one to be kept.
    for (auto& activity : record.activities)
        activity.sport = ftx::Sport_t::Running;
    record.activities[0].maximumHeartRate = 170;
    record.activities[1].maximumHeartRate = 160;
    const UserProfileData_t profile{record};
    ASSERT_EQ(profile.GetActivities().size(), 1U);
    EXPECT_EQ(profile.GetActivities().Get(ftx::Sport_t::Running).maximumHeartRate, std::uint8_t{170});
    // The record was given no birth date, and its initial value is read as a real year, 1970, and
    // not as an absent one.
    EXPECT_EQ(profile.GetBirthYear(), std::uint16_t{1970});
}

} // namespace
} // namespace fdb
