/*
 * Converts between UTF-8 and wide text that holds one code point per element. Decoding takes a
 * valid sequence or else a single stray byte at a time, so it goes on after damage. With Keep, a
 * stray byte travels as a lone surrogate and encoding turns it back, which lets any byte string
 * survive the round trip.
 */
#include "glo/impl/Utf8.h"

#include <bit>
#include <cstdint>

namespace glo::impl {
namespace {

constexpr char32_t StrayByteBase = 0xDC00;
constexpr int BitsPerTrailByte = 6;
constexpr std::uint8_t TrailMark = 0x80;
constexpr std::uint8_t TrailBits = 0x3F;
constexpr std::size_t LongestSequence = 4;

constexpr std::size_t GetEncodedLength(char32_t code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

/// The length of the multi-byte sequence at the start of the text; 0 when there is no valid one.
std::size_t DecodeSequence(std::string_view text, char32_t& code)
{
    const auto lead = static_cast<std::uint8_t>(text.front());
    // The leading one bits give the length: 0xE2 is 1110 0010, so 3. A trail byte at the start
    // gives 1 and is refused.
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    if (length < 2 || length > LongestSequence || length > text.size())
        return 0;

    code = lead & (0xFFu >> length);
    for (const char trail : text.substr(1, length - 1)) {
        if (std::countl_one(static_cast<std::uint8_t>(trail)) != 1)
            return 0;
        code = code << BitsPerTrailByte | (trail & TrailBits);
    }
    // Refuses surrogates, values above 0x10FFFF and overlong forms: C0 80 decodes to 0, which
    // needs one byte and not two.
    return IsScalarValue(code) && GetEncodedLength(code) == length ? length : 0;
}

// Needs a code of at least 0x80. For U+20AC there are 2 trail bytes: the mark's low byte is 0xE0,
// and the result is E2 82 AC.
void AppendSequence(std::string& text, char32_t code)
{
    std::size_t trailCount = GetEncodedLength(code) - 1;
    const unsigned leadMark = 0xFFu << (7 - trailCount);
    text += static_cast<char>(leadMark | code >> (BitsPerTrailByte * trailCount));
    while (trailCount-- > 0)
        text += static_cast<char>(TrailMark | (code >> (BitsPerTrailByte * trailCount) & TrailBits));
}

} // namespace

std::wstring DecodeUtf8(std::string_view text, StrayBytes_t strayBytes)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        char32_t code = byte;
        std::size_t length = byte < 0x80 ? 1 : DecodeSequence(text.substr(at), code);
        if (length == 0) {
            code = strayBytes == StrayBytes_t::Keep ? StrayByteBase + byte : ReplacementCharacter;
            length = 1;
        }
        wide += static_cast<wchar_t>(code);
        at += length;
    }
    return wide;
}

std::string EncodeUtf8(std::wstring_view text, StrayBytes_t strayBytes)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const char32_t code : text) {
        // Only 0xDC80 to 0xDCFF can come from a stray byte, and the cast keeps their low 8 bits:
        // 0xDCE9 gives 0xE9. Other surrogates become the replacement character in both modes.
        const bool isStrayByte = code >= StrayByteBase + 0x80 && code <= StrayByteBase + 0xFF;
        if (code < 0x80 || (isStrayByte && strayBytes == StrayBytes_t::Keep))
            narrow += static_cast<char>(code);
        else
            AppendSequence(narrow, IsScalarValue(code) ? code : ReplacementCharacter);
    }
    return narrow;
}

} // namespace glo::impl
