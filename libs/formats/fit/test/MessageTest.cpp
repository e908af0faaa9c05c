/*
 * Tests the message store, where each field has its place in a block of bytes and an absent field
 * holds the invalid value of its type. Values and texts are set and read back through typed
 * fields. The last test covers turning raw FIT seconds into a time, with the device's offset added
 * where it applies.
 */
#include "fit/Message.h"

#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace fit {
namespace {

TEST(Message, StartsWithEveryFieldInvalid)
{
    // Signed fields are invalid at their largest value, stored low byte first, so they end in
    // 0x7F.
    const std::vector<std::uint8_t> expected{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F};
    const Message_t record{MessageNumber_t::Record};
    EXPECT_EQ(std::vector<std::uint8_t>(record.data.begin(), record.data.end()), expected);
    EXPECT_FALSE(Message_t{MessageNumber_t::FileId}.Get(file_id::SerialNumber));
    EXPECT_EQ(Message_t{MessageNumber_t::FileId}.GetRaw(file_id::Product), 0xFFFF);
}

TEST(Message, NegativeValuesAreNotMistakenForInvalidOnes)
{
    // As -1 has all bits set, it would look invalid if compared as unsigned.
    Message_t message{MessageNumber_t::Record};
    message.Set(record::PositionLong, -1).Set(record::Temperature, -1);
    EXPECT_EQ(message.Get(record::PositionLong), -1);
    EXPECT_EQ(message.Get(record::Temperature), -1);
    EXPECT_FALSE(message.SetOptional(record::PositionLong, {}).Get(record::PositionLong));
}

TEST(Message, RefusesTheFieldsOfAnotherMessage)
{
    // Both messages have a total distance, so the field must know its own message.
    EXPECT_THROW(Message_t{MessageNumber_t::Lap}.Get(session::TotalDistance), glo::Assert_t);
}

TEST(Message, TextIsCutBetweenCharacters)
{
    // The name has 16 bytes: 16 letters without a terminator, 15 with one. An é takes two bytes,
    // so seven of them fill 14 and the next would be cut in half.
    Message_t message{MessageNumber_t::Workout};
    EXPECT_EQ(message.SetText(workout::Name, L"abcdefghijklmnopq", Terminator_t::Optional).GetText(workout::Name),
              L"abcdefghijklmnop");
    EXPECT_EQ(message.SetText(workout::Name, L"abcdefghijklmnopq").GetText(workout::Name), L"abcdefghijklmno");
    EXPECT_EQ(message.SetText(workout::Name, L"éééééééé").GetText(workout::Name), L"ééééééé");
}

TEST(Message, TextThatIsNotUtf8IsReadAsAnsi)
{
    Message_t message{MessageNumber_t::Course};
    // In UTF-8 this byte must be followed by two more of its character, which are lacking here.
    message.data[0] = 0xE9;
    EXPECT_EQ(message.GetText(course::Name), L"é");
}

TEST(Time, OnlySmallValuesAreMovedByTheOffset)
{
    EXPECT_EQ(ToTime(0x10000000, 99), glo::Time_t(1998, 7, 3, 21, 24, 16));
    EXPECT_EQ(ToTime(0, 5), glo::Time_t(1989, 12, 31, 0, 0, 5));
    // The sum wraps round at 32 bits: 7 - 2 = 5.
    EXPECT_EQ(ToTime(7, 0xFFFFFFFE), glo::Time_t(1989, 12, 31, 0, 0, 5));
    EXPECT_FALSE(ToTime(0, 0));
    EXPECT_FALSE(ToTime(0xFFFFFFFF, 5));
}

} // namespace
} // namespace fit
