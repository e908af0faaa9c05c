#include "glo/NoCase.h"

#include "glo/QtText.h"
#include "glo/impl/Languages.h"

#include <QCollator>

#include <algorithm>

namespace glo {
namespace {

/// A collator is costly to set up, and cannot be shared between threads.
const QCollator& GetCollator(LocaleId_t id)
{
    thread_local QCollator collator;
    if (const QLocale locale = impl::ToQLocale(id); collator.locale() != locale)
        collator.setLocale(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

wchar_t Fold(wchar_t character)
{
    return static_cast<wchar_t>(QChar::toCaseFolded(static_cast<char32_t>(character)));
}

char FoldAscii(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

} // namespace

int NoCaseCompare(std::wstring_view a, std::wstring_view b, LocaleId_t locale)
{
    return a == b ? 0 : GetCollator(locale).compare(ToQString(a), ToQString(b));
}

bool NoCaseLess(std::wstring_view a, std::wstring_view b, LocaleId_t locale)
{
    return NoCaseCompare(a, b, locale) < 0;
}

bool NoCaseEqual(std::wstring_view a, std::wstring_view b, LocaleId_t locale)
{
    return NoCaseCompare(a, b, locale) == 0;
}

bool NoCasePrefixEqual(std::wstring_view a, std::wstring_view b, LocaleId_t locale)
{
    return NoCaseEqual(a.substr(0, b.size()), b.substr(0, a.size()), locale);
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return std::ranges::equal(a, b, {}, Fold, Fold);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, FoldAscii, FoldAscii);
}

std::wstring FoldCase(std::wstring_view text)
{
    std::wstring folded{text};
    std::ranges::transform(folded, folded.begin(), Fold);
    return folded;
}

} // namespace glo
