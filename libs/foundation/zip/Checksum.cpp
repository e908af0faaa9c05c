/*
 * Feeds the file to zlib's running CRC in blocks of 16384 bytes, so memory use does not grow with
 * the file; an empty file gives 0.
 */
#include "zip/Checksum.h"

#include "glo/win/File.h"

#include <zlib.h>

#include <array>

namespace zip {

std::uint32_t Crc32OfFile(std::wstring_view path)
{
    constexpr std::size_t BlockSize = 16384;
    win::File_t file{path};
    std::array<unsigned char, BlockSize> block;
    auto crc = ::crc32_z(0, nullptr, 0);
    while (const std::size_t count = file.Read(block.data(), block.size()))
        crc = ::crc32_z(crc, block.data(), count);
    return static_cast<std::uint32_t>(crc);
}

} // namespace zip
