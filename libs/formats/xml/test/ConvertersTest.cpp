/*
 * Pins how the converters of the built-in schema types read text and what they write back. Checks
 * on numbers, times and hex go through one helper that hands a text to FromString and the value to
 * ToString, so an expected text shows the effect of both. Scoped locales and a scoped time zone
 * show how far the surroundings may change a result. The last tests turn to types with facets,
 * where building a value that breaks one raises.
 */
#include "xml/Converters.h"

#include "glo/Encoding.h"
#include "support/Environment.h"
#include "xml/Exception.h"
#include "xml/SchemaBuiltIn.h"

#include <gmock/gmock.h>

#include <clocale>
#include <numeric>
#include <string>

namespace xml {
namespace {

// The converter cannot be deduced from the list, so the caller names it. Several cases share one
// assertion, hence the text that was read is printed on failure.
template <class Converter>
void ExpectRewritten(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> cases)
{
    for (const auto& [read, written] : cases)
        EXPECT_EQ(Converter::ToString(Converter::FromString(read)), written) << read;
}

TEST(Converters, NumbersIgnoreACommaLocale)
{
    for (const char* locale : support::OtherLocales) {
        SCOPED_TRACE(locale);
        const support::ScopedLocale_t local{locale};
        // Seven decimals are written, so 1e-8 comes out as zero, and 1e999 is beyond a double and
        // becomes INF. Empty text reads as zero instead of raising.
        ExpectRewritten<decimalConverter_t>({{L"12.5", L"12.5000000"},
                                             {L" +1.25E2", L"125.0000000"},
                                             {L"1e-8", L"0.0000000"},
                                             {L"-INF", L"-INF"},
                                             {L"-inf", L"-INF"},
                                             {L"NaN", L"NaN"},
                                             {L"1e999", L"INF"},
                                             {L"", L"0.0000000"}});
        ExpectRewritten<floatConverter_t>({{L"42.5", L"42.5000000"}});
        ExpectRewritten<booleanConverter_t>({{L"1", L"true"}, {L"true", L"true"}, {L"TRUE", L"false"}});
    }
}

TEST(Converters, SmallIntegersAreNumbersNotCharacters)
{
    ExpectRewritten<byteConverter_t>({{L"-1", L"-1"}});
    // A number too large for the byte wraps: 300 - 256 = 44. Reading stops at the decimal point,
    // so 56.789 is cut to 56, not rounded to 57.
    ExpectRewritten<unsignedByteConverter_t>({{L"255", L"255"}, {L"300", L"44"}, {L"+56.789", L"56"}});
    // Here twenty nines end as the largest 32-bit value.
    ExpectRewritten<unsignedIntConverter_t>({{L"4294967295", L"4294967295"}, {L"99999999999999999999", L"4294967295"}});
    // Any white space that a stream skips may come first, vertical tabs and form feeds too.
    ExpectRewritten<integerConverter_t>({{L"\v\f-7", L"-7"}});
    ExpectRewritten<decimalConverter_t>({{L"\f2.5", L"2.5000000"}});
    // Letter case counts, so TRUE is not true. Neither it nor empty text raises; both read as
    // false.
    ExpectRewritten<booleanConverter_t>({{L"1", L"true"}, {L"true", L"true"}, {L"TRUE", L"false"}, {L"", L"false"}});
}

TEST(Converters, TimesAreWrittenInUtcAndDatesWithoutAZone)
{
    // A time without a zone is local. Berlin's standard offset of one hour applies even in July,
    // so 11:20:30 becomes 10:20:30Z, not 09:20:30Z. Fractions are dropped: 30.9 seconds stay 30.
    const support::ScopedTimeZone_t berlin{"Europe/Berlin"};
    ExpectRewritten<dateTimeConverter_t>({{L"2009-03-07T12:20:30+02:00", L"2009-03-07T10:20:30Z"},
                                          {L"2009-03-07T06:50:30.9-03:30", L"2009-03-07T10:20:30Z"},
                                          {L"2009-03-07T10:20:30.5Z", L"2009-03-07T10:20:30Z"},
                                          {L"2009-07-07T11:20:30", L"2009-07-07T10:20:30Z"},
                                          // Each field is read as a number is: blanks before it are skipped and
                                          // reading stops at what cannot continue it. The zone is found after it.
                                          {L"2009-03-07T10:20:30 Z", L"2009-03-07T10:20:30Z"},
                                          {L"2009-03-07T10:20:30,5+02:00", L"2009-03-07T08:20:30Z"},
                                          {L" 2009 -03-07T 10: 20:30Z", L"2009-03-07T10:20:30Z"}});
    // The zone of a date is dropped without shifting the day, and years before 1970 are accepted,
    // unlike in a dateTime.
    ExpectRewritten<dateConverter_t>(
        {{L"2009-03-07+02:00", L"2009-03-07"}, {L"1948-03-07Z", L"1948-03-07"}, {L"2009 - 03 - 07 Z", L"2009-03-07"}});
}

TEST(Converters, AnUnusableTimeIsAParseErrorThatNamesIt)
{
    // The first text is one second before 1970 and the next two lie past the upper end; the fourth
    // is a date without a time.
    for (const std::string text :
         {"1969-12-31T23:59:59Z", "2040-01-01T00:00:00Z", "67545-01-01T00:00:00Z", "2009-03-07", "soon"}) {
        EXPECT_THAT([&] { dateTimeConverter_t::FromString(glo::FromUtf8(text)); },
                    ::testing::ThrowsMessage<ParseException_t>(::testing::HasSubstr(text)));
    }
    EXPECT_THROW(dateConverter_t::FromString(L"2009-March-07"), ParseException_t);
}

TEST(Converters, Base64BreaksAfter76Characters)
{
    // 57 bytes fill one line, 57 / 3 * 4 = 76 characters. The 58th is 198 + 57 = 255, which alone
    // encodes as /w== on the next line.
    glo::Bytes_t bytes(58);
    std::iota(bytes.begin(), bytes.end(), 198);
    const std::wstring text = base64BinaryConverter_t::ToString(bytes);
    EXPECT_EQ(text.substr(76), L"\r\n/w==");
    EXPECT_EQ(base64BinaryConverter_t::FromString(text), bytes);

    // With exactly 57 bytes the break is still written after the full line, hence 76 + 2 = 78
    // characters.
    bytes.pop_back();
    EXPECT_EQ(base64BinaryConverter_t::ToString(bytes), text.substr(0, 78));
}

TEST(Converters, BinaryTextsReadLeniently)
{
    EXPECT_EQ(glo::AsText(base64BinaryConverter_t::FromString(L"TW\nFu TWE= ")), "ManMa");
    // Blanks of every kind are white space, the no-break ones too.
    EXPECT_EQ(glo::AsText(base64BinaryConverter_t::FromString(L"TW\u00A0Fu\u202FTWE=\u3000")), "ManMa");
    {
        // The character alone tells it, whatever the locale: the C locale knows no space beyond ASCII.
        struct CLocale_t {
            // The name is copied because a later setlocale may overwrite the string it returned.
            // As a member initializer this runs before the constructor switches the locale.
            std::string before = std::setlocale(LC_ALL, nullptr);
            CLocale_t() { std::setlocale(LC_ALL, "C"); }
            ~CLocale_t() { std::setlocale(LC_ALL, before.c_str()); }
        } c;
        EXPECT_EQ(glo::AsText(base64BinaryConverter_t::FromString(L"TW\u3000Fu\u2003TW\u2028E=\u00A0")), "ManMa");
    }
    EXPECT_THROW(base64BinaryConverter_t::FromString(L"TWF"), Exception_t);
    EXPECT_THROW(base64BinaryConverter_t::FromString(L"TW*u"), Exception_t);
    // Text that is accepted gives an empty message, in which no search succeeds, so the checks
    // below fail then too.
    const auto refusal = [](std::wstring_view text) {
        try {
            base64BinaryConverter_t::FromString(text);
        } catch (const Exception_t& failure) {
            return failure.GetMessage();
        }
        return std::wstring{};
    };
    EXPECT_NE(refusal(L"TWF").find(L"of 3 characters, expected a multiple of 4"), std::wstring::npos);
    EXPECT_NE(refusal(L"TW*u").find(L"U+002A"), std::wstring::npos);
    // The foreign character is the first fault of a text that is also cut short.
    EXPECT_NE(refusal(L"TW*uT").find(L"U+002A"), std::wstring::npos);
    // The text is taken two characters at a time, each pair read as a signed hex number: zz gives
    // 00, 1g stops after the 1, a last single 7 gives 07, and -1 wraps to ff.
    ExpectRewritten<hexBinaryConverter_t>(
        {{L"00AB", L"00ab"}, {L"zz1f7", L"001f07"}, {L"1g2 ", L"0102"}, {L" 1", L"01"}, {L"+1-1", L"01ff"}});
}

TEST(SchemaBuiltIn, LengthIsCountedAsTheValidatorCountsIt)
{
    using Short_t = Text_t<Length_t<1, 3>>;
    // A character beyond U+FFFF counts as two UTF-16 units, so the length is 2 + 2 = 4. Cutting to
    // 3 drops that character whole instead of splitting it.
    EXPECT_THROW(Short_t{L"ab\U0001F3C3"}, glo::OutOfRange_t);
    EXPECT_EQ(Short_t{CutToLength(L"ab\U0001F3C3", 3)}.Get(), L"ab");
}

TEST(SchemaBuiltIn, AValueThatBreaksAFacetSaysSo)
{
    // The whole message is compared, so it is the same for a range, a list and a length, and does
    // not repeat the refused value.
    const auto breaks = ::testing::ThrowsMessage<glo::OutOfRange_t>(
        ::testing::StrEq("A value breaks a range, length, pattern or list of its type"));
    using Zone_t = Range_t<integerConverter_t, 1, 5>;
    using Intensity_t = TokenOf_t<L"Active", L"Resting">;
    using Short_t = Text_t<Length_t<1, 3>>;
    EXPECT_THAT([] { Zone_t{7}; }, breaks);
    EXPECT_THAT([] { Intensity_t{L"Asleep"}; }, breaks);
    EXPECT_THAT([] { Short_t{std::wstring(100, L'x')}; }, breaks);
}

} // namespace
} // namespace xml
