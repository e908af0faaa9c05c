#pragma once

#include <cstdint>
#include <string_view>

namespace zip {

/// The CRC-32 of a file's content, as an archive's directory gives it for an entry. Throws `win::FileError_t`.
std::uint32_t Crc32OfFile(std::wstring_view path);

} // namespace zip
