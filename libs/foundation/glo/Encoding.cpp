#include "glo/Encoding.h"

#include "glo/NonCopyable.h"
#include "glo/NumberText.h"
#include "glo/impl/Utf8.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"

#include <algorithm>
#include <array>
#include <iconv.h>

namespace glo {
namespace {

using impl::ReplacementCharacter;

constexpr char MissingCharacter = '?';
constexpr char32_t AsciiEnd = 0x80;
constexpr char32_t Latin1End = 0x100;

/// Where code page 1252 differs from Latin-1: its bytes from 0x80 to 0x9F. It is converted here rather than by
/// iconv because every exception needs it, and because its five unassigned bytes must survive a round trip.
constexpr std::wstring_view WesternExtras = L"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ";
constexpr char32_t WesternExtrasEnd = AsciiEnd + WesternExtras.size();

wchar_t FromWestern(std::uint8_t byte)
{
    return byte >= AsciiEnd && byte < WesternExtrasEnd ? WesternExtras[byte - AsciiEnd] : byte;
}

char ToWestern(char32_t code)
{
    if (code < AsciiEnd || (code >= WesternExtrasEnd && code < Latin1End))
        return static_cast<char>(code);
    const std::size_t extra = WesternExtras.find(static_cast<wchar_t>(code));
    return extra == std::wstring_view::npos ? MissingCharacter : static_cast<char>(AsciiEnd + extra);
}

wchar_t FromAscii(std::uint8_t byte)
{
    return byte < AsciiEnd ? byte : ReplacementCharacter;
}

char ToAscii(char32_t code)
{
    return code < AsciiEnd ? static_cast<char>(code) : MissingCharacter;
}

template <class To, class From>
std::basic_string<To> MapEach(auto text, To (*map)(From))
{
    std::basic_string<To> mapped(text.size(), To{});
    std::transform(text.begin(), text.end(), mapped.begin(), map);
    return mapped;
}

std::string GetIconvName(CodePage_t codePage)
{
    constexpr CodePage_t IsoBase = 28590;
    constexpr CodePage_t IsoLast = IsoBase + 16;
    if (codePage == win::Utf16CodePage)
        return "UTF-16LE";
    if (codePage > IsoBase && codePage <= IsoLast)
        return "ISO-8859-" + ToString(codePage - IsoBase);
    return "CP" + ToString(codePage);
}

class Converter_t : NonCopyable_t {
public:
    static constexpr const char* Wide = "WCHAR_T";

    Converter_t(const std::string& to, const std::string& from) : state_(iconv_open(to.c_str(), from.c_str()))
    {
        if (reinterpret_cast<std::intptr_t>(state_) == -1) {
            win::Error_t failure;
            // The names of code pages are ASCII, which the UTF-8 decoder reads without a converter of its own.
            failure.AppendMessage(L"Code pages: from " + FromUtf8(from) + L" to " + FromUtf8(to));
            throw failure;
        }
    }

    ~Converter_t() { iconv_close(state_); }

    /// Each input element that cannot be converted gives `replacement`.
    template <class To, class From>
    std::basic_string<To> Convert(std::basic_string_view<From> text, std::basic_string_view<To> replacement)
    {
        std::basic_string<To> converted;
        auto* input = reinterpret_cast<char*>(const_cast<From*>(text.data()));
        std::size_t inputLeft = text.size() * sizeof(From);
        while (inputLeft > 0) {
            if (Step(&input, &inputLeft, converted))
                continue;
            Step(nullptr, nullptr, converted);
            converted += replacement;
            input += sizeof(From);
            inputLeft -= sizeof(From);
        }
        Step(nullptr, nullptr, converted);
        return converted;
    }

private:
    /// False at invalid input. With no input, writes out a letter that was held back for a combining accent.
    template <class To>
    bool Step(char** input, std::size_t* inputLeft, std::basic_string<To>& converted)
    {
        std::array<To, 256> buffer;
        auto* output = reinterpret_cast<char*>(buffer.data());
        std::size_t outputLeft = sizeof buffer;
        const bool valid = iconv(state_, input, inputLeft, &output, &outputLeft) != SIZE_MAX || errno == E2BIG;
        converted.append(buffer.data(), buffer.size() - outputLeft / sizeof(To));
        return valid;
    }

    iconv_t state_;
};

constexpr char32_t FirstAstral = 0x10000;
constexpr char32_t HighSurrogate = 0xD800;
constexpr char32_t LowSurrogate = 0xDC00;
constexpr int BitsPerSurrogate = 10;
constexpr char32_t SurrogateBits = (1 << BitsPerSurrogate) - 1;
/// The bits that every surrogate, high or low, shares with `HighSurrogate`.
constexpr char32_t AnySurrogateBits = 0xF800;

} // namespace

// A NUL inside the text is converted like any other character and the rest follows it: the text has its length,
// and cutting it at the first NUL would lose the rest without a word.
std::string ToNarrow(std::wstring_view text, CodePage_t codePage)
{
    switch (codePage) {
    case DefaultCodePage:
        return MapEach(text, ToWestern);
    case AsciiCodePage:
        return MapEach(text, ToAscii);
    case Utf8CodePage:
        return ToUtf8(text);
    default:
        Converter_t converter{GetIconvName(codePage), Converter_t::Wide};
        const std::string missing = converter.Convert<char, wchar_t>(L"?", "");
        return converter.Convert<char>(text, missing);
    }
}

std::wstring ToWide(std::string_view text, CodePage_t codePage)
{
    switch (codePage) {
    case DefaultCodePage:
        return MapEach(text, FromWestern);
    case AsciiCodePage:
        return MapEach(text, FromAscii);
    case Utf8CodePage:
        return FromUtf8(text);
    default:
        return Converter_t{Converter_t::Wide, GetIconvName(codePage)}.Convert<wchar_t>(text,
                                                                                       {&ReplacementCharacter, 1});
    }
}

std::wstring ToWideStrict(std::string_view text, CodePage_t codePage)
{
    // A replacement character is fine when the text itself held it, and then it converts back.
    std::wstring wide = ToWide(text, codePage);
    if (wide.find(ReplacementCharacter) != std::wstring::npos && ToNarrow(wide, codePage) != text)
        throw win::Error_t{EILSEQ};
    return wide;
}

std::string ToUtf8(std::wstring_view text)
{
    return impl::EncodeUtf8(text, impl::StrayBytes_t::Replace);
}

std::wstring FromUtf8(std::string_view text)
{
    return impl::DecodeUtf8(text, impl::StrayBytes_t::Replace);
}

std::u16string ToUtf16(std::wstring_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t code : text) {
        if (!impl::IsScalarValue(code)) {
            units += ReplacementCharacter;
        } else if (code < FirstAstral) {
            units += static_cast<char16_t>(code);
        } else {
            units += static_cast<char16_t>(HighSurrogate + ((code - FirstAstral) >> BitsPerSurrogate));
            units += static_cast<char16_t>(LowSurrogate + (code & SurrogateBits));
        }
    }
    return units;
}

std::wstring FromUtf16(std::u16string_view text)
{
    const auto isSurrogate = [&](std::size_t at, char32_t kind) {
        return at < text.size() && (text[at] & ~SurrogateBits) == kind;
    };

    // The store's texts come this way, a name for each of many thousands of rows, and seldom hold a surrogate: such a
    // text is copied unit for unit, which the compiler does many units at a time.
    std::wstring wide(text.size(), L'\0');
    wchar_t* out = wide.data();
    bool anySurrogate = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        out[at] = static_cast<wchar_t>(text[at]);
        anySurrogate |= (text[at] & AnySurrogateBits) == HighSurrogate;
    }
    if (!anySurrogate)
        return wide;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t code = text[at];
        if (isSurrogate(at, HighSurrogate) && isSurrogate(at + 1, LowSurrogate))
            code = FirstAstral + ((code & SurrogateBits) << BitsPerSurrogate | (text[++at] & SurrogateBits));
        *out++ = impl::IsScalarValue(code) ? static_cast<wchar_t>(code) : ReplacementCharacter;
    }
    wide.resize(static_cast<std::size_t>(out - wide.data()));
    return wide;
}

} // namespace glo
