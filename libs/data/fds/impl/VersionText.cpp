/*
 * Turns a four-part version into dotted text and back, so that what one function writes the other
 * reads as the same numbers.
 */
#include "fds/impl/VersionText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace fds {

std::wstring FormatVersion(const fdb::Version_t& version)
{
    return std::to_wstring(version.versionMajor) + L"." + std::to_wstring(version.versionMinor) + L"." +
           std::to_wstring(version.buildMajor) + L"." + std::to_wstring(version.buildMinor);
}

fdb::Version_t ParseVersion(const std::wstring& text)
{
    std::array<std::uint16_t, 4> parts{};
    std::size_t part = 0;
    std::string digits;
    const auto flush = [&] {
        // Parts after the fourth are dropped. Where from_chars fails, on no digits or on a number
        // above 65535, the part keeps its 0: "3..70000" gives 3, 0, 0, 0.
        if (part < parts.size())
            std::from_chars(digits.data(), digits.data() + digits.size(), parts[part]);
        ++part;
        digits.clear();
    };
    for (const wchar_t character : text) {
        if (character == L'.')
            flush();
        else if (character >= L'0' && character <= L'9')
            digits.push_back(static_cast<char>(character));
    }
    flush();
    return {parts[0], parts[1], parts[2], parts[3]};
}

} // namespace fds
