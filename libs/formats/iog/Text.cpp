#include "iog/Text.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/win/CodePage.h"

#include <algorithm>

namespace iog {

std::wstring TrimTrailing(std::wstring text)
{
    while (!text.empty() && text.back() == L' ')
        text.pop_back();
    while (!text.empty() && text.back() == L'_')
        text.pop_back();
    return text;
}

std::string CutBytes(std::string text, std::size_t bytes)
{
    if (text.size() > bytes)
        text.resize(bytes);
    return text;
}

std::wstring CutCharacters(std::wstring text, std::size_t characters)
{
    if (text.size() > characters)
        text.resize(characters);
    return text;
}

// Upper-cased by the rules of English in every locale: units show Latin capitals, and a Turkish dotted capital I
// has no place in the code page, so it would reach the unit as a question mark.
void WriteFixedField(bin::ostream& stream, std::wstring_view text, std::size_t size)
{
    std::string bytes = glo::ToNarrow(glo::ToUpper(text, glo::DefaultLanguageId), win::GetUserAnsiCodePage());
    bytes.resize(size, ' ');
    stream.Write(bytes.data(), bytes.size());
}

std::wstring ReadFixedField(bin::istream& stream, std::size_t size)
{
    std::string bytes(size, '\0');
    if (!stream.Read(bytes.data(), bytes.size()))
        return {};
    std::erase(bytes, '\0');
    return TrimTrailing(glo::ToWide(bytes, win::GetUserAnsiCodePage()));
}

void WriteBoundedText(bin::ostream& stream, std::wstring_view text, std::size_t limit)
{
    std::string bytes = CutBytes(glo::ToNarrow(text, win::GetUserAnsiCodePage()), limit - 1);
    bytes.push_back('\0');
    stream.Write(bytes.data(), bytes.size());
}

std::wstring ReadBoundedText(bin::istream& stream, std::size_t limit)
{
    std::string bytes;
    for (std::size_t count = 0; count < limit; ++count) {
        const auto byte = stream.Get<char>();
        if (!stream || byte == '\0')
            break;
        bytes.push_back(byte);
    }
    return TrimTrailing(glo::ToWide(bytes, win::GetUserAnsiCodePage()));
}

} // namespace iog
