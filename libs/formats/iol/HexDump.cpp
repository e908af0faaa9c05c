#include "iol/HexDump.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace iol {

namespace {

constexpr std::size_t BytesPerLine = 16;

// Every control code becomes a dot, the white-space ones (tab, line feed, carriage return, next line) too: shown as
// themselves they would break the text column out of its line and the dump out of its layout. A byte is read as the
// Latin-1 character of its value, not through the user's locale, so that a dump in a log or an error reads the same
// on every machine that shows it.
wchar_t ToVisibleCharacter(std::uint8_t byte)
{
    const bool isControl = byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
    return isControl ? L'.' : wchar_t{byte};
}

void WriteLine(std::size_t offset, std::span<const std::uint8_t> bytes, std::wostream& out, TextColumn_t textColumn)
{
    std::wstring digits;
    std::wstring text;
    for (const std::uint8_t byte : bytes) {
        digits += fmt::format(L"{:02x} ", byte);
        if (textColumn == TextColumn_t::Shown)
            text += ToVisibleCharacter(byte);
    }
    out << fmt::format(L"{:04x}: {:{}}  {}\n", static_cast<std::uint16_t>(offset), digits, 3 * BytesPerLine, text);
}

} // namespace

// The lines are formatted apart from the stream, which keeps its own base and fill for what its owner writes next.
void WriteHexDump(std::span<const std::uint8_t> bytes, std::wostream& out, TextColumn_t textColumn)
{
    for (std::size_t offset = 0; offset < bytes.size(); offset += BytesPerLine)
        WriteLine(offset, bytes.subspan(offset, std::min(BytesPerLine, bytes.size() - offset)), out, textColumn);
    if (textColumn == TextColumn_t::Shown && bytes.size() % BytesPerLine == 0)
        out << L"  \n";
}

} // namespace iol
