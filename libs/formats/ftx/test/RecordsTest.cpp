/*
 * Checks the small records of the format against exact bytes and edge values: course points,
 * limits, cadence, activity goals and text fields. Most tests decode or read prepared bytes and
 * compare the result; some also encode and compare the bytes. Refused input has to throw, and a
 * refused limits frame must also leave the earlier values alone.
 */
#include "ftx/ActivityGoal.h"
#include "ftx/Cadence.h"
#include "ftx/CoursePoint.h"
#include "ftx/Limits.h"
#include "ftx/String.h"
#include "glo/Exception.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "iol/Exception.h"

#include <gtest/gtest.h>

namespace ftx {
namespace {

using Bytes_t = iol::Frame_t::Data_t;
using PointType_t = CoursePoint_t::PointType_t;

// Twelve bytes of name, the index at 12, the time at 16, the type at 20 and three closing zeros.
const Bytes_t SprintBytes{'T',  'o',  'w', 'n', ' ', 'l', 'i', 'm', 'i', 't', 0, 0,
                          0x70, 0x11, 0,   0,   2,   1,   0,   0,   15,  0,   0, 0};

TEST(CoursePoint, MatchesTheUnitsLayout)
{
    // 4 minutes 18 seconds are 258, or 0x0102, stored as the bytes 2 and 1.
    const glo::Time_t time(1989, 12, 31, 0, 4, 18);
    // The name is cut to ten characters and the index to 16 bits: 70000 - 65536 = 4464, or 0x1170.
    EXPECT_EQ(CoursePoint_t(L"Town limits sign", 70'000, time, PointType_t::Sprint).Encode().GetData(), SprintBytes);

    CoursePoint_t point;
    // 21 bytes end right after the type, so the three closing zeros are not required.
    point.Decode(iol::Frame_t{1063, SprintBytes.data(), 21});
    EXPECT_EQ(point.GetName(), L"Town limit");
    EXPECT_EQ(point.GetCourseIndex(), 4464);
    EXPECT_EQ(point.GetTime(), time);
    EXPECT_EQ(point.GetPointType(), PointType_t::Sprint);
}

TEST(CoursePoint, NeedsATimeAndAKnownType)
{
    Bytes_t noTime = SprintBytes;
    noTime[16] = noTime[17] = 0;
    Bytes_t unknownType = SprintBytes;
    // One above Sprint, which is 15.
    unknownType[20] = 16;
    const Bytes_t cut(SprintBytes.begin(), SprintBytes.begin() + 20);
    for (const Bytes_t& bytes : {noTime, unknownType, cut})
        EXPECT_THROW(CoursePoint_t{}.Decode(iol::Frame_t{1063, bytes}), iol::BadFrame_t);
}

TEST(Limits, TravelInOrderAndSurviveAShortFrame)
{
    // The last value is 3 + 1 * 256 = 259.
    const Bytes_t bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 1, 0, 0};
    WorkoutLimits_t workouts;
    workouts.Decode(iol::Frame_t{994, bytes});
    EXPECT_EQ(workouts, WorkoutLimits_t(1, 2, 259));
    EXPECT_EQ(workouts.Encode().GetData(), bytes);

    // Four values need 16 bytes and the frame has 12, so decoding fails after three could have
    // been read.
    CourseLimits_t courses{5, 6, 7, 8};
    EXPECT_THROW(courses.Decode(iol::Frame_t{1066, bytes}), iol::BadFrame_t);
    EXPECT_EQ(courses, CourseLimits_t(5, 6, 7, 8));
}

TEST(Cadence, IsStoredAsAnOptionalByte)
{
    const auto store = [](Cadence_t cadence, std::uint16_t headerVersion) {
        doc::FileHeader_t header;
        header.headerVersion = headerVersion;
        bin::stringstream stream;
        doc::VersionedOstream_t output{stream, header};
        cadence.WriteOptional(output);

        doc::VersionedIstream_t input{stream, header};
        // Starts with a value, so reading an absent cadence has to clear it.
        Cadence_t read{1};
        read.ReadOptional(input);
        EXPECT_EQ(read, cadence);
        EXPECT_EQ(stream.Available(), 0U);
        return stream.GetBytes();
    };
    EXPECT_EQ(store(Cadence_t{90}, 102), (Bytes_t{1, 90}));
    EXPECT_EQ(store(Cadence_t{}, 102), Bytes_t{0});
    // With header version 101 a value byte follows even when the flag says there is none; with 102
    // the flag stands alone.
    EXPECT_EQ(store(Cadence_t{}, 101), (Bytes_t{0, 0}));
    EXPECT_THROW(Cadence_t{}.GetValue(), glo::Assert_t);
}

TEST(ActivityGoal, CustomRecurrenceFallsBackToAWeek)
{
    using enum ActivityGoal_t::RecurrenceCode_t;
    const auto days = [](ActivityGoal_t::RecurrenceCode_t recurrence, glo::Optional_t<std::uint16_t> given) {
        // Shows an absent number of days as 0.
        return ActivityGoal_t({}, {}, recurrence, given, {}, {}, {}, 0, 0).recurrenceDays.GetOr(0);
    };
    EXPECT_EQ(days(Custom, {}), 7);
    EXPECT_EQ(days(Custom, 0), 7);
    // The accepted range ends at 365, so 366 falls back to 7 just as 0 does.
    EXPECT_EQ(days(Custom, 366), 7);
    EXPECT_EQ(days(Custom, 365), 365);
    EXPECT_EQ(days(Monthly, {}), 0);
}

TEST(String, AFieldWithoutTextKeepsTheTextHeld)
{
    const auto read = [](std::string field) {
        bin::stringstream stream{Bytes_t(field.begin(), field.end())};
        String_t text{4, L"Held"};
        text.Read(stream);
        return text.GetText();
    };
    // The explicit length keeps the zeros, which a plain literal would end at.
    EXPECT_EQ(read(std::string{"Ab\0\0\0", 5}), L"Ab");
    EXPECT_EQ(read(std::string(5, '\0')), L"Held") << "empty";
    EXPECT_EQ(read("Abcde"), L"Held") << "no zero byte";
}

} // namespace
} // namespace ftx
