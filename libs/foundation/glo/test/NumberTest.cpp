/*
 * Probes number conversions at the edges of their types, then the text forms of numbers under
 * several locales. Refused casts are compared by their whole message, which RefusalOf extracts, so
 * a wrong value or range in the wording fails too.
 */
#include "glo/Exception.h"
#include "glo/NumberText.h"
#include "glo/Numeric.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace glo {
namespace {

/// The message of the range failure that `cast` throws, or a note that it threw none.
std::wstring RefusalOf(const std::function<void()>& cast)
{
    try {
        cast();
    } catch (const OutOfRange_t& failure) {
        return failure.GetMessage();
    }
    // No expected message reads like this, so a cast that wrongly succeeds shows up as a mismatch.
    return L"(accepted)";
}

TEST(Numeric, CastsRefuseWhatDoesNotFitNamingTheValueAndTheRange)
{
    EXPECT_EQ(NumericCast<std::uint16_t>(65534.9), 65534);
    EXPECT_EQ(NumericCast<std::uint64_t>(UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(NarrowCast<std::int64_t>(INT64_MIN), INT64_MIN);
    // The value is checked before its fraction is cut: 65535.5 is refused although it would
    // truncate to 65535. 0x1p63 is one above the largest int64_t, which itself rounds to 0x1p63 as
    // a double, so a plain "not greater" test would let it pass. NaN fails every ordered
    // comparison and must not slip through one.
    const std::pair<std::function<void()>, std::wstring_view> cases[] = {
        {[] { NumericCast<std::uint16_t>(65535.5); }, L"Value 65535.5 is outside the range 0 to 65535"},
        {[] { NumericCast<std::int64_t>(0x1p63); }, L"Value 9.223372036854775808e+18 is outside the range "
                                                    L"-9223372036854775808 to 9223372036854775807"},
        {[] { NumericCast<int>(NAN); }, L"Value nan is outside the range -2147483648 to 2147483647"},
        {[] { NarrowCast<std::uint32_t>(-1); }, L"Value -1 is outside the range 0 to 4294967295"},
        {[] { NarrowCast<std::int8_t>(UINT64_MAX); }, L"Value 18446744073709551615 is outside the range -128 to 127"},
    };
    for (const auto& [cast, message] : cases)
        EXPECT_EQ(RefusalOf(cast), message);
}

TEST(Numeric, RoundsHalvesAwayFromZeroAndSaturates)
{
    // 0.49999999999999994 is the double just below one half; adding 0.5 and cutting would give 1,
    // as the sum rounds up to 1.0.
    const std::pair<double, int> cases[] = {{2.5, 3},          {-2.5, -3},         {0.49999999999999994, 0},
                                            {1e20, INT32_MAX}, {-1e20, INT32_MIN}, {NAN, 0}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(Round(value), rounded) << value;
    // With crossed limits the lower one, 10, wins.
    EXPECT_EQ(Clamp(5, 10, 1), 10);
    EXPECT_EQ(Clamp(5, {}, 1), 1);
}

TEST(NumberText, IgnoresTheLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        EXPECT_EQ(ToString(1234.1), "1234.1") << locale;
        // The digits are those a float needs; widened to double first, it would read
        // 0.10000000149011612.
        EXPECT_EQ(ToString(0.1f), "0.1") << locale;
        EXPECT_EQ(ToFixedWString(2.5, 2), L"2.50") << locale;
        EXPECT_EQ(ToGeneralString(1e-7), "1e-07") << locale;
        EXPECT_EQ(StringToNumber<double>(L" +1.5e2\n"), 150) << locale;
        EXPECT_EQ(StringToNumber<double>(L"1.5E2"), 150) << locale;
    }
}

TEST(NumberText, AcceptsOnlyAWholeFiniteNumberThatFits)
{
    for (const char* text : {"", " ", "1,5", "1 2", "+-1", "nan", "inf", "1e999", "0x10"})
        EXPECT_FALSE(ParseNumber<double>(text)) << text;
    // "1.0" is refused for an integer type because ".0" is left over after the 1.
    for (const char* text : {"256", "-1", "1.0"})
        EXPECT_THROW(StringToNumber<std::uint8_t>(text), BadNumberFormat_t) << text;
}

} // namespace
} // namespace glo
