/*
 * Compares locale-dependent formatting, resource texts and settings names with literal results.
 * One fixed moment is formatted while scoped objects switch the locale or time zone until their
 * block ends. The resource test instead swaps a module whose texts stay in use between calls, so
 * it has to finish by going back to the built-in one.
 */
#include "glo/win/Locale.h"

#include "glo/NumberText.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/RegKey.h"
#include "glo/win/Resource.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "glo/win/testing/TestFolder.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

namespace win {
namespace {

// The hour is past noon and the other fields have one digit, so a result shows both the clock in
// use and the zero padding: 3/8 against 08.03, 5:04 PM against 17:04.
const glo::Time_t Afternoon{2009, 3, 8, 17, 4, 5};

TEST(Locale, AmericanFormats)
{
    const LocalizedTime_t time{Afternoon};
    EXPECT_EQ(time.FormatDateTime(), L"3/8/2009 5:04:05 PM");
    EXPECT_EQ(time.FormatTime(TimeFormatFlags::NoSeconds), L"5:04 PM");
    EXPECT_EQ(time.FormatTime(TimeFormatFlags::Force24Hours), L"17:04:05");
    // Days count from Monday as 0, so 6 is Sunday.
    EXPECT_EQ(GetFirstDayOfWeek(), 6);
    EXPECT_EQ(TimeFormat_t{}.picture, L"h:mm:ss tt");
    EXPECT_TRUE(TimeFormat_t{}.twelveHour);
}

TEST(Locale, GermanFormats)
{
    const support::ScopedLocale_t german{"de_DE"};
    EXPECT_EQ(LocalizedTime_t(Afternoon, UserDefaultLcid()).FormatDateTime(), L"08.03.2009 17:04:05");
    // A locale passed explicitly wins over the scoped German one.
    EXPECT_EQ(LocalizedTime_t(Afternoon, glo::DefaultLanguageId).FormatDate(), L"3/8/2009");
    EXPECT_EQ(GetLocaleInfo(UserDefaultLocale(), LocaleItem_t::LanguageAbbreviation), L"DEU");
    EXPECT_EQ(GetFirstDayOfWeek(), 0);
    EXPECT_EQ(TimeFormat_t{}.separator, L":");
    EXPECT_FALSE(TimeFormat_t{}.twelveHour);

    // Locals are destroyed in reverse order, so this switch ends before the German one beneath it.
    const support::ScopedLocale_t canadian{"fr_CA"};
    // The quoted h is literal text and HH is the hour, so 17:04:05 would read "17 h 04:05".
    EXPECT_EQ(TimeFormat_t{}.picture, L"HH' h 'mm:ss");
    EXPECT_FALSE(TimeFormat_t{}.twelveHour);
}

TEST(Locale, NumbersAnswerTheirItemOrRefuseIt)
{
    struct Case_t {
        glo::LocaleId_t locale;
        int firstDayOfWeek;
    } const cases[] = {{1033, 6}, {1031, 0}, {1055, 0}};
    for (const auto& [locale, firstDayOfWeek] : cases) {
        EXPECT_EQ(GetLocaleNumber(locale, LocaleItem_t::FirstDayOfWeek), firstDayOfWeek) << locale;
        EXPECT_EQ(GetLocaleInfo(locale, LocaleItem_t::FirstDayOfWeek), glo::ToWString(firstDayOfWeek)) << locale;
    }

    const support::ScopedLocale_t turkish{"tr_TR"};
    EXPECT_EQ(GetLocaleNumber(UserDefaultLocale(), LocaleItem_t::FirstDayOfWeek), 0);
    for (const LocaleItem_t text : {LocaleItem_t::DecimalSeparator, LocaleItem_t::LanguageAbbreviation}) {
        try {
            // These items hold text, so the call must throw. ADD_FAILURE runs when it returns
            // instead, and does not stop the loop from trying the next item.
            GetLocaleNumber(UserDefaultLocale(), text);
            ADD_FAILURE() << static_cast<int>(text);
        } catch (const Error_t& error) {
            EXPECT_EQ(error.GetCode(), EINVAL);
        }
    }
}

TEST(Locale, PicturesSpellFormatsOut)
{
    const LocalizedTime_t time{Afternoon};
    // The length of a run picks the form: dddd is the full name, ddd the short one, d the number.
    // Two quotes give one apostrophe, and letters inside quotes are copied, or the d and y of
    // "day" would be read as fields.
    EXPECT_EQ(time.FormatDate(L"dddd ddd d MMMM MMM MM ''yy 'day'"), L"Sunday Sun 8 March Mar 03 '09 day");
    EXPECT_EQ(time.FormatTime(L"hh-H-m-ss t"), L"05-17-4-05 P");
    // Hour 0 shows as 12 on the twelve-hour clock.
    EXPECT_EQ(LocalizedTime_t{glo::Time_t{0}}.FormatTime(L"h tt"), L"12 AM");
    EXPECT_THROW(GetFormattedDate(glo::UserLocale, {.month = 13}), Error_t);
}

TEST(LocalizedTime, NamesItsZoneOnlyAtAFixedOffset)
{
    const auto at = [](double hours) { return LocalizedTime_t{Afternoon, glo::TimeSpan_t{hours * 3600}}; };
    // 12.75 hours are 45,900 seconds, so 17:04:05 becomes 5:49:05 on the next day and the date has
    // to move too.
    EXPECT_EQ(at(12.75).GetDateTimeWithZone(), L"3/9/2009 5:49:05 AM (UTC+12.75)");
    EXPECT_EQ(at(-6).GetZoneText(), L"(UTC-6)");
    EXPECT_EQ(at(0).GetZoneText(), L"(UTC)");

    const support::ScopedTimeZone_t zone{"Europe/Berlin"};
    // Berlin is one hour ahead in early March, before summer time. The zone text is empty here,
    // but the space before it stays.
    EXPECT_EQ(LocalizedTime_t::ForUser(Afternoon).GetTimeWithZone(), L"6:04:05 PM ");
}

TEST(Resources, ALanguageFileOfOurVersionOverridesTextsByNumber)
{
    const testing::TestFolder_t folder;
    const std::string version = glo::ToUtf8(VersionInfo_t::Get().GetFileVersion().ToString());
    // The leading line break ends the FileVersion line put in front. Entry 10113 is commented out,
    // and 10112 holds an escaped line feed, an escaped backslash and a trailing space that must
    // survive.
    const std::string texts = "\r\nLanguage=1049\r\n# 10113=x\n10112=Пн\\n\\\\ \r\n";
    EXPECT_FALSE(SetResourceModule(folder.Write("old", "FileVersion=0.0.0.1" + texts)));
    VersionInfo_t::FileVersion_t nextRevision = VersionInfo_t::Get().GetFileVersion();
    // A difference in the revision alone is enough to refuse a file.
    ++nextRevision.revision;
    EXPECT_FALSE(
        SetResourceModule(folder.Write("next", "FileVersion=" + glo::ToUtf8(nextRevision.ToString()) + texts)));
    EXPECT_FALSE(SetResourceModule(folder.Write("bare", texts)));
    EXPECT_FALSE(SetResourceModule(folder.Path("missing")));
    EXPECT_EQ(GetResourceLanguageCode(), L"EN");

    // The byte order mark must be skipped, or the first key would not read as FileVersion.
    EXPECT_TRUE(SetResourceModule(folder.Write("russian", "\uFEFFFileVersion=" + version + texts)));
    EXPECT_EQ(GetWeekdayNames()[0], L"Пн\n\\ ");
    // Texts the file does not give fall back one by one to the built-in ones.
    EXPECT_EQ(GetWeekdayNames()[1], L"Tuesday");
    EXPECT_EQ(GetResourceLanguageCode(), L"RU");
    EXPECT_EQ(GetResourceAnsiCodePage(), 1251u);
    EXPECT_EQ(GetResourceCodePage(), 1251u);

    // A file of our version in a language that is none of ours is refused as well, and the texts in use stay.
    for (const char* language : {"2057", "0"}) {
        // The version matches here, so the language is what gets the file refused.
        EXPECT_FALSE(SetResourceModule(
            folder.Write(language, "FileVersion=" + version + "\nLanguage=" + language + "\n10112=Mon\n")))
            << language;
        EXPECT_EQ(GetResourceLanguageCode(), L"RU");
        EXPECT_EQ(GetWeekdayNames()[0], L"Пн\n\\ ");
    }

    EXPECT_TRUE(SetResourceModule());
    EXPECT_EQ(GetWeekdayNames()[0], L"Monday");
}

TEST(Locale, SettingsNamesAreOneInAnyCaseInEveryLocale)
{
    const testing::TestFolder_t folder;
    // Set before the first key is opened, so that the settings land in the test folder.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", folder.Native()};
    // The folder outlives the loop, so later passes also find the value that was written under an
    // earlier locale.
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        const RegKey_t key{ApplicationSettingsKey(), L"Display\\Lines", RegKey_t::Access_t::Create};
        key.WriteString(L"MapDetailLimit", L"i");
        EXPECT_EQ(key.ReadString(L"MAPDETAILLIMIT"), L"i") << locale;
        EXPECT_EQ(key.ReadString(L"mapdetaillimit"), L"i") << locale;
        EXPECT_TRUE(RegKey_t(ApplicationSettingsKey(), L"DISPLAY\\LINES").HasValue(L"MapDetailLimit")) << locale;
        // Writing under another spelling replaces the value but keeps the name as first stored.
        key.WriteString(L"MAPDETAILLIMIT", L"I");
        EXPECT_EQ(key.GetValueNames(), std::vector<std::wstring>{L"MapDetailLimit"}) << locale;
    }
}

TEST(Resources, AMissingFileIsAnError)
{
    EXPECT_THROW(LoadCustomResource({"XSD", 1, "win/Missing.xsd"}), Error_t);
}

} // namespace
} // namespace win
