#include "glo/PercentEncoding.h"

#include <charconv>

namespace glo {
namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";

bool IsAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string PercentEncode(std::string_view bytes, std::string_view kept)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlphanumeric(c) || kept.find(c) != std::string_view::npos)
            text += c;
        else
            text += {'%', HexDigits[byte / 16], HexDigits[byte % 16]};
    }
    return text;
}

std::string PercentDecode(std::string_view text)
{
    std::string bytes;
    while (!text.empty()) {
        unsigned char byte = 0;
        const bool isEscape = text.size() >= 3 && text[0] == '%' &&
                              std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr == text.data() + 3;
        bytes += isEscape ? static_cast<char>(byte) : text[0];
        text.remove_prefix(isEscape ? 3 : 1);
    }
    return bytes;
}

} // namespace glo
