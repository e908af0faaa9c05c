#pragma once

#include "dsk/Sizing.h"
#include "glo/Bytes.h"
#include "glo/Time.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fixed records of an image: its first sector (image header, boot record of partition 0, partition table),
// the boot sector of a later partition, and the 512-byte directory record. All little-endian. Parsing throws
// `BadStream_t` for whatever breaks the format; building never fails.

namespace dsk {

using Sector_t = std::array<std::uint8_t, SectorSize>;

struct ImageHeader_t {
    std::uint16_t version = 0;

    /// Bit 0: written by this system, not pre-programmed. Other bits are carried.
    std::uint8_t flags = 1;

    /// The second form of the signature was read, and is written back.
    bool dsdSignature = false;

    /// Twelve characters; "000-00000-00" in a new image.
    std::wstring partNumber = L"000-00000-00";

    /// UTC.
    glo::Time_t created{0};
    Geometry_t geometry;
};

struct BootRecord_t {
    std::uint8_t directoryStartSector = DirectoryStartSector;

    /// Up to 50 single-byte characters (1252).
    std::wstring description;
    std::uint16_t heads = 1;
    std::uint16_t sectorsPerTrack = 1;
    std::uint8_t blockShift = 0;
    std::uint16_t blockCount = 0;

    std::uint32_t GetBlockSize() const { return SectorSize << blockShift; }
};

struct PartitionDescriptor_t {
    std::uint32_t startSector = 0;
    std::uint32_t sectorCount = 0;

    friend bool operator==(const PartitionDescriptor_t&, const PartitionDescriptor_t&) = default;
};

inline constexpr std::size_t MaxPartitions = 4;

/// The partition table: up to `MaxPartitions` entries in table order, each starting where the one before ends.
using PartitionRecord_t = std::vector<PartitionDescriptor_t>;

struct FirstImageSector_t {
    ImageHeader_t header;
    BootRecord_t bootRecord;
    PartitionRecord_t partitions;

    /// Every stored byte is the plain byte XOR this; 0 in images made here.
    std::uint8_t scrambling = 0;
};

/// The sector as stored, scrambled. The update month and year come from the creation time.
Sector_t BuildFirstSector(const FirstImageSector_t& first);

/// Parses a stored first sector, finding the scrambling byte from the signature.
FirstImageSector_t ParseFirstSector(const Sector_t& stored);

/// A partition boot sector, plain: 64 zero bytes, the boot record, zeros.
Sector_t BuildBootSector(const BootRecord_t& record);

/// Reads the boot record at 0x40 of a plain sector, and checks its geometry against the image's.
BootRecord_t ParseBootRecord(const Sector_t& plain, const Geometry_t& geometry);

/// Twelve characters in 9 bytes, 6 bits each.
std::array<std::uint8_t, 9> PackPartNumber(const std::wstring& text);
std::wstring UnpackPartNumber(const std::array<std::uint8_t, 9>& bytes);

/// One 512-byte record of a directory.
struct DirectoryRecord_t {
    static constexpr std::size_t Size = 512;
    static constexpr std::size_t NameFieldsSize = 11;

    /// 8.3, with the full stop; empty for the root directory's own records.
    std::wstring name;
    std::uint32_t size = 0;
    bool directory = false;
    bool readOnly = false;
    std::uint8_t part = 0;

    /// At most `BlocksPerRecord`.
    std::vector<std::uint16_t> blocks;
    /// The eight bytes of the name and the three of the extension as another program wrote them, when `name` would
    /// not give them back: a full stop inside the eight, say. They are written again as they stand.
    std::string storedName;

    /// A record without blocks is written unused.
    void Write(std::uint8_t* record) const;

    /// Empty blocks for a record that is unused.
    static DirectoryRecord_t Read(const std::uint8_t* record);

    /// One byte 0 and 511 bytes 0xFF.
    static void WriteUnused(std::uint8_t* record);
};

} // namespace dsk
