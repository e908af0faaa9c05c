#pragma once

#include "glo/LocaleId.h"
#include "glo/win/SystemTime.h"

#include <string>
#include <string_view>
#include <vector>

// The user's locale is Qt's default locale, read at each call rather than kept from the first: Qt keeps it already,
// so a copy of our own would save nothing and would miss a later `QLocale::setDefault`.
//
// A picture spells a format out. For dates: d, dd, ddd, dddd, M, MM, MMM, MMMM, yy, yyyy. For times: h and hh
// (12 hours), H and HH (24 hours), m, mm, s, ss, t and tt (AM or PM). Text in single quotes is copied.

namespace win {

/// The number of the user's language and country; `UserDefaultLocale` when we know none.
glo::LocaleId_t UserDefaultLcid();

constexpr glo::LocaleId_t UserDefaultLocale()
{
    return glo::UserLocale;
}

enum class LocaleItem_t {
    /// Three capitals, such as "ENU" or "DEU"; empty, rather than a failure, for a language that we know nothing
    /// of, as the other items then answer for the user's own locale.
    LanguageAbbreviation,
    DecimalSeparator,
    TimeSeparator,
    TimePicture,
    ShortDatePicture,
    LongDatePicture,
    /// A number: 0 for Monday to 6 for Sunday. Its text is the digit.
    FirstDayOfWeek,
};

std::wstring GetLocaleInfo(glo::LocaleId_t locale, LocaleItem_t item);
/// Throws `Error_t` for an item that is not a number.
int GetLocaleNumber(glo::LocaleId_t locale, LocaleItem_t item);

/// A number written with a point, as the user reads it: with the decimal sign of the user's locale.
std::wstring ToLocalNumber(std::wstring text);
/// A number as the user typed it, with the decimal sign of the locale or with a point, written with a point.
std::wstring FromLocalNumber(std::wstring text);

enum class TimeFormatFlags { Default, NoSeconds, Force24Hours };

/// These throw `Error_t` for a date or time that does not exist.
std::wstring GetFormattedTime(glo::LocaleId_t locale, const SystemTime_t& time,
                              TimeFormatFlags kind = TimeFormatFlags::Default);
std::wstring GetFormattedTime(glo::LocaleId_t locale, const SystemTime_t& time, std::wstring_view picture);

/// With no picture, the locale's short date. Its year always has four digits.
std::wstring GetFormattedDate(glo::LocaleId_t locale, const SystemTime_t& time, std::wstring_view picture = {});

/// The user's first day of the week: 0 for Monday to 6 for Sunday.
int GetFirstDayOfWeek();

/// Monday to Sunday, in the language of the program's texts.
std::vector<std::wstring> GetWeekdayNames();

/// How the user writes a time of day.
struct TimeFormat_t {
    TimeFormat_t();

    std::wstring separator;
    std::wstring picture;
    bool twelveHour;
};

} // namespace win
