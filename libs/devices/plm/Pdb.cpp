#include "plm/Pdb.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/Time.h"
#include "glo/fil/File.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/SafeFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace plm {
namespace {

/// A record entry: its offset, its attributes and a 3-byte id.
constexpr std::size_t EntrySize = 8;
constexpr std::uint8_t RecordAttributes = 0x40;
/// The next-list field and the count after the header.
constexpr std::size_t ListHeaderSize = 6;
/// The first record: the image size, the slice size as a power of two, and a zero.
constexpr std::size_t DescriptionSize = 6;
/// The image is copied in pieces of this many bytes.
constexpr std::uint32_t CopyPieceSize = 1u << 20;

class BigEndian_t {
public:
    void Put16(std::uint16_t value) { Put(value, 2); }
    void Put24(std::uint32_t value) { Put(value, 3); }
    void Put32(std::uint32_t value) { Put(value, 4); }
    void Put8(std::uint8_t value) { bytes.push_back(value); }

    std::vector<std::uint8_t> bytes;

private:
    void Put(std::uint32_t value, int count)
    {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
};

} // namespace

PdbHeader_t::PdbHeader_t(const std::wstring& databaseName, std::uint32_t databaseType) : type(databaseType)
{
    const std::string narrow = glo::ToNarrow(databaseName, win::GetUserAnsiCodePage());
    std::copy_n(narrow.begin(), std::min(narrow.size(), NameSize - 1), name.begin());
    if (type == FourCharCode("strm"))
        attributes = StreamAttribute;
    creationDate = static_cast<std::uint32_t>(glo::Time_t{}.GetSeconds()) + EpochOffset;
    modificationDate = creationDate;
}

std::array<std::uint8_t, PdbHeader_t::Size> PdbHeader_t::Encode() const
{
    BigEndian_t out;
    for (const char c : name)
        out.Put8(static_cast<std::uint8_t>(c));
    out.Put16(attributes);
    out.Put16(version);
    for (const std::uint32_t value : {creationDate, modificationDate, lastBackupDate, modificationNumber, appInfoOffset,
                                      sortInfoOffset, type, creator, uniqueIdSeed})
        out.Put32(value);
    std::array<std::uint8_t, Size> bytes{};
    std::copy(out.bytes.begin(), out.bytes.end(), bytes.begin());
    return bytes;
}

std::uint16_t CountPdbRecords(std::uint64_t imageSize)
{
    const std::uint32_t size = glo::NumericCast<std::uint32_t>(imageSize);
    const std::uint32_t count = size / SliceSize + 1 + (size % SliceSize != 0 ? 1 : 0);
    // The field holds the whole count, the partial last slice included.
    return glo::NarrowCast<std::uint16_t>(count);
}

void ImgToPdb(const std::wstring& imagePath, const std::wstring& pdbPath, const std::wstring& name)
{
    // The image is opened before anything is written, and the database is written aside and put in place only
    // when whole: a missing or shrinking image must not leave a cut database that would be queued for the handheld.
    // Only the bytes that the first record counts are copied, so the slices always agree with it.
    fil::File_t image{imagePath, fil::File_t::Mode_t::Read};
    const std::uint32_t imageSize = glo::NumericCast<std::uint32_t>(win::GetFileSize(imagePath));
    const std::uint16_t count = CountPdbRecords(imageSize);

    BigEndian_t head;
    const auto header = PdbHeader_t{name, FourCharCode("data")}.Encode();
    head.bytes.assign(header.begin(), header.end());
    head.Put32(0);
    head.Put16(count);
    const std::uint32_t description =
        static_cast<std::uint32_t>(PdbHeader_t::Size + ListHeaderSize) + EntrySize * count;
    head.Put32(description);
    head.Put8(RecordAttributes);
    head.Put24(0);
    for (std::uint32_t record = 1; record < count; ++record) {
        head.Put32(description + DescriptionSize + (record - 1) * SliceSize);
        head.Put8(RecordAttributes);
        head.Put24(record);
    }
    head.Put32(imageSize);
    head.Put8(SliceBits);
    head.Put8(0);

    win::SafeFile_t pdb{pdbPath};
    pdb.Write(head.bytes);
    std::vector<std::uint8_t> piece(std::min(CopyPieceSize, std::max<std::uint32_t>(imageSize, 1)));
    std::uint32_t left = imageSize;
    while (left > 0) {
        const std::uint32_t wanted = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(piece.size()));
        const std::uint32_t read = image.Read(piece.data(), wanted);
        // The image shrank while it was copied: no database of it is left behind.
        if (read != wanted)
            throw win::FileError_t{imagePath, EIO};
        pdb.Write(glo::ByteView_t{piece.data(), read});
        left -= read;
    }
    pdb.Commit();
}

} // namespace plm
