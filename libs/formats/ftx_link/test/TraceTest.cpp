/*
 * The tests decode track blocks and send a course to a simulated unit, then look for the expected
 * lines in the debug log file that this work left behind. The environment registered below turns
 * logging on in the registry before the first test, and each test first asserts that the log is
 * enabled. ReadDebugLog gives the file without its clock times, so that the lines can be compared
 * as fixed text. The checks ask whether a line is present, not where it stands.
 */
#include "ftx_link/ActivityPackets.h"
#include "ftx_link/Channel.h"

#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Registry.h"
#include "ioa/UnitTime.h"
#include "iol/Exception.h"
#include "iol/Frame.h"
#include "ios/SerialLink.h"
#include "simunit/Unit.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace ftx {
namespace {

using simunit::Bytes_t;
using ::testing::HasSubstr;

/// The debug log is switched on or off once, when it is first used: here it is on before any test of the program runs.
class DebugLogOn_t : public testing::Environment {
public:
    void SetUp() override { win::Registry_t::Get().showDebug.Set(true); }
};

// Initialising this variable registers the environment before the tests are run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const debugLogOn = testing::AddGlobalTestEnvironment(new DebugLogOn_t);

/// The log's text without the times that it puts before what it is given. The 24-hour clock writes the hours before
/// ten with one digit, as "0:09:25".
std::string ReadDebugLog()
{
    const std::filesystem::path path = glo::ToUtf8(win::DebugServer_t::MakeFilePath({}));
    // A log that was never written reads as empty text, so the caller's check fails with a plain
    // mismatch.
    const std::string log = std::filesystem::exists(path) ? support::ReadFile(path) : std::string{};
    // Without the times, lines that follow each other can be matched as one piece of text:
    // "0:09:25: Bad Frame" becomes "Bad Frame".
    return std::regex_replace(log, std::regex{"[0-9]{1,2}:[0-9]{2}:[0-9]{2}: "}, "");
}

constexpr std::uint32_t Start = 1000000000;

TEST(DebugLog, FollowsEachPointOfATrackBlock)
{
    ASSERT_TRUE(win::DebugServer_t::Instance().IsEnabled());
    Bytes_t bytes;
    bytes.U32(2);
    // Each point takes 24 bytes, five fields of four and four single bytes, so with the leading
    // count the block has 4 + 2 * 24 = 52 bytes.
    for (std::uint32_t second : {0U, 1U})
        bytes.I32(0x7FFFFFFF).I32(0x7FFFFFFF).U32(Start + second).F32(1.0e25F).F32(1.0e25F).U8(0).U8(255).U8(0).U8(0);
    D1018Trackpoints_t block;
    block.Decode(iol::Frame_t{ReceivedTrackpointsId, bytes.bytes.data(), bytes.bytes.size()});
    ASSERT_EQ(block.GetPoints().size(), 2u);

    const std::string log = ReadDebugLog();
    EXPECT_THAT(log, HasSubstr("D1018 Trackpoint Accept Frame, total points 2"));
    // Points are numbered from 0, but the running total is logged after the point is read: point 1
    // ends with a total of 2.
    for (const char* line : {"D1018 Trackpoint start reading point 0", "D1018 Trackpoint, finished reading point 0",
                             "Total Points read: 1", "D1018 Trackpoint start reading point 1",
                             "D1018 Trackpoint, finished reading point 1", "Total Points read: 2"})
        EXPECT_THAT(log, HasSubstr(line));
}

TEST(DebugLog, SaysWhenABlockIsShorterThanItsCount)
{
    ASSERT_TRUE(win::DebugServer_t::Instance().IsEnabled());
    Bytes_t bytes;
    // The count promises seven points, which would need 4 + 7 * 24 = 172 bytes, but one point
    // follows, 28 bytes in all.
    bytes.U32(7).I32(0x7FFFFFFF).I32(0x7FFFFFFF).U32(Start).F32(1.0e25F).F32(1.0e25F).U8(0).U8(255).U8(0).U8(0);
    D1018Trackpoints_t block;
    EXPECT_THROW(block.Decode(iol::Frame_t{ReceivedTrackpointsId, bytes.bytes.data(), bytes.bytes.size()}),
                 iol::BadFrame_t);
    // The line break inside the text makes the two entries neighbours: the block is refused before
    // the reading of point 0 is logged.
    EXPECT_THAT(ReadDebugLog(), HasSubstr("D1018 Trackpoint Accept Frame, total points 7\nBad Frame"));
}

TEST(DebugLog, FollowsACourseSendThroughEverySubTransfer)
{
    ASSERT_TRUE(win::DebugServer_t::Instance().IsEnabled());
    const std::vector<simunit::Protocol_t> protocols{{'T', 1},    {'A', 10},   {'A', 1018}, {'D', 1006},
                                                     {'A', 1007}, {'D', 1007}, {'A', 302},  {'D', 311},
                                                     {'D', 1018}, {'A', 1008}, {'D', 1012}};
    simunit::Unit_t unit{simunit::Config_t{.protocols = protocols}};
    const std::string path = unit.ServeSerial();
    thr::AbortSignaledFunctor_t cancel;
    ios::SerialLink_t link{cancel, glo::FromUtf8(path)};
    Channel_t channel{link};

    CourseItem_t course;
    course.header = CoursePacket_t{0, L"Ridge", 0};
    course.laps[0] = fdb::CourseLapValues_t{.totalTime = glo::TimeSpan_t{60}, .distance = 200};
    // Twelve points are too many for one packet. At 24 bytes each, ten take 240 of the 255 bytes
    // and eleven would need 264, so the log shows blocks of 10 and 2. "Built" gives the index
    // where a block starts, "Send" the index after it.
    for (std::uint32_t at = 0; at < 12; ++at) {
        Trackpoint_t point;
        point.time = *ioa::FromUnitTime(Start + at);
        point.position = geo::Position_t::FromDegrees(47.0 + at * 0.0001, 8.0);
        course.track.push_back(point);
    }
    course.points.emplace(course.track.front().time,
                          CoursePoint_t{L"Top", 0, course.track.front().time, CoursePoint_t::PointType_t::Summit});
    channel.SendCourses({{0, course}}, nullptr);
    // The four batches are courses, laps, tracks and course points. The log is read only after the
    // last has arrived.
    ASSERT_TRUE(unit.WaitForReceived(4));

    const std::string log = ReadDebugLog();
    for (const char* line :
         {"Channel_t: Built D1018 Packet: Num Trackpoints 10 Max Packet Size 255 Next Index 0",
          "Channel_t: Send D1018 Packet: Next Index 10",
          "Channel_t: Built D1018 Packet: Num Trackpoints 2 Max Packet Size 255 Next Index 10",
          "Channel_t: Send D1018 Packet: Next Index 12", "Start Sending XferCmplt for CourseTrack Transfer",
          "Done Sending XferCmplt for CourseTrack Transfer", "Start Sending Course Points: 1",
          "Start Sending Course Point Packet", "Done Sending Course Point Packet",
          "Start Sending XferCmplt for CoursePoint Transfer", "Done Sending XferCmplt for CoursePoint Transfer"})
        EXPECT_THAT(log, HasSubstr(line));
}

} // namespace
} // namespace ftx
