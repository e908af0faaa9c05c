#pragma once

// A map image as a record database of the handheld, which its internal storage takes from the install queue: a
// header, a list of records, a first record that describes the image, and then the image in slices of 32 KiB.
// Every number is big-endian.

#include <array>
#include <cstdint>
#include <string>

namespace plm {

/// A four-character code as the handheld stores it, first character highest.
constexpr std::uint32_t FourCharCode(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

/// The slices of the image: 2^15 bytes each, the last one shorter.
inline constexpr int SliceBits = 15;
inline constexpr std::uint32_t SliceSize = 1u << SliceBits;

/// The first 72 bytes of a database: its name, attributes, version, dates, and type and creator.
struct PdbHeader_t {
    static constexpr std::size_t Size = 72;
    static constexpr std::size_t NameSize = 32;
    /// The attribute of a stream database.
    static constexpr std::uint16_t StreamAttribute = 0x0080;
    /// Seconds from 1904-01-01, the handheld's epoch, to 1970-01-01.
    static constexpr std::uint32_t EpochOffset = 2082844800;

    /// The name in the user's ANSI code page, cut to 31 bytes; both dates now.
    PdbHeader_t(const std::wstring& name, std::uint32_t type);

    /// In file order, big-endian.
    std::array<std::uint8_t, Size> Encode() const;

    std::array<char, NameSize> name{};
    std::uint16_t attributes = 0;
    std::uint16_t version = 1;
    std::uint32_t creationDate = 0;
    std::uint32_t modificationDate = 0;
    std::uint32_t lastBackupDate = 0;
    std::uint32_t modificationNumber = 0;
    std::uint32_t appInfoOffset = 0;
    std::uint32_t sortInfoOffset = 0;
    std::uint32_t type = 0;
    std::uint32_t creator = FourCharCode("VLMR");
    std::uint32_t uniqueIdSeed = 0;
};

/// The number of records for an image of that size: the description and the slices. Raises glo::OutOfRange_t
/// for an image of 4 GiB or more, and for one whose count does not fit the 16 bits of its field.
std::uint16_t CountPdbRecords(std::uint64_t imageSize);

/// Writes the database of the map image at `imagePath` to `pdbPath`, whole or not at all. Raises fil::FileError_t
/// when the image cannot be read, win::FileError_t when the database cannot be written, and what CountPdbRecords
/// raises.
void ImgToPdb(const std::wstring& imagePath, const std::wstring& pdbPath, const std::wstring& name);

} // namespace plm
