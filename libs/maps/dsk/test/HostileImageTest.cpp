/*
 * Damages single bytes of a small valid image and checks how opening and reading it ends.
 * `MakeImage` builds the image with the layer itself, a test patches records at fixed offsets, and
 * `Refuse` opens the result, walks it and turns an exception into a kind and a message that a
 * table can hold. The later tests patch or build images that must still open, and check how
 * records are joined, how a subdirectory grows and which names are accepted. The offsets hold only
 * for images with blocks of one sector.
 */
#include "dsk/Errors.h"
#include "dsk/Image.h"
#include "dsk/test/Images.h"

#include "glo/Encoding.h"
#include "glo/fil/FileError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Images from units and cards are outside input: whatever their bytes say, opening and walking one ends, and a
// broken one is refused with the layer's exceptions.

namespace dsk {
namespace {

// Directory records start 8 sectors into the image, at byte 4096, and take 512 bytes each. Record
// 0 is the root's own; the files follow in the name order of `Files_t`, so A.BIN is record 1 and
// SUB record 2.
constexpr std::size_t Records = 8 * 512;

std::uint8_t* Record(glo::Bytes_t& bytes, std::size_t index)
{
    return bytes.data() + Records + index * 512;
}

// Block numbers are 16 bits wide with the low byte first, and the list of them starts at byte 32
// of a record.
std::uint16_t FirstBlock(const glo::Bytes_t& bytes, std::size_t index)
{
    const std::uint8_t* record = bytes.data() + Records + index * 512;
    return static_cast<std::uint16_t>(record[32] | record[33] << 8);
}

/// Opens the image and reads every file of every partition and subdirectory.
void Walk(const Directory_t& directory, int depth = 0)
{
    // Bounds the recursion, so that directories nested in a loop fail the test instead of
    // exhausting the stack.
    ASSERT_LT(depth, 20);
    for (File_t& file : directory) {
        file.Open(File_t::Mode_t::Read);
        glo::Bytes_t bytes(file.GetSize());
        file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // The entry without a name is the root's own and is not entered, as it leads to no
        // subdirectory.
        if (file.IsDirectory() && !file.GetName().empty())
            Walk(*directory.GetSubdirectory(file.GetName()), depth + 1);
    }
}

/// How an image is refused: the kind of failure ("none" when it opens and walks whole) and its message.
struct Refusal_t {
    std::string kind;
    std::wstring message;
};

Refusal_t Refuse(const glo::Bytes_t& bytes)
{
    // Opening and walking share one `try`, because damage may show at either step. An exception of
    // another type is not caught here and fails the test.
    try {
        const auto disk = Open(bytes);
        for (std::size_t i = 0; i < disk->GetPartitionCount(); ++i)
            Walk(disk->GetPartition(i).GetRootDirectory());
        return {"none", {}};
    } catch (const BadStream_t& failure) {
        return {"BadStream", failure.GetMessage()};
    } catch (const BadImageHeader_t& failure) {
        return {"BadImageHeader", failure.GetMessage()};
    } catch (const fil::BadFile_t& failure) {
        return {"BadFile", failure.GetMessage()};
    }
}

/// SUB's records, written into its own block, make it a subdirectory.
void MakeSubdirectory(glo::Bytes_t& bytes, std::size_t index, const DirectoryRecord_t& inside)
{
    // A block number times 512 is a byte offset in the image only because the partition starts at
    // sector 0 and a block is one sector.
    inside.Write(bytes.data() + std::size_t{FirstBlock(bytes, index)} * 512);
    Record(bytes, index)[16] = 1;
}

TEST(HostileImage, IsRefusedWhateverItsBytesSayNamingWhatWasWrong)
{
    // SUB has 512 bytes, one block and exactly one record, so it can be turned into a subdirectory
    // without changing its size.
    const glo::Bytes_t image =
        MakeImage({{L"A.BIN", Pattern(2000, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // Each case changes a fresh copy of the image. Clearing the byte at 0x1FE leaves 0xAA in the
    // one after it, hence the reported 0xAA00. Setting a record's byte 33 to 0x40 makes the block
    // number at least 16384, while the whole image has 2048 sectors. Size bytes of 100 and 0 give
    // 100, which is not a multiple of the 512 bytes of a record.
    const struct {
        const char* what;
        std::function<void(glo::Bytes_t&)> change;
        std::string refusal;
        /// A phrase of the message that names what was wrong and where; empty where none is checked.
        std::wstring named;
    } cases[] = {
        {"as made", [](glo::Bytes_t&) {}, "none"},
        {"cut inside the first sector", [](glo::Bytes_t& bytes) { bytes.resize(300); }, "BadStream", L"offset 0"},
        {"another signature", [](glo::Bytes_t& bytes) { bytes[0x11] = 'X'; }, "BadStream", L"signature at offset 0x10"},
        {"sectors per track 0", [](glo::Bytes_t& bytes) { bytes[0x18] = 0; }, "BadStream", L"0 sectors per track"},
        {"another boot magic", [](glo::Bytes_t& bytes) { bytes[0x41] = 'X'; }, "BadStream"},
        {"a huge block shift", [](glo::Bytes_t& bytes) { bytes[0x62] = 200; }, "BadStream",
         L"found 200, expected at most 15"},
        {"blocks beyond the partition", [](glo::Bytes_t& bytes) { bytes[0x62] = 4; }, "BadStream"},
        {"a partition not from sector 0", [](glo::Bytes_t& bytes) { bytes[0x1BE + 8] = 1; }, "BadStream",
         L"Partition entry 0 at offset 0x1BE: starts at sector 1, expected 0"},
        {"no end mark", [](glo::Bytes_t& bytes) { bytes[0x1FE] = 0; }, "BadStream", L"offset 0x1FE: found 0xAA00"},
        {"the root's records out of order", [](glo::Bytes_t& bytes) { Record(bytes, 0)[17] = 1; }, "BadStream",
         L"offset 4096: part 1, expected 0"},
        {"records beyond the partition",
         [](glo::Bytes_t& bytes) { bytes[0x40] = 255, bytes[0x63] = 100, bytes[0x64] = 0; }, "BadStream"},
        {"a size beyond the blocks", [](glo::Bytes_t& bytes) { std::memset(Record(bytes, 1) + 12, 0x7F, 4); },
         "BadStream"},
        {"a block beyond the partition", [](glo::Bytes_t& bytes) { Record(bytes, 1)[33] = 0x40; }, "BadImageHeader",
         L"of A.BIN"},
        {"a block of two files", [](glo::Bytes_t& bytes) { Record(bytes, 2)[32] = Record(bytes, 1)[32]; }, "BadStream",
         L"twice (in the records of SUB)"},
        {"a subdirectory that lists itself",
         [](glo::Bytes_t& bytes) {
             // The record placed in SUB's block is again a directory named SUB with that same
             // block, so following it would never end.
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
        const auto refusal = Refuse(bytes);
        EXPECT_EQ(refusal.kind, test.refusal) << test.what;
        // Searching for an empty phrase finds it at position 0, so cases that name none pass here
        // whatever the message is.
        EXPECT_NE(refusal.message.find(test.named), std::wstring::npos)
            << test.what << ": " << glo::ToUtf8(refusal.message);
    }
}

TEST(Records, OfAnotherNameNeverJoinAFile)
{
    glo::Bytes_t bytes = MakeImage({{L"A.BIN", Pattern(2000, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // SUB's only record says that it continues a file.
    Record(bytes, 2)[17] = 1;
    const auto disk = Open(bytes);
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();
    // 2000 bytes take 4 blocks. A fifth would mean that SUB's block had been joined to A.BIN
    // merely because its record comes next and calls itself a continuation.
    EXPECT_EQ(root.Find(L"A.BIN")->GetBlocks().size(), 4u);
    EXPECT_EQ(ReadFile(root, L"A.BIN"), Pattern(2000, 1));
    ASSERT_NE(root.Find(L"SUB"), nullptr);
    EXPECT_EQ(root.Find(L"SUB")->GetBlocks().size(), 1u);
}

TEST(Subdirectory, IsReadAndRewrittenWhenItsFilesChange)
{
    glo::Bytes_t bytes = MakeImage({{L"DATA", Pattern(700, 1)}, {L"SUB", Pattern(512, 2)}}, 0, 1 << 20)->GetBytes();
    // DATA's blocks move into SUB as INNER.TXT.
    DirectoryRecord_t inner{L"INNER.TXT", 700, false, false, 0, {FirstBlock(bytes, 1), FirstBlock(bytes, 1)}};
    // 700 bytes take two blocks, and DATA, written first to an empty image, has them side by side.
    inner.blocks[1] = static_cast<std::uint16_t>(inner.blocks[0] + 1);
    MakeSubdirectory(bytes, 2, inner);
    // DATA's record has to go once its blocks belong to INNER.TXT, or two files would claim the
    // same blocks. Its first block was read from the record before this.
    DirectoryRecord_t::WriteUnused(Record(bytes, 1));

    // The test keeps its own pointer to the medium, so the flushed bytes can be taken from it
    // after the disk is gone.
    auto medium = glo::MakeSmart<MemoryMedia_t>(bytes);
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        const Directory_t root = disk->GetPartition(0).GetRootDirectory();
        EXPECT_FALSE(root.ContainsFile(L"SUB"));
        const Directory_t sub = *root.GetSubdirectory(L"SUB");
        EXPECT_EQ(ReadAll(sub), (Files_t{{L"INNER.TXT", Pattern(700, 1)}}));
        WriteFile(sub, L"NEW.TXT", Pattern(3000, 3));
        disk->Flush();
    }
    const auto disk = Open(medium->GetBytes());
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();
    // INNER.TXT and NEW.TXT take one record each, so SUB has grown from 512 to 1024 bytes.
    EXPECT_EQ(root.Find(L"SUB")->GetSize(), 1024u);
    EXPECT_EQ(ReadAll(*root.GetSubdirectory(L"SUB")),
              (Files_t{{L"INNER.TXT", Pattern(700, 1)}, {L"NEW.TXT", Pattern(3000, 3)}}));
}

TEST(Names, AreCutAtTheirFirstSpaceOnReading)
{
    const auto disk = Open(MakeImage({{L"MY MAP.IMG", Pattern(10, 1)}}, 0, 1 << 20)->GetBytes());
    // Only the part before the dot is cut; the extension stays.
    EXPECT_EQ(ReadAll(disk->GetPartition(0).GetRootDirectory()), (Files_t{{L"MY.IMG", Pattern(10, 1)}}));
}

TEST(Names, OutsideAsciiAreRefusedSoThatNoTwoFilesShareTheirStoredName)
{
    // Blocks of 4 KiB leave the root room for more records than its one file needs.
    auto medium = MakeImage({{L"A.IMG", Pattern(10, 1)}}, 3, 1 << 20);
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        const Directory_t root = disk->GetPartition(0).GetRootDirectory();
        for (const wchar_t* name : {L"\u00C4.IMG", L"\u00D6.IMG", L"A.\u00C4"})
            EXPECT_THROW(WriteFile(root, name, Pattern(100, 2)), fil::BadFileName_t) << name;
        // A valid name must still work after the three refusals, and the listing below shows that
        // those left no entry behind.
        WriteFile(root, L"B.IMG", Pattern(20, 3));
        disk->Flush();
    }
    EXPECT_EQ(ReadAll(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory()),
              (Files_t{{L"A.IMG", Pattern(10, 1)}, {L"B.IMG", Pattern(20, 3)}}));
}

} // namespace
} // namespace dsk
