/*
 * Converts between the fixed byte layout of a message and the texts and numbers of its fields.
 * Writing goes through GetWritableBytes, which borrows the checks of GetBytes, so a field of
 * another message or one past the end fails an assertion before a byte changes.
 */
#include "fit/Message.h"

#include "fit/Text.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"

#include <algorithm>

namespace fit {

namespace {

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    const auto continuesCharacter = [](char byte) { return (byte & 0xC0) == 0x80; };
    // Looks at the first byte that would be dropped and steps back while it continues a character.
    // For the bytes 61 C3 A9 and a limit of 2, A9 moves the cut to 1, where C3 starts a character,
    // and 61 remains.
    while (maxBytes > 0 && maxBytes < text.size() && continuesCharacter(text[maxBytes]))
        --maxBytes;
    return text.substr(0, maxBytes);
}

} // namespace

Message_t::Message_t(MessageNumber_t messageNumber) : number(messageNumber), data(GetMessageSize(messageNumber))
{
    glo::Assert(IsDefinitionSupported(FindMessageDefinition(number), data));
}

Message_t::Message_t(MessageNumber_t messageNumber, glo::ByteView_t bytes) : number(messageNumber), data(bytes) {}

std::wstring Message_t::GetText(const TextField_t& field) const
{
    return ToWideString(GetNarrowText(field));
}

Message_t& Message_t::SetText(const TextField_t& field, std::wstring_view text, Terminator_t terminator)
{
    const std::span bytes = GetWritableBytes(field);
    // A field of 16 bytes thus takes 15 bytes of text when the zero is required, and 16 when it is
    // optional.
    const std::size_t room = terminator == Terminator_t::Required ? bytes.size() - 1 : bytes.size();
    const std::string narrow = glo::ToNarrow(text, GetStringCodePage());
    // Clears what a longer earlier text left behind, and supplies the zero at which GetNarrowText
    // stops.
    std::ranges::fill(bytes, 0);
    // Cut between two characters, never inside one: bytes that are no UTF-8 would make a reader take the whole text
    // in the ANSI code page, and the name would come back garbled.
    std::ranges::copy(CutUtf8(narrow, room), bytes.begin());
    return *this;
}

std::string Message_t::GetNarrowText(const BytesField_t& field) const
{
    const std::span bytes = GetBytes(field);
    return {bytes.begin(), std::ranges::find(bytes, 0)};
}

std::span<std::uint8_t> Message_t::GetWritableBytes(const BytesField_t& field)
{
    const glo::ByteView_t bytes = GetBytes(field);
    return std::span{data}.subspan(field.offset, bytes.size());
}

Message_t& Message_t::SetBits(const BytesField_t& field, std::uint64_t bits)
{
    StoreLittleEndian(bits, GetWritableBytes(field));
    return *this;
}

} // namespace fit
