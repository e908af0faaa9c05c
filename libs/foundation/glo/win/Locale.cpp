#include "glo/win/Locale.h"

#include "glo/NumberText.h"
#include "glo/Optional.h"
#include "glo/QtText.h"
#include "glo/Text.h"
#include "glo/impl/Languages.h"
#include "glo/win/Error.h"
#include "glo/win/Strings.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace win {
namespace {

using glo::impl::ToQLocale;

/// A run of one field letter, or else text to copy.
struct Token_t {
    wchar_t letter = 0;
    std::size_t count = 0;
    std::wstring text;
};

using Picture_t = std::vector<Token_t>;

constexpr std::wstring_view DateLetters = L"dMy";
constexpr std::wstring_view TimeLetters = L"hHmst";
constexpr wchar_t Quote = L'\'';

Picture_t Tokenize(std::wstring_view picture, std::wstring_view letters)
{
    Picture_t tokens;
    bool quoted = false;
    for (std::size_t at = 0; at < picture.size(); ++at) {
        const wchar_t character = picture[at];
        if (picture.substr(at).starts_with(L"''")) {
            ++at;
        } else if (character == Quote) {
            quoted = !quoted;
            continue;
        }

        const wchar_t letter = !quoted && letters.find(character) != letters.npos ? character : 0;
        if (tokens.empty() || tokens.back().letter != letter)
            tokens.push_back({letter});
        if (letter)
            ++tokens.back().count;
        else
            tokens.back().text += character;
    }
    return tokens;
}

std::wstring Spell(const Picture_t& picture)
{
    std::wstring spelled;
    for (const Token_t& token : picture) {
        const std::wstring text = glo::ReplaceAll(token.text, L"'", L"''");
        const bool hasLetters = std::ranges::any_of(text, [](char32_t c) { return QChar::isLetter(c); });
        spelled.append(token.count, token.letter).append(hasLetters ? Quote + text + Quote : text);
    }
    return spelled;
}

Picture_t::iterator FindField(Picture_t& picture, wchar_t letter)
{
    return std::ranges::find(picture, letter, &Token_t::letter);
}

/// Removes a field and the text that joins it to the rest.
void RemoveField(Picture_t& picture, wchar_t letter)
{
    auto first = FindField(picture, letter);
    if (first == picture.end())
        return;
    auto last = first + 1;
    if (first != picture.begin() && !first[-1].letter)
        --first;
    else if (last != picture.end() && !last->letter)
        ++last;
    picture.erase(first, last);
}

void ReplaceLetter(Picture_t& picture, wchar_t from, wchar_t to)
{
    for (Token_t& token : picture)
        token.letter = token.letter == from ? to : token.letter;
}

/// Qt's long time format also names the zone, so ours is the short one with seconds behind the minutes.
Picture_t GetTimePicture(const QLocale& locale, TimeFormatFlags kind)
{
    constexpr QChar NarrowNoBreakSpace{0x202F};
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.replace("AP", "tt", Qt::CaseInsensitive).replace(NarrowNoBreakSpace, u' ');

    Picture_t picture = Tokenize(glo::FromQString(format), TimeLetters);
    RemoveField(picture, L's');
    // A forced 24-hour clock drops the AM or PM as well: "17:04 PM" would say the half of the day twice.
    if (kind == TimeFormatFlags::Force24Hours)
        RemoveField(picture, L't');
    // In Qt's formats an "h" counts 24 hours unless an AM or PM goes with it; in a picture it always counts 12.
    if (FindField(picture, L't') == picture.end())
        ReplaceLetter(picture, L'h', L'H');

    const auto minutes = FindField(picture, L'm');
    if (kind != TimeFormatFlags::NoSeconds && minutes != picture.begin() && minutes != picture.end()) {
        const std::wstring& separator = minutes[-1].text;
        picture.insert(minutes + 1, {{.text = separator.size() == 1 ? separator : L":"}, {L's', 2}});
    }
    return picture;
}

/// Trees and lists format thousands of dates in a row, nearly always in one locale's picture, so the last is kept.
const Picture_t& GetDatePicture(const QLocale& locale, QLocale::FormatType length)
{
    struct Last_t {
        QLocale locale;
        QLocale::FormatType length;
        Picture_t picture;
    };
    thread_local glo::Optional_t<Last_t> last;
    if (last && last->length == length && last->locale == locale)
        return last->picture;

    // Many of Qt's short formats give the year in two digits; ours always show all four, so that a history that
    // spans a century, or a date typed back from a list, never has to guess which century is meant.
    Picture_t picture = Tokenize(glo::FromQString(locale.dateFormat(length)), DateLetters);
    if (const auto year = FindField(picture, L'y'); year != picture.end())
        year->count = 4;
    return last.Emplace(Last_t{locale, length, std::move(picture)}).picture;
}

std::wstring GetTimeSeparator(const QLocale& locale)
{
    Picture_t picture = GetTimePicture(locale, TimeFormatFlags::Default);
    const auto seconds = FindField(picture, L's');
    return seconds == picture.end() ? L":" : seconds[-1].text;
}

std::wstring FormatNumber(int number, const Token_t& token)
{
    return (token.count > 1 && number < 10 ? L"0" : L"") + glo::ToWString(number);
}

std::wstring FormatField(const Token_t& token, const SystemTime_t& time, const QLocale& locale)
{
    constexpr int HoursPerHalfDay = 12;
    const bool isName = token.count > 2;
    const auto nameLength = token.count > 3 ? QLocale::LongFormat : QLocale::ShortFormat;
    switch (token.letter) {
    case L'd':
        if (isName)
            return glo::FromQString(locale.dayName(QDate{time.year, time.month, time.day}.dayOfWeek(), nameLength));
        return FormatNumber(time.day, token);
    case L'M':
        return isName ? glo::FromQString(locale.monthName(time.month, nameLength)) : FormatNumber(time.month, token);
    case L'y':
        return FormatNumber(isName ? time.year : time.year % 100, token);
    case L'h':
        return FormatNumber((time.hour + HoursPerHalfDay - 1) % HoursPerHalfDay + 1, token);
    case L'H':
        return FormatNumber(time.hour, token);
    case L'm':
        return FormatNumber(time.minute, token);
    case L's':
        return FormatNumber(time.second, token);
    case L't': {
        const QString half = time.hour < HoursPerHalfDay ? locale.amText() : locale.pmText();
        return glo::FromQString(token.count > 1 ? half : half.left(1));
    }
    default:
        return token.text;
    }
}

std::wstring Format(const Picture_t& picture, const SystemTime_t& time, const QLocale& locale)
{
    std::wstring text;
    for (const Token_t& token : picture)
        text += FormatField(token, time, locale);
    return text;
}

std::wstring FormatTimeOfDay(const Picture_t& picture, const SystemTime_t& time, const QLocale& locale)
{
    if (!QTime::isValid(time.hour, time.minute, time.second))
        throw Error_t{EINVAL};
    return Format(picture, time, locale);
}

} // namespace

glo::LocaleId_t UserDefaultLcid()
{
    const auto* const language = glo::impl::FindLanguage(QLocale{});
    return language ? language->id : glo::UserLocale;
}

std::wstring ToLocalNumber(std::wstring text)
{
    const std::wstring sign = GetLocaleInfo(glo::UserLocale, LocaleItem_t::DecimalSeparator);
    if (sign.size() == 1 && sign[0] != L'.')
        std::ranges::replace(text, L'.', sign[0]);
    return text;
}

std::wstring FromLocalNumber(std::wstring text)
{
    const std::wstring sign = GetLocaleInfo(glo::UserLocale, LocaleItem_t::DecimalSeparator);
    if (sign.size() == 1 && sign[0] != L'.')
        std::ranges::replace(text, sign[0], L'.');
    return text;
}

// Answered as wide text, not narrowed to the plain-text code page: every caller shows or compares it as wide text,
// and a narrowing would turn a sign outside that code page (an Arabic decimal sign, a narrow no-break space) into a
// question mark.
std::wstring GetLocaleInfo(glo::LocaleId_t locale, LocaleItem_t item)
{
    const QLocale formats = ToQLocale(locale);
    switch (item) {
    case LocaleItem_t::LanguageAbbreviation: {
        const auto* const language = glo::impl::FindLanguage(locale == glo::UserLocale ? UserDefaultLcid() : locale);
        return language ? std::wstring{language->abbreviation} : L"";
    }
    case LocaleItem_t::DecimalSeparator:
        return glo::FromQString(formats.decimalPoint());
    case LocaleItem_t::TimeSeparator:
        return GetTimeSeparator(formats);
    case LocaleItem_t::TimePicture:
        return Spell(GetTimePicture(formats, TimeFormatFlags::Default));
    case LocaleItem_t::ShortDatePicture:
        return Spell(GetDatePicture(formats, QLocale::ShortFormat));
    case LocaleItem_t::LongDatePicture:
        return Spell(GetDatePicture(formats, QLocale::LongFormat));
    case LocaleItem_t::FirstDayOfWeek:
        return glo::ToWString(GetLocaleNumber(locale, item));
    }
    glo::FailAssertion();
}

int GetLocaleNumber(glo::LocaleId_t locale, LocaleItem_t item)
{
    if (item != LocaleItem_t::FirstDayOfWeek)
        throw Error_t{EINVAL};
    return ToQLocale(locale).firstDayOfWeek() - Qt::Monday;
}

std::wstring GetFormattedTime(glo::LocaleId_t locale, const SystemTime_t& time, TimeFormatFlags kind)
{
    const QLocale formats = ToQLocale(locale);
    return FormatTimeOfDay(GetTimePicture(formats, kind), time, formats);
}

std::wstring GetFormattedTime(glo::LocaleId_t locale, const SystemTime_t& time, std::wstring_view picture)
{
    return FormatTimeOfDay(Tokenize(picture, TimeLetters), time, ToQLocale(locale));
}

std::wstring GetFormattedDate(glo::LocaleId_t locale, const SystemTime_t& time, std::wstring_view picture)
{
    if (!QDate::isValid(time.year, time.month, time.day))
        throw Error_t{EINVAL};
    const QLocale formats = ToQLocale(locale);
    if (picture.empty())
        return Format(GetDatePicture(formats, QLocale::ShortFormat), time, formats);
    return Format(Tokenize(picture, DateLetters), time, formats);
}

int GetFirstDayOfWeek()
{
    return GetLocaleNumber(UserDefaultLocale(), LocaleItem_t::FirstDayOfWeek);
}

std::vector<std::wstring> GetWeekdayNames()
{
    std::vector<std::wstring> names;
    for (const String_t& name : strings::Weekdays)
        names.push_back(ResourceString_t{name}.GetText());
    return names;
}

// Wide texts, as the controls that show and parse times take them, for the same reason as `GetLocaleInfo`.
// The clock has twelve hours when the picture has a field of such hours, not merely a letter "h" somewhere: in the
// Canadian French picture "HH' h 'mm:ss" the "h" is quoted text between the hours of a 24-hour clock and the minutes.
TimeFormat_t::TimeFormat_t() : separator(GetTimeSeparator({}))
{
    Picture_t tokens = GetTimePicture({}, TimeFormatFlags::Default);
    picture = Spell(tokens);
    // An hour field "h", not any "h" of the picture: a quoted letter is text, and the Canadian French "HH 'h' mm"
    // would otherwise count as a twelve-hour clock.
    twelveHour = FindField(tokens, L'h') != tokens.end();
}

} // namespace win
