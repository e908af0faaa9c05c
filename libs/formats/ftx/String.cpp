/*
 * Turns text into fixed-width byte fields in the user's ANSI code page and back. Both readers take
 * one byte more than the maximum length, and only text that is not empty replaces what the object
 * holds.
 */
#include "ftx/String.h"

#include "glo/Encoding.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/win/CodePage.h"

#include <utility>

namespace ftx {

namespace {

std::string ReadBytes(bin::istream& stream, std::size_t count)
{
    std::string bytes(count, '\0');
    stream.Read(bytes.data(), bytes.size());
    return bytes;
}

/// The text before the first zero byte; nothing when the field has no zero byte or nothing before it.
std::wstring ToText(const std::string& field)
{
    const std::size_t length = field.find('\0');
    return length == field.npos ? std::wstring{} : glo::ToWide(field.substr(0, length), win::GetUserAnsiCodePage());
}

void Keep(std::wstring& text, std::wstring read)
{
    if (!read.empty())
        text = std::move(read);
}

} // namespace

String_t::String_t(std::size_t maxLength, std::wstring text) : maxLength_(maxLength), text_(std::move(text)) {}

void String_t::Write(bin::ostream& stream) const
{
    std::string field = glo::ToNarrow(text_, win::GetUserAnsiCodePage());
    // Cuts a longer text or pads a shorter one with zeros, so a maximum of 15 gives 16 bytes
    // either way.
    field.resize(maxLength_);
    field.push_back('\0');
    stream.Write(field.data(), field.size());
}

void String_t::Read(bin::istream& stream)
{
    Keep(text_, ToText(ReadBytes(stream, maxLength_ + 1)));
}

void String_t::ReadCutToLength(bin::istream& stream)
{
    std::string field = ReadBytes(stream, maxLength_ + 1);
    // Guarantees that ToText finds a zero: 16 bytes of x give 15 characters.
    field.back() = '\0';
    Keep(text_, ToText(field));
}

} // namespace ftx
