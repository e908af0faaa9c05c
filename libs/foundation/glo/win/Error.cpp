#include "glo/win/Error.h"

#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/impl/Languages.h"
#include "glo/win/ResourceModule.h"

#include <array>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>

namespace win {

namespace {

// What a description may hold, its line feed included; a longer one counts as none.
constexpr std::size_t DescriptionLimit = 256;

std::wstring Described(std::wstring text)
{
    text += L'\n';
    return text.size() <= DescriptionLimit ? text : std::wstring{};
}

// The description in the locale of the process, the one that the user chose.
std::wstring InProcessLocale(int code)
{
    std::array<char, 1024> buffer{};
    return Described(FromSystemText(strerror_r(code, buffer.data(), buffer.size())));
}

} // namespace

std::wstring FormatSystemMessage(int code, glo::LocaleId_t language)
{
    const char* const english = strerrordesc_np(code);
    if (!english)
        return L"";
    if (language == glo::DefaultLanguageId)
        return Described(glo::FromUtf8(english));

    // The C library's translations follow the messages category of a locale, and their encoding its character
    // category, so both are taken from the language, in UTF-8. As with any program, a LANGUAGE list in the
    // environment comes before the locale.
    const std::string name = glo::impl::ToQLocale(language).name().toStdString() + ".UTF-8";
    const locale_t locale = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
    if (!locale) // a locale that this system lacks
        return InProcessLocale(code);
    // Untranslated, the library gives back its own English text.
    const char* const translated = strerror_l(code, locale);
    std::wstring text = translated == english ? std::wstring{} : Described(glo::FromUtf8(translated));
    freelocale(locale);
    return text.empty() ? InProcessLocale(code) : text;
}

std::wstring FromSystemText(std::string_view text)
{
    // The C locale's own texts are ASCII, and what a program puts in its exceptions is UTF-8 here.
    if (const std::string_view codeset{nl_langinfo(CODESET)}; codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
        return glo::FromUtf8(text);
    std::wstring wide;
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, text.data(), text.size(), &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            wide += L'\uFFFD';
            text.remove_prefix(1);
            state = {};
            continue;
        }
        wide += c;
        text.remove_prefix(used == 0 ? 1 : used);
    }
    return wide;
}

// The message is complete before the base logs it, so the log line carries the code and its description: filled in
// afterwards, they would leave that line empty, and it is the line that tells which call failed. A file error's path
// follows in the message only.
Error_t::Error_t(int code, std::source_location where)
    : Exception_t(FormatMessageText(code), glo::ToString(static_cast<unsigned>(code)), where), code_(code)
{
}

std::wstring Error_t::GetSystemMessage() const
{
    return FormatSystemMessage(code_, GetResourceLanguageId());
}

std::wstring Error_t::FormatMessageText(int code)
{
    return L"Windows Error Code: " + glo::ToWString(static_cast<unsigned>(code)) + L"\n" + FormatSystemMessage(code);
}

FileError_t::FileError_t(std::wstring_view path, int code, std::source_location where)
    : Error_t(code, where), path_(path)
{
    AppendMessage(L"Path: " + path_);
}

} // namespace win
