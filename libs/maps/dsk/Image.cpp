#include "dsk/Image.h"

#include "dsk/Errors.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dsk {
namespace {

constexpr std::string_view Signature = "DSKIMG";
constexpr std::string_view SecondSignature = "DSDIMG";
constexpr std::string_view BootMagic = "VELMOR";
constexpr std::uint8_t SectorShift = 9;
constexpr std::size_t SignatureOffset = 0x10;
constexpr std::size_t BootRecordOffset = 0x40;
constexpr std::size_t PartitionTableOffset = 0x1BE;
constexpr std::size_t PartitionEntrySize = 16;
constexpr std::size_t DescriptionSize = 50;
constexpr std::size_t DescriptionFirstPart = 20;
constexpr std::uint16_t EndMark = 0xAA55;
constexpr std::size_t PartNumberLength = 12;
constexpr std::uint8_t MaxChsSector = 63;

/// Blocks above 16 MiB are refused: nothing writes them, and each cached block is held in memory whole.
constexpr std::uint8_t MaxBlockShift = 15;

void Put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t Get16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t Get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

bool Equals(const std::uint8_t* at, std::string_view text)
{
    return std::memcmp(at, text.data(), text.size()) == 0;
}

void PutText(std::uint8_t* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
}

/// The eight bytes of the name and the three of the extension, each filled with spaces, of a name "NAME.EXT".
std::string MakeNameFields(std::string_view name)
{
    const std::size_t dot = name.find('.');
    std::string stem{name.substr(0, dot)};
    std::string extension{dot == name.npos ? std::string_view{} : name.substr(dot + 1)};
    stem.resize(8, ' ');
    extension.resize(3, ' ');
    return stem + extension;
}

/// Up to the first space of a space-padded field.
std::string_view CutAtSpace(const std::uint8_t* at, std::size_t size)
{
    const std::string_view field{reinterpret_cast<const char*>(at), size};
    return field.substr(0, field.find(' '));
}

struct Chs_t {
    std::uint8_t head = 0;
    std::uint8_t sectorAndCylinder = 0;
    std::uint8_t cylinder = 0;
};

Chs_t ToChs(std::uint32_t sector, const Geometry_t& geometry)
{
    const std::uint32_t perCylinder = std::uint32_t{geometry.sectorsPerTrack} * geometry.heads;
    const std::uint32_t cylinder = sector / perCylinder;
    const std::uint32_t rest = sector % perCylinder;
    const std::uint32_t chsSector = rest % geometry.sectorsPerTrack + 1;
    return {static_cast<std::uint8_t>(rest / geometry.sectorsPerTrack),
            static_cast<std::uint8_t>((chsSector & 0x3F) | (cylinder >> 8 & 0x3) << 6),
            static_cast<std::uint8_t>(cylinder)};
}

/// The sector number that CHS bytes name, checked against the geometry. A failure names the partition entry, its
/// offset and `which` of its two sectors the bytes give.
std::uint32_t FromChs(const std::uint8_t* at, const Geometry_t& geometry, std::size_t entry, std::size_t entryOffset,
                      std::wstring_view which)
{
    const std::uint32_t head = at[0];
    const std::uint32_t sector = at[1] & 0x3F;
    const std::uint32_t cylinder = at[2] | (std::uint32_t{at[1]} & 0xC0) << 2;
    if (sector == 0 || sector > MaxChsSector || cylinder >= geometry.cylinders)
        throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}, {} sector: cylinder {}, head {}, sector "
                                      L"{}; expected a sector of 1 to {} and a cylinder below {}",
                                      entry, entryOffset, which, cylinder, head, sector, MaxChsSector,
                                      geometry.cylinders)};
    const std::uint64_t number =
        (std::uint64_t{cylinder} * geometry.heads + head) * geometry.sectorsPerTrack + sector - 1;
    if (number >= MaxImageSectors)
        throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}, {} sector: sector {} lies beyond the "
                                      L"largest image of {} sectors",
                                      entry, entryOffset, which, number, MaxImageSectors)};
    return static_cast<std::uint32_t>(number);
}

/// The bytes of a field as hexadecimal pairs, for a failure that names what was found.
std::wstring Hex(const std::uint8_t* at, std::size_t size)
{
    std::wstring text;
    for (std::size_t i = 0; i < size; ++i)
        text += fmt::format(L"{}{:02X}", i == 0 ? L"" : L" ", at[i]);
    return text;
}

void PutChs(std::uint8_t* at, const Chs_t& chs)
{
    at[0] = chs.head;
    at[1] = chs.sectorAndCylinder;
    at[2] = chs.cylinder;
}

void WriteBootRecord(std::uint8_t* at, const BootRecord_t& record)
{
    std::string description = glo::ToNarrow(record.description, win::GetUserAnsiCodePage());
    description.resize(DescriptionSize, ' ');
    at[0] = record.directoryStartSector;
    PutText(at + 1, BootMagic);
    PutText(at + 9, std::string_view{description}.substr(0, DescriptionFirstPart));
    Put16(at + 29, record.heads);
    Put16(at + 31, record.sectorsPerTrack);
    at[33] = SectorShift;
    at[34] = record.blockShift;
    Put16(at + 35, record.blockCount);
    PutText(at + 37, std::string_view{description}.substr(DescriptionFirstPart));
}

} // namespace

std::array<std::uint8_t, 9> PackPartNumber(const std::wstring& text)
{
    const std::string narrow = glo::ToNarrow(text, win::GetAsciiCodePage());
    unsigned __int128 number = 0;
    // Each character takes 6 bits, from space to underscore. A shorter text is padded with spaces, and a character
    // outside that range keeps only its low 6 bits: added whole, it would carry into the character before it.
    for (std::size_t i = 0; i < PartNumberLength; ++i) {
        const unsigned char character = i < narrow.size() ? static_cast<unsigned char>(narrow[i]) : ' ';
        number |= static_cast<unsigned __int128>((character - 32u) & 63u) << (66 - 6 * i);
    }
    std::array<std::uint8_t, 9> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    return bytes;
}

std::wstring UnpackPartNumber(const std::array<std::uint8_t, 9>& bytes)
{
    unsigned __int128 number = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        number |= static_cast<unsigned __int128>(bytes[i]) << (8 * i);
    std::string narrow;
    for (std::size_t i = 0; i < PartNumberLength; ++i)
        narrow += static_cast<char>(((number >> (66 - 6 * i)) & 63u) + 32u);
    return glo::ToWide(narrow, win::GetAsciiCodePage());
}

Sector_t BuildFirstSector(const FirstImageSector_t& first)
{
    Sector_t sector{};
    std::uint8_t* at = sector.data();
    const ImageHeader_t& header = first.header;
    const std::tm created = header.created.ToUtcTm();
    at[0x08] = static_cast<std::uint8_t>(header.version / 100);
    at[0x09] = static_cast<std::uint8_t>(header.version % 100);
    at[0x0A] = static_cast<std::uint8_t>(created.tm_mon + 1);
    at[0x0B] = static_cast<std::uint8_t>(created.tm_year);
    at[0x0E] = header.flags;
    PutText(at + SignatureOffset, header.dsdSignature ? SecondSignature : Signature);
    Put16(at + 0x16, SectorSize);
    Put16(at + 0x18, header.geometry.sectorsPerTrack);
    Put16(at + 0x1A, header.geometry.heads);
    Put16(at + 0x1C, header.geometry.cylinders);
    const auto partNumber = PackPartNumber(header.partNumber);
    std::copy(partNumber.begin(), partNumber.end(), at + 0x30);
    Put16(at + 0x39, static_cast<std::uint16_t>(created.tm_year + 1900));
    at[0x3B] = static_cast<std::uint8_t>(created.tm_mon + 1);
    at[0x3C] = static_cast<std::uint8_t>(created.tm_mday);
    at[0x3D] = static_cast<std::uint8_t>(created.tm_hour);
    at[0x3E] = static_cast<std::uint8_t>(created.tm_min);
    at[0x3F] = static_cast<std::uint8_t>(created.tm_sec);

    WriteBootRecord(at + BootRecordOffset, first.bootRecord);

    for (std::size_t i = 0; i < first.partitions.size(); ++i) {
        const PartitionDescriptor_t& partition = first.partitions[i];
        std::uint8_t* entry = at + PartitionTableOffset + i * PartitionEntrySize;
        PutChs(entry + 1, ToChs(partition.startSector, header.geometry));
        PutChs(entry + 5, ToChs(partition.startSector + partition.sectorCount - 1, header.geometry));
        Put32(entry + 8, partition.startSector);
        Put32(entry + 12, partition.sectorCount);
    }
    Put16(at + PartitionTableOffset + MaxPartitions * PartitionEntrySize, EndMark);

    for (std::uint8_t& byte : sector)
        byte ^= first.scrambling;
    return sector;
}

FirstImageSector_t ParseFirstSector(const Sector_t& stored)
{
    FirstImageSector_t first;
    const std::uint8_t* signature = stored.data() + SignatureOffset;
    if (!Equals(signature, Signature) && !Equals(signature, SecondSignature))
        first.scrambling = signature[0] ^ static_cast<std::uint8_t>(Signature[0]);
    Sector_t plain = stored;
    for (std::uint8_t& byte : plain)
        byte ^= first.scrambling;
    const std::uint8_t* at = plain.data();

    ImageHeader_t& header = first.header;
    if (Equals(at + SignatureOffset, SecondSignature))
        header.dsdSignature = true;
    else if (!Equals(at + SignatureOffset, Signature))
        throw BadStream_t{fmt::format(L"Image signature at offset 0x{:X}: found bytes {}, expected \"{}\" or \"{}\"",
                                      SignatureOffset, Hex(stored.data() + SignatureOffset, Signature.size()),
                                      glo::ToWide(Signature, win::GetAsciiCodePage()),
                                      glo::ToWide(SecondSignature, win::GetAsciiCodePage()))};
    header.version = static_cast<std::uint16_t>(at[0x08] * 100 + at[0x09]);
    header.flags = at[0x0E];
    const std::uint16_t sectorsPerTrack = Get16(at + 0x18);
    header.geometry = {static_cast<std::uint8_t>(sectorsPerTrack), Get16(at + 0x1A), Get16(at + 0x1C)};
    if (Get16(at + 0x16) != SectorSize || sectorsPerTrack == 0 || sectorsPerTrack > 255 || header.geometry.heads == 0 ||
        header.geometry.cylinders == 0)
        throw BadStream_t{fmt::format(L"Image geometry at offset 0x16: sector size {}, {} sectors per track, {} heads, "
                                      L"{} cylinders; expected sectors of {} bytes, 1 to 255 sectors per track and "
                                      L"no count of 0",
                                      Get16(at + 0x16), sectorsPerTrack, header.geometry.heads,
                                      header.geometry.cylinders, SectorSize)};
    std::array<std::uint8_t, 9> partNumber;
    std::copy_n(at + 0x30, partNumber.size(), partNumber.begin());
    header.partNumber = UnpackPartNumber(partNumber);
    try {
        header.created = glo::Time_t{Get16(at + 0x39), at[0x3B], at[0x3C], at[0x3D], at[0x3E], at[0x3F]};
    } catch (const glo::OutOfRange_t&) {
        // A time that cannot be told is no reason to refuse the image; it keeps the epoch.
    }

    first.bootRecord = ParseBootRecord(plain, header.geometry);

    std::uint32_t nextStart = 0;
    bool ended = false;
    for (std::size_t i = 0; i < MaxPartitions; ++i) {
        const std::size_t entryOffset = PartitionTableOffset + i * PartitionEntrySize;
        const std::uint8_t* entry = at + entryOffset;
        if (entry[0] != 0 || entry[4] != 0)
            throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}: status 0x{:02X} and type 0x{:02X}, "
                                          L"expected both 0",
                                          i, entryOffset, entry[0], entry[4])};
        const PartitionDescriptor_t partition{Get32(entry + 8), Get32(entry + 12)};
        if (partition.sectorCount == 0) {
            ended = true;
            continue;
        }
        const std::uint64_t last = std::uint64_t{partition.startSector} + partition.sectorCount - 1;
        // Partitions are numbered by their entries, each starting where the one before ends: a used entry behind an
        // empty one would stand for a partition behind one that does not exist.
        if (ended)
            throw BadStream_t{
                fmt::format(L"Partition entry {} at offset 0x{:X} follows an empty entry", i, entryOffset)};
        if (partition.startSector != nextStart)
            throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}: starts at sector {}, expected {}", i,
                                          entryOffset, partition.startSector, nextStart)};
        if (const std::uint32_t first = FromChs(entry + 1, header.geometry, i, entryOffset, L"first");
            first != partition.startSector)
            throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}: first sector {} by its cylinder, head "
                                          L"and sector, {} by its number",
                                          i, entryOffset, first, partition.startSector)};
        if (const std::uint32_t end = FromChs(entry + 5, header.geometry, i, entryOffset, L"last"); end != last)
            throw BadStream_t{fmt::format(L"Partition entry {} at offset 0x{:X}: last sector {} by its cylinder, head "
                                          L"and sector, {} by its count",
                                          i, entryOffset, end, last)};
        nextStart = static_cast<std::uint32_t>(last + 1);
        first.partitions.push_back(partition);
    }
    const std::size_t endMarkOffset = PartitionTableOffset + MaxPartitions * PartitionEntrySize;
    if (const std::uint16_t endMark = Get16(at + endMarkOffset); endMark != EndMark)
        throw BadStream_t{fmt::format(L"End mark of the partition table at offset 0x{:X}: found 0x{:04X}, expected "
                                      L"0x{:04X}",
                                      endMarkOffset, endMark, EndMark)};
    return first;
}

Sector_t BuildBootSector(const BootRecord_t& record)
{
    Sector_t sector{};
    WriteBootRecord(sector.data() + BootRecordOffset, record);
    return sector;
}

BootRecord_t ParseBootRecord(const Sector_t& plain, const Geometry_t& geometry)
{
    const std::uint8_t* at = plain.data() + BootRecordOffset;
    if (!Equals(at + 1, BootMagic))
        throw BadStream_t{fmt::format(L"Boot record mark at offset 0x{:X}: found bytes {}, expected \"{}\"",
                                      BootRecordOffset + 1, Hex(at + 1, BootMagic.size()),
                                      glo::ToWide(BootMagic, win::GetAsciiCodePage()))};
    if (at[33] != SectorShift)
        throw BadStream_t{fmt::format(L"Sector shift of the boot record at offset 0x{:X}: found {}, expected {}",
                                      BootRecordOffset + 33, at[33], SectorShift)};
    if (at[34] > MaxBlockShift)
        throw BadStream_t{fmt::format(L"Block shift of the boot record at offset 0x{:X}: found {}, expected at most {}",
                                      BootRecordOffset + 34, at[34], MaxBlockShift)};
    BootRecord_t record;
    record.directoryStartSector = at[0];
    std::string description{reinterpret_cast<const char*>(at + 9), DescriptionFirstPart};
    description.append(reinterpret_cast<const char*>(at + 37), DescriptionSize - DescriptionFirstPart);
    description.erase(description.find_last_not_of(' ') + 1);
    record.description = glo::ToWide(description, win::GetUserAnsiCodePage());
    record.heads = Get16(at + 29);
    record.sectorsPerTrack = Get16(at + 31);
    record.blockShift = at[34];
    record.blockCount = Get16(at + 35);
    if (record.heads != geometry.heads || record.sectorsPerTrack != geometry.sectorsPerTrack)
        throw BadStream_t{fmt::format(L"Boot record at offset 0x{:X}: {} heads and {} sectors per track, while the "
                                      L"image header gives {} and {}",
                                      BootRecordOffset, record.heads, record.sectorsPerTrack, geometry.heads,
                                      geometry.sectorsPerTrack)};
    return record;
}

void DirectoryRecord_t::Write(std::uint8_t* record) const
{
    if (blocks.empty()) {
        WriteUnused(record);
        return;
    }
    std::memset(record, 0xFF, Size);
    record[0] = 1;
    const std::string fields =
        storedName.size() == NameFieldsSize ? storedName : MakeNameFields(glo::ToNarrow(name, win::GetAsciiCodePage()));
    std::memcpy(record + 1, fields.data(), NameFieldsSize);
    Put32(record + 12, size);
    record[16] = static_cast<std::uint8_t>((directory ? 1 : 0) | (readOnly ? 2 : 0));
    record[17] = part;
    for (std::size_t i = 0; i < blocks.size() && i < BlocksPerRecord; ++i)
        Put16(record + 32 + 2 * i, blocks[i]);
}

DirectoryRecord_t DirectoryRecord_t::Read(const std::uint8_t* record)
{
    constexpr std::uint16_t NoBlock = 0xFFFF;
    DirectoryRecord_t read;
    if (record[0] == 0)
        return read;
    for (std::size_t i = 0; i < BlocksPerRecord; ++i) {
        const std::uint16_t block = Get16(record + 32 + 2 * i);
        if (block == NoBlock)
            break;
        read.blocks.push_back(block);
    }
    std::string name{CutAtSpace(record + 1, 8)};
    if (record[9] != ' ')
        name.append(".").append(CutAtSpace(record + 9, 3));
    read.name = glo::ToWide(name, win::GetAsciiCodePage());
    // A name that would be written back otherwise keeps the bytes that were read.
    if (std::string fields{reinterpret_cast<const char*>(record + 1), NameFieldsSize}; fields != MakeNameFields(name))
        read.storedName = std::move(fields);
    read.size = Get32(record + 12);
    read.directory = record[16] & 1;
    read.readOnly = record[16] & 2;
    read.part = record[17];
    return read;
}

void DirectoryRecord_t::WriteUnused(std::uint8_t* record)
{
    record[0] = 0;
    std::memset(record + 1, 0xFF, Size - 1);
}

} // namespace dsk
