/*
 * Escapes text for markup in one pass over its UTF-8 bytes.
 */
#include "xml/Escape.h"

#include "glo/Encoding.h"

namespace xml {

std::string EscapeText(std::wstring_view text)
{
    std::string escaped;
    // Multi-byte UTF-8 sequences hold no byte below 0x80, so none of their bytes matches a case
    // here.
    for (const char byte : glo::ToUtf8(text)) {
        switch (byte) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

} // namespace xml
