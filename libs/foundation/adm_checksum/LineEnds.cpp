/*
 * Copies text of either character width and completes bare line feeds on the way.
 */
#include "adm_checksum/LineEnds.h"

namespace adm {
namespace {

template <class Char>
std::basic_string<Char> AddCarriageReturns(std::basic_string_view<Char> text)
{
    std::basic_string<Char> converted;
    converted.reserve(text.size());
    for (const Char character : text) {
        // The last character written is the previous one read, so looking at the output suffices,
        // and the first character needs no special case.
        if (character == '\n' && !converted.ends_with('\r'))
            converted += '\r';
        converted += character;
    }
    return converted;
}

} // namespace

std::string LfToCrLf(std::string_view text)
{
    return AddCarriageReturns(text);
}

std::wstring LfToCrLf(std::wstring_view text)
{
    return AddCarriageReturns(text);
}

} // namespace adm
