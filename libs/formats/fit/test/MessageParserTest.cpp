/*
 * Tests the queries that a message parser answers about a decoded FIT file. Mostly the builder
 * puts together bytes, the parser decodes them, and the test asks for a device, a sport, a source
 * or a capability. The inputs hold messages out of order, repeated, or without the wanted value,
 * since the answers depend on which message wins. The capabilities tests go one step further and
 * ask the object that the parser derives from the capability messages.
 */
#include "fit/MessageParser.h"

#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "ioa/UnitTime.h"

#include <gtest/gtest.h>

namespace fit {
namespace {

using testing::FileBuilder_t;
using Number_t = MessageNumber_t;
using Made_t = testing::Message_t;

// In seconds since the FIT epoch. It lies above 0x10000000, so it stands for an absolute time that
// no device offset moves.
constexpr std::uint32_t Start = 700'000'000;

// The sum is unsigned, and a negative argument still works by wrapping round: At(-1) is
// 699'999'999, one second before Start.
glo::Time_t At(int seconds)
{
    return *ioa::FromUnitTime(Start + seconds);
}

// Bit 0x02 of the flags is what makes a type readable, so types can be read unless a test passes
// other flags.
void Announce(FileBuilder_t& file, FileType_t type, const std::string& directory, int flags = 0x02)
{
    using namespace testing::file_capabilities;
    file.Add(Made_t::FileCapabilities, {{Type, type}, {Directory, directory}, {Flags, flags}});
}

// What `count` limits depends on `countType`, and the lookup of met zones heeds only some of these
// types.
void LimitMetZones(FileBuilder_t& file, FileType_t type, CountType_t countType, int count)
{
    using namespace testing::mesg_capabilities;
    file.Add(Made_t::MessageCapabilities,
             {{FileType, type}, {MessageNumber, Made_t::MetZone}, {CountType, countType}, {Count, count}});
}

TEST(MessageParser, KnowsWhereTheMessagesOfEachNumberLie)
{
    std::vector<Message_t> messages;
    for (const Number_t number : {Number_t::Record, Number_t::Event, Number_t::Record, Number_t::Lap, Number_t::Record})
        messages.emplace_back(number);
    // The second parser is built from the data of the first, which shows that the places can be
    // found from the data alone.
    for (const MessageParser_t& parser :
         {MessageParser_t{messages}, MessageParser_t{MessageParser_t{messages}.GetData()}}) {
        const auto places = [&](Number_t number) {
            const auto found = parser.GetPlaces(number);
            // Copied into a vector to compare it as a whole, order included.
            return std::vector(found.begin(), found.end());
        };
        EXPECT_EQ(places(Number_t::Record), (std::vector<std::uint32_t>{0, 2, 4}));
        EXPECT_EQ(places(Number_t::Event), (std::vector<std::uint32_t>{1}));
        EXPECT_EQ(places(Number_t::Lap), (std::vector<std::uint32_t>{3}));
        EXPECT_TRUE(places(Number_t::Session).empty());
    }
    EXPECT_TRUE(MessageParser_t{}.GetPlaces(Number_t::Record).empty());
}

TEST(MessageParser, LookupsPassOverMessagesWithoutTheValue)
{
    // The first file creator lacks a software version and the first offset is 0xFFFFFFFF, the
    // invalid value. Taking simply the first message of each number would give no answer for
    // either.
    const MessageParser_t parser{FileBuilder_t{}
                                     .Add(Made_t::FileCreator, {{testing::file_creator::HardwareVersion, 1}})
                                     .Add(Made_t::FileCreator, {{testing::file_creator::SoftwareVersion, 250}})
                                     .Add(Made_t::DeviceSettings, {{testing::device_settings::UtcOffset, 0xFFFFFFFF}})
                                     .Add(Made_t::DeviceSettings, {{testing::device_settings::UtcOffset, 3600}})
                                     .Add(Made_t::DeviceInfo, {{testing::device_info::DeviceIndex, 1}})
                                     .Build()};
    // The builder's default, read back from the file header.
    EXPECT_EQ(parser.GetProfileVersion(), 100);
    EXPECT_EQ(parser.GetFileCreator()->Get(file_creator::SoftwareVersion), 250);
    EXPECT_EQ(parser.GetUtcOffset(), 3600U);
    EXPECT_TRUE(parser.GetDeviceInfo(1));
    EXPECT_FALSE(parser.GetDeviceInfo(0));
    EXPECT_FALSE(parser.GetFileId());
}

TEST(MessageParser, SportIsThatOfTheLastSessionStarted)
{
    using namespace testing::session;
    // The later session comes first in the file, so the start times and not the order of messages
    // must decide.
    const MessageParser_t parser{FileBuilder_t{}
                                     .Add(Made_t::Session, {{StartTime, Start + 100}, {Sport, Sport_t::Running}})
                                     .Add(Made_t::Session, {{StartTime, Start}, {Sport, Sport_t::Cycling}})
                                     .Build()};
    EXPECT_EQ(parser.GetSessionSport(0, At(-1)), ftx::Sport_t::Other);
    EXPECT_EQ(parser.GetSessionSport(0, At(99)), ftx::Sport_t::Biking);
    // A session counts from its very first second.
    EXPECT_EQ(parser.GetSessionSport(0, At(100)), ftx::Sport_t::Running);
    // Without a time the answer is the ride, which here is both the earliest session and the last
    // in the file.
    EXPECT_EQ(parser.GetSessionSport(0, {}), ftx::Sport_t::Biking);
    EXPECT_EQ(MessageParser_t{}.GetSessionSport(0, {}), ftx::Sport_t::Other);
}

TEST(MessageParser, SourcesStayInForceUntilOthersAreNamed)
{
    using namespace testing::data_source;
    using testing::device_info::DeviceIndex, testing::device_info::DeviceType;
    // The device infos follow the sources that refer to them, and device 9 is described nowhere.
    // It stands for a source whose type cannot be found.
    const MessageParser_t parser{
        FileBuilder_t{}
            .Add(Made_t::DataSource, {{Timestamp, Start}, {CadenceDevice, 1}, {SpeedDevice, 9}})
            .Add(Made_t::DataSource, {{Timestamp, Start + 10}, {CadenceDevice, 9}})
            .Add(Made_t::DataSource, {{Timestamp, Start + 20}, {DistanceDevice, 2}})
            .Add(Made_t::DeviceInfo, {{DeviceIndex, 1}, {DeviceType, DeviceType_t::BikeCadence}})
            .Add(Made_t::DeviceInfo, {{DeviceIndex, 2}, {DeviceType, DeviceType_t::StrideSpeedDistance}})
            .Build()};
    EXPECT_TRUE(parser.GetSourceDeviceTypes(At(-1)).empty());
    // Speed is missing because its device 9 is unknown. The message at Start + 10 names only that
    // device, so it does not end the force of the first, and cadence still comes from device 1.
    EXPECT_EQ(parser.GetSourceDeviceTypes(At(19)),
              (SourceDeviceTypes_t{{DataKind_t::Cadence, DeviceType_t::BikeCadence}}));
    // A message with a known device replaces the earlier sources as a whole: distance is in and
    // cadence is gone, though nothing took its place.
    EXPECT_EQ(parser.GetSourceDeviceTypes(At(20)),
              (SourceDeviceTypes_t{{DataKind_t::Distance, DeviceType_t::StrideSpeedDistance}}));
}

TEST(Capabilities, FirstWordCountsWhereverTheTypeIsAnnounced)
{
    // The limits are added before the types are announced, so the parser cannot count on finding
    // the announcement first.
    FileBuilder_t file;
    LimitMetZones(file, FileType_t::Sport, CountType_t::MaxPerFileType, 10);
    LimitMetZones(file, FileType_t::Sport, CountType_t::NumberPerFile, 5);
    LimitMetZones(file, FileType_t::Sport, CountType_t::NumberPerFile, 7);
    LimitMetZones(file, FileType_t::Course, CountType_t::NumberPerFile, 1);
    using namespace testing::field_capabilities;
    file.Add(Made_t::FieldCapabilities,
             {{FileType, FileType_t::Sport}, {MessageNumber, Made_t::HrZone}, {FieldNumber, 1}, {Count, 3}});
    // Flags 0x0C lack the bit for reading. The name has 16 letters and the builder adds a zero
    // byte, making 17.
    Announce(file, FileType_t::Sport, "SixteenLetters16", 0x0C);
    Announce(file, FileType_t::Sport, "Other");
    Announce(file, FileType_t::Activity, "Activities", 0x0A);

    const Capabilities_t capabilities = MessageParser_t{file.Build()}.GetCapabilities();
    // 10 is of another count type, 7 comes after 5, and 1 belongs to courses.
    EXPECT_EQ(capabilities.GetSportMetZoneCount(), 5);
    EXPECT_EQ(capabilities.GetDirectory(FileType_t::Sport), L"SixteenLetters16");
    EXPECT_EQ(capabilities.Find(FileType_t::Sport)->FindMessage(Number_t::HrZone)->GetFieldCount(1), 3);
    // The second announcement of the type would allow reading, but the first one stands.
    EXPECT_FALSE(capabilities.Find(FileType_t::Sport)->CanRead());
    EXPECT_TRUE(capabilities.Find(FileType_t::Activity)->CanRead());
    // A limit alone does not announce a type.
    EXPECT_FALSE(capabilities.Find(FileType_t::Course));
}

TEST(Capabilities, DirectoryIsGivenOnlyWhenItNamesAFolderWithinTheDevice)
{
    // Each directory gets a file of its own, since the first announcement of a type would hide the
    // later ones.
    const auto isGiven = [](const std::string& directory) {
        FileBuilder_t file;
        Announce(file, FileType_t::Workout, directory);
        return MessageParser_t{file.Build()}.GetCapabilities().GetDirectory(FileType_t::Workout).IsPresent();
    };
    // No text is no directory: the files of the type lie in the default folder.
    for (const char* directory : {"", "..", "../x", "a\\..\\..\\b", "/etc", "\\etc", "C:\\x"})
        EXPECT_FALSE(isGiven(directory)) << directory;
    // Two dots inside a name do not lead upwards, and a backslash parts folders as long as the
    // path is relative.
    for (const char* directory : {"a..b", "New\\Files"})
        EXPECT_TRUE(isGiven(directory)) << directory;
}

} // namespace
} // namespace fit
