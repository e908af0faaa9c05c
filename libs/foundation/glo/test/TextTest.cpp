/*
 * Checks the conversions between wide text, code pages, UTF-8 and UTF-16, then comparison, case,
 * trimming, placeholders and UUIDs. Lenient conversions put a mark where a character cannot be
 * carried over, while ToWideStrict throws on the malformed UTF-8 given here. Locale and code page
 * are passed as arguments where a test needs other than the default.
 */
#include "glo/Text.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/Utf16Order.h"
#include "glo/Uuid.h"
#include "glo/win/Error.h"
#include "glo/win/ResourceString.h"
#include "support/Environment.h"

#include <gmock/gmock.h>

#include <cstring>

namespace glo {
namespace {

using namespace std::literals;

constexpr CodePage_t Cyrillic = 1251;
constexpr CodePage_t ShiftJis = 932;
constexpr LocaleId_t Turkish = 1055;
constexpr LocaleId_t Swedish = 1053;

TEST(Encoding, ConvertsBothWays)
{
    // In the default page the byte 0x81 stands for U+0081 and survives both ways, even through the
    // strict conversion. The Shift-JIS row needs two bytes for one character.
    const std::tuple<CodePage_t, std::wstring, std::string> cases[] = {
        {DefaultCodePage, L"é€\x81Ÿ", "\xE9\x80\x81\x9F"},
        {Cyrillic, L"Жa", "\xC6\x61"},
        {ShiftJis, L"走", "\x91\x96"},
        {28592, L"ł", "\xB3"},
        {Utf8CodePage, L"aé€🚴", "aé€🚴"},
        {Cyrillic, std::wstring(1000, L'Ж'), std::string(1000, '\xC6')},
    };
    for (const auto& [codePage, wide, narrow] : cases) {
        EXPECT_EQ(ToNarrow(wide, codePage), narrow) << codePage;
        EXPECT_EQ(ToWideStrict(narrow, codePage), wide) << codePage;
    }
    EXPECT_EQ(ToUtf16(L"a🚴"), u"a🚴");
    EXPECT_EQ(FromUtf16(u"a🚴"), L"a🚴");
}

TEST(Encoding, AMissingCharacterIsAQuestionMarkAndNotALookAlike)
{
    for (const CodePage_t codePage : {DefaultCodePage, AsciiCodePage, Cyrillic})
        EXPECT_EQ(ToNarrow(L"aőb", codePage), "a?b");
    // An unknown code page is an error even for a plain letter, not a reason to write question
    // marks.
    EXPECT_THAT([] { ToNarrow(L"a", 99999); },
                ::testing::ThrowsMessage<win::Error_t>(::testing::HasSubstr("Code pages: from WCHAR_T to CP99999")));
}

TEST(Encoding, InvalidSequencesAreReplacedOrRefused)
{
    // In turn: a continuation byte alone, an overlong slash, a sequence cut short, an encoded
    // surrogate and a value above U+10FFFF. Each bad byte gets its own mark, so "\xE2\x82" gives
    // two, and the "a" behind it must survive.
    for (const char* text : {"\x80", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_EQ(FromUtf8(text + "a"s), std::wstring(std::strlen(text), L'\uFFFD') + L"a");
        EXPECT_THROW(ToWideStrict(text, Utf8CodePage), win::Error_t);
    }
    // U+FFFD may be genuine input, so strictness has to judge the bytes and not look for marks in
    // the result.
    EXPECT_EQ(ToWideStrict("\uFFFD", Utf8CodePage), L"\uFFFD");
    EXPECT_EQ(ToWide("a\x91", ShiftJis), L"a\uFFFD");
    EXPECT_EQ(FromUtf16(u"\xD83Dx\xD83D"), L"\uFFFDx\uFFFD");
    EXPECT_EQ(FromUtf16(u"a long name of a folder, \xDE00 alone"), L"a long name of a folder, \uFFFD alone");
    // The first pair is valid and gives the highest code point; the second is in the wrong order
    // and counts as two lone surrogates.
    EXPECT_EQ(FromUtf16(u"a long name of a folder, \xDBFF\xDFFF, \xDC00\xD800"),
              L"a long name of a folder, \U0010FFFF, \uFFFD\uFFFD");
    EXPECT_EQ(FromUtf16(u"Run 12-31/2026 6:20:17 PM, Zürich"), L"Run 12-31/2026 6:20:17 PM, Zürich");
}

TEST(Encoding, OrdersTextByItsUtf16CodeUnits)
{
    // A character beyond U+FFFF against those from U+E000 up, around them and at the ends of the range, and prefixes.
    const std::wstring texts[] = {L"",        L"a",       L"ab",         L"a\U0001F6B4", L"a\uFF21", L"a\uE000",
                                  L"a\uD7FF", L"a\uFFFF", L"\U00010000", L"\U0010FFFF",  L"\uFFFF",  L"b"};
    for (const std::wstring& a : texts) {
        for (const std::wstring& b : texts)
            EXPECT_EQ(Utf16Less(a, b), ToUtf16(a) < ToUtf16(b)) << ToUtf8(a) << " against " << ToUtf8(b);
    }
    // In UTF-16 the left character starts with 0xD83D, which is below 0xFF21, although its code
    // point is the larger one.
    EXPECT_TRUE(Utf16Less(L"\U0001F6B4", L"\uFF21"));
    EXPECT_FALSE(Utf16Less(L"\uFF21", L"\U0001F6B4"));
}

TEST(NoCase, FollowsTheCollationOfTheLocale)
{
    EXPECT_TRUE(NoCaseEqual(L"ÉTÉ", L"été"));
    EXPECT_FALSE(NoCaseEqual(L"ete", L"été"));
    EXPECT_TRUE(NoCaseLess(L"apple", L"Banana"));
    EXPECT_TRUE(NoCaseLess(L"ära", L"Zon"));
    // Swedish sorts ä after z, so the answer turns round with the locale.
    EXPECT_FALSE(NoCaseLess(L"ära", L"Zon", Swedish));
    EXPECT_TRUE(NoCasePrefixEqual(L"run", L"RUNNING") && NoCasePrefixEqual(L"RUNNING", L"run"));
    EXPECT_TRUE(NoCasePrefixEqual(L"", L"run"));
    EXPECT_FALSE(NoCasePrefixEqual(L"ride", L"running"));
}

TEST(Char, CaseFollowsTheLanguageAndKeepsTheLength)
{
    EXPECT_EQ(ToUpper(L"straße é"), L"STRAßE É");
    EXPECT_EQ(ToUpper(L"i", Turkish), L"İ");
    EXPECT_EQ(ToLower(L"Iİ", Turkish), L"ıi");
    // The capital of the micro sign 0xB5 is a Greek letter that the default page lacks, so the
    // byte stays.
    EXPECT_EQ(ToUpper("\xE9\xB5"), "\xC9\xB5");
    EXPECT_TRUE(EqualsIgnoringCase(L"É.FIT", L"é.fit"));
}

TEST(Char, Classifies)
{
    EXPECT_TRUE(IsWordBreak(L'-') && IsWordBreak(' '));
    EXPECT_FALSE(IsWordBreak(L'\'') || IsWordBreak(L'é') || IsWordBreak('7'));
    EXPECT_TRUE(IsPrintable(' ') && IsPrintable('\xE9'));
    EXPECT_FALSE(IsPrintable('\x01') || IsPrintable(L'\n'));
}

TEST(Text, TrimsAndFilters)
{
    EXPECT_EQ(Trim(L" \ta b\r\n"), L"a b");
    EXPECT_EQ(Trim(L" \t\r\n"), L"");
    // Starts at index 1 and stops after 3 kept characters, not 3 scanned ones, which would give
    // only "ab". The no-break space is removed as well.
    EXPECT_EQ(RemoveSpaces(L"xa b\u00A0c d", 1, 3), L"abc");
    EXPECT_THAT(Split("a,,b,", ','), ::testing::ElementsAre("a", "", "b", ""));
    // Inserted text is not searched again; otherwise replacing "a" by "aa" would never end.
    EXPECT_EQ(ReplaceAll("aba", "a", "aa"), "aabaa");
}

TEST(Placeholders, ComeInAnyOrderAndAreNotExpandedTwice)
{
    const win::ResourceString_t text{{1, L"%2$@, %1$@, %2$@ 5%"}};
    // The first argument looks like a placeholder itself. Filling in the placeholders one after
    // another would turn it into "b".
    EXPECT_EQ(text.Format({L"%2$@", L"b"}), L"b, %2$@, b 5%");
}

TEST(Placeholders, MustFitTheirArguments)
{
    // One argument is given, so a text fails when it has no valid place for it, numbers from 0, or
    // asks for a second.
    for (const wchar_t* text : {L"none", L"$@", L"%0$@", L"%x$@", L"x1$@", L"%1$@ %2$@"})
        EXPECT_THROW((win::ResourceString_t{{1, text}}.Format(L"a")), Assert_t);
}

TEST(Uuid, IsRandomAndOfVersion4)
{
    // The 4 is the version digit. The last 17 characters are two groups and their hyphen: 4 + 1 +
    // 12.
    EXPECT_THAT(NewUuidText(), ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f-]{17}"));
    EXPECT_NE(NewUuidText(), NewUuidText());
}

} // namespace
} // namespace glo
