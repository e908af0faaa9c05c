/*
 * Builds the texts of the store's exceptions from a description or a key's `Describe`, and for a
 * damaged record from its type, offset and defect, handing on the source location it is given.
 */
#include "zgb/Errors.h"

#include "zgb/Keys.h"

namespace zgb {

KeyNotFound_t::KeyNotFound_t(std::wstring_view description, std::source_location where)
    : glo::Exception_t(std::wstring{description} + L" does not exist.", where)
{
}

KeyExists_t::KeyExists_t(const Key_t& key, std::source_location where)
    : glo::Exception_t(key.Describe() + L" already exists.", where)
{
}

BadStream_t BadStream_t::InRecord(char type, std::int64_t offset, std::wstring_view what, std::source_location where)
{
    // A damaged file may hold any byte where the type belongs.
    const auto code = static_cast<unsigned char>(type);
    // Printable types appear quoted, all others as a number: 0x57 gives 'W', a space gives 32.
    // Without the unsigned cast, a byte such as 0xE9 could show as -23 instead of 233.
    const std::wstring shown =
        code > ' ' && code < 0x7F ? std::wstring{L'\'', static_cast<wchar_t>(code), L'\''} : std::to_wstring(code);
    return BadStream_t{
        L"The record of type " + shown + L" at offset " + std::to_wstring(offset) + L" " + std::wstring{what}, where};
}

InvalidRoute_t::InvalidRoute_t(const Key_t& key, std::source_location where)
    : glo::Exception_t(key.Describe() + L" is invalid", where)
{
}

} // namespace zgb
