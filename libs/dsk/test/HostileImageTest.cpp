/*
 * Damages small disk images byte by byte and checks that opening and walking them ends in the
 * expected refusal, then that sound subdirectories and names are read properly. Each damaged image
 * starts as a copy of a good one, so a case shows the effect of its own change only. The helpers
 * address directory records by position: 0 is the root's own, and the files follow in the order
 * given to MakeImage. An exception that a test does not expect escapes and fails it.
 */
#include "dsk/Errors.h"
#include "dsk/Image.h"
#include "dsk/test/Images.h"

#include "fil/FileError.h"
#include "glo/Encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Images from units and cards are outside input: whatever their bytes say, opening and walking one ends, and a
// broken one is refused with the layer's exceptions.

namespace dsk {
namespace {

// The directory records start at byte 4096 in the images made here, which is the offset that the
// message about the root's records names. The helpers below depend on this layout.
constexpr std::size_t Records = 8 * 512;

// The index is not checked, so the image must be long enough to hold the record.
std::uint8_t* Record(glo::Bytes_t& bytes, std::size_t index)
{
    return bytes.data() + Records + index * 512;
}

std::uint16_t FirstBlock(const glo::Bytes_t& bytes, std::size_t index)
{
    const std::uint8_t* record = bytes.data() + Records + index * 512;
    // The block number is stored with its low byte first: bytes 0x05 and 0x01 give 0x0105, which
    // is 261.
    return static_cast<std::uint16_t>(record[32] | record[33] << 8);
}

/// Opens the image and reads every file of every partition and subdirectory.
void Walk(const Directory_t& directory, int depth = 0)
{
    // Directories that contain each other would recurse without end; the limit turns that into a
    // failed test before the stack runs out.
    ASSERT_LT(depth, 20);
    for (File_t& file : directory) {
        file.Open(File_t::Mode_t::Read);
        glo::Bytes_t bytes(file.GetSize());
        file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // A directory entry without a name cannot be fetched by name, so the walk does not descend
        // into it.
        if (file.IsDirectory() && !file.GetName().empty())
            Walk(*directory.GetSubdirectory(file.GetName()), depth + 1);
    }
}

// Gives the kind of refusal as text, so that the cases can be a table. Opening alone is not
// enough, as some damage may show only when the files and subdirectories are read.
std::string Refusal(const glo::Bytes_t& bytes)
{
    try {
        const auto disk = Open(bytes);
        for (std::size_t i = 0; i < disk->GetPartitionCount(); ++i)
            Walk(disk->GetPartition(i).GetRootDirectory());
        return "none";
    } catch (const BadStream_t&) {
        return "BadStream";
    } catch (const BadImageHeader_t&) {
        return "BadImageHeader";
    } catch (const fil::BadFile_t&) {
        return "BadFile";
    }
}

/// SUB's records, written into its own block, make it a subdirectory.
void MakeSubdirectory(glo::Bytes_t& bytes, std::size_t index, const DirectoryRecord_t& inside)
{
    // A block is 512 bytes here, so its number times 512 is its offset in the image. One record
    // fills one block, which is why SUB is made with 512 bytes.
    inside.Write(bytes.data() + std::size_t{FirstBlock(bytes, index)} * 512);
    // This byte marks the entry as a directory; its stated size of 512 stays and now means one
    // record.
    Record(bytes, index)[16] = 1;
}

TEST(HostileImage, IsRefusedWhateverItsBytesSay)
{
    // A.BIN takes four blocks, as 2000 bytes fill three and part of a fourth, and SUB takes one.
    // Their records are 1 and 2.
    const glo::Bytes_t image =
        MakeImage({{L"A.BIN", Pattern(2000, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // The changes aim at single fields. Four bytes of 0x7F at 12 claim a size of about 2 GiB; 0x40
    // in the high byte of a block number makes it at least 16384, or 8 MiB into the image; and a
    // size of 100 is no multiple of the 512 bytes of a record. The case without a change shows
    // that the image itself is accepted.
    const struct {
        const char* what;
        std::function<void(glo::Bytes_t&)> change;
        std::string refusal;
    } cases[] = {
        {"as made", [](glo::Bytes_t&) {}, "none"},
        {"cut inside the first sector", [](glo::Bytes_t& bytes) { bytes.resize(300); }, "BadStream"},
        {"another signature", [](glo::Bytes_t& bytes) { bytes[0x11] = 'X'; }, "BadStream"},
        {"sectors per track 0", [](glo::Bytes_t& bytes) { bytes[0x18] = 0; }, "BadStream"},
        {"another boot magic", [](glo::Bytes_t& bytes) { bytes[0x41] = 'X'; }, "BadStream"},
        {"a huge block shift", [](glo::Bytes_t& bytes) { bytes[0x62] = 200; }, "BadStream"},
        {"blocks beyond the partition", [](glo::Bytes_t& bytes) { bytes[0x62] = 4; }, "BadStream"},
        {"a partition not from sector 0", [](glo::Bytes_t& bytes) { bytes[0x1BE + 8] = 1; }, "BadStream"},
        {"no end mark", [](glo::Bytes_t& bytes) { bytes[0x1FE] = 0; }, "BadStream"},
        {"the root's records out of order", [](glo::Bytes_t& bytes) { Record(bytes, 0)[17] = 1; }, "BadStream"},
        {"records beyond the partition",
         [](glo::Bytes_t& bytes) { bytes[0x40] = 255, bytes[0x63] = 100, bytes[0x64] = 0; }, "BadStream"},
        {"a size beyond the blocks", [](glo::Bytes_t& bytes) { std::memset(Record(bytes, 1) + 12, 0x7F, 4); },
         "BadStream"},
        {"a block beyond the partition", [](glo::Bytes_t& bytes) { Record(bytes, 1)[33] = 0x40; }, "BadImageHeader"},
        {"a block of two files", [](glo::Bytes_t& bytes) { Record(bytes, 2)[32] = Record(bytes, 1)[32]; }, "BadStream"},
        {"a subdirectory that lists itself",
         [](glo::Bytes_t& bytes) {
             // The record inside SUB is again a directory SUB, at the very block that holds it, so
             // following it would never reach an end.
             MakeSubdirectory(bytes, 2, {L"SUB", 512, true, false, 0, {FirstBlock(bytes, 2)}});
         },
         "BadStream"},
        {"a subdirectory of no whole records",
         [](glo::Bytes_t& bytes) { Record(bytes, 2)[16] = 1, Record(bytes, 2)[12] = 100, Record(bytes, 2)[13] = 0; },
         "BadFile"},
    };
    for (const auto& test : cases) {
        glo::Bytes_t bytes = image;
        test.change(bytes);
        EXPECT_EQ(Refusal(bytes), test.refusal) << test.what;
    }
}

TEST(HostileImage, IsRefusedWithWhatWasWrongAndWhere)
{
    const glo::Bytes_t image =
        MakeImage({{L"A.BIN", Pattern(2000, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // Each text is only the part of the message that gives the place or the value, so the rest may
    // be reworded. The end mark is read low byte first: with its first byte zeroed, 55 AA becomes
    // 0xAA00.
    const struct {
        const char* what;
        std::function<void(glo::Bytes_t&)> change;
        std::wstring named;
    } cases[] = {
        {"cut inside the first sector", [](glo::Bytes_t& bytes) { bytes.resize(300); }, L"offset 0"},
        {"another signature", [](glo::Bytes_t& bytes) { bytes[0x11] = 'X'; }, L"signature at offset 0x10"},
        {"sectors per track 0", [](glo::Bytes_t& bytes) { bytes[0x18] = 0; }, L"0 sectors per track"},
        {"a huge block shift", [](glo::Bytes_t& bytes) { bytes[0x62] = 200; }, L"found 200, expected at most 15"},
        {"a partition not from sector 0", [](glo::Bytes_t& bytes) { bytes[0x1BE + 8] = 1; },
         L"Partition entry 0 at offset 0x1BE: starts at sector 1, expected 0"},
        {"no end mark", [](glo::Bytes_t& bytes) { bytes[0x1FE] = 0; }, L"offset 0x1FE: found 0xAA00"},
        {"the root's records out of order", [](glo::Bytes_t& bytes) { Record(bytes, 0)[17] = 1; },
         L"offset 4096: part 1, expected 0"},
        {"a block beyond the partition", [](glo::Bytes_t& bytes) { Record(bytes, 1)[33] = 0x40; }, L"of A.BIN"},
        {"a block of two files", [](glo::Bytes_t& bytes) { Record(bytes, 2)[32] = Record(bytes, 1)[32]; },
         L"twice (in the records of SUB)"},
    };
    for (const auto& test : cases) {
        glo::Bytes_t bytes = image;
        test.change(bytes);
        // Stays empty when the image is accepted, and then the search below fails, so a missing
        // refusal is noticed too.
        std::wstring message;
        try {
            const auto disk = Open(bytes);
            for (std::size_t i = 0; i < disk->GetPartitionCount(); ++i)
                Walk(disk->GetPartition(i).GetRootDirectory());
        } catch (const glo::Exception_t& failure) {
            message = failure.GetMessage();
        }
        EXPECT_NE(message.find(test.named), std::wstring::npos) << test.what << ": " << glo::ToUtf8(message);
    }
}

TEST(Subdirectory, IsReadAndRewrittenWhenItsFilesChange)
{
    // DATA's 700 bytes take two blocks, 512 bytes and 188, and both have to move.
    glo::Bytes_t bytes = MakeImage({{L"DATA", Pattern(700, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // DATA's blocks move into SUB as INNER.TXT.
    DirectoryRecord_t inner{L"INNER.TXT", 700, false, false, 0, {FirstBlock(bytes, 1), FirstBlock(bytes, 1)}};
    // Relies on MakeImage placing the blocks of a file one after the other.
    inner.blocks[1] = static_cast<std::uint16_t>(inner.blocks[0] + 1);
    MakeSubdirectory(bytes, 2, inner);
    // The old record has to go, or the two blocks would belong to two files and the image would be
    // refused. It goes last, as the first block was read from it above.
    DirectoryRecord_t::WriteUnused(Record(bytes, 1));

    // The medium outlives the disk below, so its bytes can be opened again once that disk is gone.
    auto medium = glo::MakeSmart<MemoryMedia_t>(bytes);
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        const Directory_t root = disk->GetPartition(0).GetRootDirectory();
        // A subdirectory does not count as a file, though Find returns its entry.
        EXPECT_FALSE(root.ContainsFile(L"SUB"));
        const Directory_t sub = *root.GetSubdirectory(L"SUB");
        EXPECT_EQ(ReadAll(sub), (Files_t{{L"INNER.TXT", Pattern(700, 1)}}));
        WriteFile(sub, L"NEW.TXT", Pattern(3000, 3));
        // Writes the changes to the medium, from whose bytes the image is opened anew below.
        disk->Flush();
    }
    const auto disk = Open(medium->GetBytes());
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();
    // Two files need two records of 512 bytes, so SUB's entry must have grown from 512 to 1024.
    EXPECT_EQ(root.Find(L"SUB")->GetSize(), 1024u);
    EXPECT_EQ(ReadAll(*root.GetSubdirectory(L"SUB")),
              (Files_t{{L"INNER.TXT", Pattern(700, 1)}, {L"NEW.TXT", Pattern(3000, 3)}}));
}

TEST(Names, AreCutAtTheirFirstSpaceOnReading)
{
    const auto disk = Open(MakeImage({{L"MY MAP.IMG", Pattern(10, 1)}}, 0, 1 << 20)->GetBytes());
    // Only the part before the dot is cut, and the extension stays: MY MAP.IMG is read as MY.IMG,
    // with its contents unchanged.
    EXPECT_EQ(ReadAll(disk->GetPartition(0).GetRootDirectory()), (Files_t{{L"MY.IMG", Pattern(10, 1)}}));
}

} // namespace
} // namespace dsk
