#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

namespace iol {

enum class TextColumn_t { Hidden, Shown };

/// Writes sixteen bytes a line, each line led by its offset. The text column repeats the bytes as characters.
void WriteHexDump(std::span<const std::uint8_t> bytes, std::wostream& out, TextColumn_t textColumn);

} // namespace iol
