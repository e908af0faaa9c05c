/*
 * Guards the colour numbers, names and drawing values against accidental change, and checks that
 * numbers outside the table are refused. The expected rows are written out separately from the
 * table, so a change to either one shows up as a mismatch.
 */
#include "zgb_color/Color.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <array>

namespace zgb {
namespace {

TEST(Color, StoredNumbersKeepTheirNamesAndTheColoursTheMapDraws)
{
    struct Row_t {
        const wchar_t* name;
        std::uint32_t color;
    };
    // The position of a row is the stored number, so row 13 must be Blue. A colour inserted in the
    // middle of the enum would shift those after it and fail here.
    constexpr std::array<Row_t, 18> Rows{{
        {L"Default", 0x606060},
        {L"Black", 0x000000},
        {L"Dark Red", 0x000060},
        {L"Dark Green", 0x006000},
        {L"Dark Yellow", 0x008080},
        {L"Dark Blue", 0x600000},
        {L"Dark Magenta", 0x600060},
        {L"Dark Cyan", 0x808000},
        {L"Light Gray", 0xC0C0C0},
        {L"Dark Gray", 0x606060},
        {L"Red", 0x0000FF},
        {L"Green", 0x00FF00},
        {L"Yellow", 0x00F0F0},
        {L"Blue", 0xFF4040},
        {L"Magenta", 0xFE01FE},
        {L"Cyan", 0xFFFF00},
        {L"White", 0xFFFFFF},
        {L"Transparent", 0x000000},
    }};
    // Catches a colour added to the table without a row here, which the loop would not visit.
    EXPECT_EQ(GetColorTable().size(), Rows.size());
    for (std::size_t number = 0; number < Rows.size(); ++number) {
        const ColorInfo_t& info = GetColorInfo(Color_t(number));
        EXPECT_EQ(info.name, Rows[number].name) << number;
        EXPECT_EQ(GetColorRef(Color_t(number)), Rows[number].color) << number;
    }
}

TEST(Color, ANumberThatIsNoColourIsOutOfRange)
{
    // 18 is one past Transparent, the last colour, and -1 lies just below the first.
    for (const Color_t outside : {Color_t{18}, Color_t{-1}}) {
        // Caught by hand rather than with EXPECT_THROW, so that the message can be checked as
        // well.
        try {
            GetColorRef(outside);
            ADD_FAILURE() << static_cast<int>(outside);
        } catch (const glo::OutOfRange_t& failure) {
            EXPECT_EQ(failure.GetMessage(), L"") << static_cast<int>(outside);
        }
    }
}

} // namespace
} // namespace zgb
