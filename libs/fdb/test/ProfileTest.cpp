/*
 * Sends user profiles through their three stored forms and checks what comes out: KWX text, FIT
 * files and the versioned binary record. The KWX tests share ThroughKwx, which writes a whole
 * document and parses it again, so an extension that breaks the schema fails there before any
 * value is compared.
 */
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"

#include "bin/stringstream.h"
#include "doc/VersionedStream.h"
#include "fdb/Exception.h"
#include "fit/File.h"
#include "fit/profile/Fields.h"
#include "kwx/ko2/KorrimoDatabase.h"
#include "kwx/registry/Factories.h"
#include "xml/Element.h"
#include "xml/testing/Texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace fdb {
namespace {

using ::testing::ElementsAre;

/// Through the text of a whole document, which the reader checks against the schemas.
UserProfileData_t ThroughKwx(const UserProfileData_t& profile)
{
    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    // Only the extensions carry the profile; the rest of the database stays as constructed.
    database.extensions = profile.ToKwxExtensions();
    const std::string text = xml::testing::Write(database);
    const auto read = xml::testing::Read(text, kwx::RegisterAllFactories());
    return UserProfileData_t{*read.Get<ko2::KorrimoDatabase_t>().extensions};
}

// The activity must have power data, which the caller asserts first. The boundaries are copied to
// int so that they compare with plain literals.
std::vector<int> PowerBoundariesOf(const UserProfileActivity_t& activity)
{
    std::vector<int> boundaries;
    for (const auto boundary : activity.powerData->zones.GetBoundaries())
        boundaries.push_back(boundary);
    return boundaries;
}

TEST(ProfileKwx, TheDefaultProfileValidatesAndReadsBack)
{
    const UserProfileData_t& profile = MakeDefaultUserProfile();
    const UserProfileData_t read = ThroughKwx(profile);
    // Asked in both directions, so that a Matches that overlooks something on one side is noticed.
    EXPECT_TRUE(read.Matches(profile));
    EXPECT_TRUE(profile.Matches(read));

    const UserProfileActivity_t& running = read.GetActivities().Get(ftx::Sport_t::Running);
    EXPECT_THAT(running.heartRateZones.GetBoundaries(), ElementsAre(93, 111, 130, 148, 167, 185));
    const UserProfileActivity_t& biking = read.GetActivities().Get(ftx::Sport_t::Biking);
    ASSERT_TRUE(biking.powerData);
    EXPECT_EQ(biking.powerData->functionalThresholdPower, 200);
    EXPECT_THAT(PowerBoundariesOf(biking), ElementsAre(50, 110, 150, 180, 210, 240, 300, 400));
}

TEST(ProfileKwx, FitsZonesThatADeviceGaveToTheSchema)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    UserProfileActivity_t& running = profile.GetActivities().Get(ftx::Sport_t::Running);
    // Eight boundaries go in and six come back. The leading 0 has to become 1, and 180, the sixth,
    // has to be the last, so 200 and 210 are dropped.
    running.heartRateZones = HeartRateZones_t{std::vector<std::uint8_t>{0, 100, 120, 140, 160, 180, 200, 210}};
    const UserProfileData_t read = ThroughKwx(profile);
    const auto& boundaries = read.GetActivities().Get(ftx::Sport_t::Running).heartRateZones.GetBoundaries();
    ASSERT_EQ(boundaries.size(), 6U);
    EXPECT_EQ(boundaries.front(), 1);
    EXPECT_EQ(boundaries.back(), 180);
}

TEST(ProfileFit, WritesASettingsFileAndOneForEachSport)
{
    // A copy, so the changes below don't touch the default profile that other tests use.
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.SetWeight(68.26F);
    profile.SetBirthDate(glo::Date_t{1980, 6, 15});
    const std::vector<fit::File_t> files = profile.ToFitFiles();
    // One settings file and three sports.
    ASSERT_EQ(files.size(), 4U);

    const auto userProfile = std::ranges::find(files[0].GetParser().GetMessages(), fit::MessageNumber_t::UserProfile,
                                               &fit::Message_t::number);
    // Stops the test before the iterator is dereferenced if the message is missing.
    ASSERT_NE(userProfile, files[0].GetParser().GetMessages().end());
    // The weight is stored in tenths and rounded: 68.26 gives 682.6 and so 683, where cutting off
    // would give 682.
    EXPECT_EQ(userProfile->Get(fit::user_profile::Weight), std::uint16_t{683});
}

TEST(ProfileRecord, ReadsBackAndStaysAsItWasWhenCutShort)
{
    const UserProfileData_t& profile = MakeDefaultUserProfile();
    bin::stringstream stream;
    doc::FileHeader_t header;
    // The same header serves the writer and the readers, so both work with the same data version.
    header.dataVersion = 114;
    doc::VersionedOstream_t out{stream, header};
    profile.Write(out);
    const glo::Bytes_t bytes = stream.GetBytes();

    UserProfileData_t read;
    {
        bin::stringstream input{bytes};
        doc::VersionedIstream_t in{input, header};
        read.Read(in);
    }
    EXPECT_EQ(read, profile);

    // Cuts at nothing, one byte, a third, a half and all but the last byte; the last case shows
    // that even one missing byte is noticed.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        UserProfileData_t target;
        bin::stringstream input{glo::Bytes_t{bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)}};
        doc::VersionedIstream_t in{input, header};
        EXPECT_THROW(target.Read(in), BadStream_t) << size;
        // A failed Read must leave no half-read values, so the target still equals a newly
        // constructed profile.
        EXPECT_EQ(target, UserProfileData_t{});
    }
}

} // namespace
} // namespace fdb
