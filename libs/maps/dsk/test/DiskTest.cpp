/*
 * Builds disk images in memory, changes them through disks, partitions and files, and checks both
 * the raw bytes and what a newly opened disk reads back. The usual path is to make a medium, write
 * and close files, flush the disk, then open a copy of the medium's bytes and compare. The flush
 * matters, since written data may stay in the cache until then. The expected offsets and counts
 * rest on blocks of 512 bytes and on a root directory whose records begin at block 8.
 */
#include "dsk/Disk.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/FileBuffer.h"
#include "dsk/Image.h"
#include "dsk/MemoryMedia.h"

#include "glo/Exception.h"
#include "glo/fil/FileError.h"

#include "dsk/test/Images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace dsk {
namespace {

std::string At(const glo::Bytes_t& bytes, std::size_t offset, std::size_t count)
{
    // Built from a pointer and a count, so zero bytes within the range are kept. Nothing checks
    // the range: offset plus count must not exceed the size of the bytes.
    return {reinterpret_cast<const char*>(bytes.data() + offset), count};
}

TEST(NewImage, WritesItsHeaderBootRecordAndTable)
{
    const glo::Bytes_t bytes = MakeImage({{L"A.IMG", Pattern(1000, 1)}}, 0, 1 << 20)->GetBytes();
    EXPECT_EQ(At(bytes, 0x10, 6), "DSKIMG");
    EXPECT_EQ(At(bytes, 0x30, 9), "\x10\xD4\x40\x10\x04\x41\x0D\x04\x41");
    EXPECT_EQ(At(bytes, 0x41, 6), "VELMOR");
    // 0x1FE is 510, so these are the last two bytes of the 512-byte first sector, where a boot
    // sector carries its signature.
    EXPECT_EQ(At(bytes, 0x1FE, 2), "\x55\xAA");
    EXPECT_EQ(bytes[0x0E], 1);

    const auto disk = Open(bytes);
    EXPECT_FALSE(disk->IsPreprogrammed());
    // 2 * 1 * 1024 gives 2048 sectors, which at 512 bytes each are the 1 << 20 bytes asked for.
    EXPECT_EQ(disk->GetFirstSector().header.geometry, (Geometry_t{2, 1, 1024}));
    ASSERT_EQ(disk->GetPartitionCount(), 1u);
    EXPECT_EQ(disk->GetPartition(0).GetDescription(), L"Test maps");
}

TEST(NewImage, KeepsTheSecondFormOfTheSignature)
{
    glo::Bytes_t bytes = MakeImage({{L"A", Pattern(10, 1)}}, 0, 1 << 20)->GetBytes();
    // Turns the signature DSKIMG into DSDIMG, so the disk below has to accept this form and must
    // not put the usual one back when it writes.
    bytes[0x12] = 'D';
    auto medium = glo::MakeSmart<MemoryMedia_t>(bytes);
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        File_t file{L"A", disk->GetPartition(0).GetRootDirectory(), File_t::Mode_t::Append};
        file.Write("more", 4);
        file.Close();
        disk->Flush();
    }
    EXPECT_EQ(At(medium->GetBytes(), 0x10, 6), "DSDIMG");
    // The 10 bytes from the image and the 4 appended ones.
    EXPECT_EQ(ReadFile(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory(), L"A").size(), 14u);
}

TEST(Files, TakeARecordPer240BlocksInNameOrderAndReadBackEqual)
{
    // 240 blocks just fill one record, while 241 need a second one for the last block. With one
    // file on each side of the limit, an error of one in the split shows up.
    const Files_t files{{L"LONG.IMG", Pattern(241 * 512, 2)}, {L"AA.IMG", Pattern(240 * 512, 3)}};
    const glo::Bytes_t bytes = MakeImage(files, 0, 1 << 20)->GetBytes();

    // The root's own record, then the files in name order, the second in two parts, then unused records.
    const std::size_t records = 8 * 512;
    // Record i begins at 4096 + i * 512: the root is record 0, AA.IMG record 1, and LONG.IMG
    // records 2 and 3.
    const auto record = [&](std::size_t i) { return bytes.data() + records + i * 512; };
    EXPECT_EQ(At(bytes, records + 1, 11), "           ");
    EXPECT_EQ(At(bytes, records + 512 + 1, 11), "AA      IMG");
    EXPECT_EQ(At(bytes, records + 1024 + 1, 11), "LONG    IMG");
    // Byte 17 counts the parts of one file from 0. ReadRoot refuses root records whose parts do
    // not follow each other in this way.
    EXPECT_EQ(record(2)[17], 0);
    EXPECT_EQ(At(bytes, records + 1536 + 1, 11), "LONG    IMG");
    EXPECT_EQ(record(3)[17], 1);
    EXPECT_EQ(record(3)[16], 0);
    // Compared with a std::string of four zeros, because a plain literal would end at its first
    // zero byte and count as empty.
    EXPECT_EQ(At(bytes, records + 1536 + 12, 4), std::string(4, '\0'));

    const auto disk = Open(bytes);
    EXPECT_EQ(ReadAll(disk->GetPartition(0).GetRootDirectory()), files);
}

TEST(Files, OfAnotherProgramKeepTheirNamesWhenTheDirectoryIsWrittenAgain)
{
    // Names that another program wrote with a full stop or a space inside the eight bytes of the name.
    const Files_t files{{L"AB.IMG", Pattern(700, 2)}, {L"CD.IMG", Pattern(900, 3)}};
    glo::Bytes_t bytes = MakeImage(files, 0, 1 << 20)->GetBytes();
    const std::size_t records = 8 * 512;
    // Record 1 is AB.IMG and record 2 is CD.IMG, and the name field begins one byte into a record.
    // Exactly 11 bytes are copied, so the literal's closing zero does not reach the next field.
    std::memcpy(bytes.data() + records + 512 + 1, "A.B     IMG", 11);
    std::memcpy(bytes.data() + records + 1024 + 1, "C D     IMG", 11);

    auto medium = glo::MakeSmart<MemoryMedia_t>(bytes);
    {
        // The field "C D     IMG" is found as C.IMG, a name that alone would be written back
        // without the D. The directory therefore has to remember the field as it was read.
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        // A file that grows has its directory written again.
        File_t file{L"C.IMG", disk->GetPartition(0).GetRootDirectory(), File_t::Mode_t::Append};
        const glo::Bytes_t more = Pattern(3000, 4);
        file.Write(more.data(), static_cast<std::uint32_t>(more.size()));
        file.Close();
        disk->Flush();
    }
    EXPECT_EQ(At(medium->GetBytes(), records + 512 + 1, 11), "A.B     IMG");
    EXPECT_EQ(At(medium->GetBytes(), records + 1024 + 1, 11), "C D     IMG");
    const Files_t read = ReadAll(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.begin()->second, Pattern(700, 2));
    // 900 bytes from the image and 3000 appended. C.IMG is the last entry in name order, so rbegin
    // finds it.
    EXPECT_EQ(read.rbegin()->second.size(), 3900u);
}

TEST(Files, ReadFromAScrambledImageAndKeepItScrambled)
{
    const Files_t files{{L"A.IMG", Pattern(5000, 4)}, {L"B", Pattern(700, 5)}};
    glo::Bytes_t bytes = MakeImage(files, 1, 1 << 20)->GetBytes();
    // XOR with a constant undoes itself, so the same loop scrambles the image here and gives the
    // plain bytes back further down.
    for (std::uint8_t& byte : bytes)
        byte ^= 0x5A;

    auto medium = glo::MakeSmart<MemoryMedia_t>(bytes);
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
        const Directory_t root = disk->GetPartition(0).GetRootDirectory();
        EXPECT_EQ(ReadAll(root), files);
        // A file written through the scrambled disk must be scrambled on the medium too. If it
        // went out plain, the loop below would garble it and the last comparison would fail.
        WriteFile(root, L"C.TXT", Pattern(3000, 6));
        disk->Flush();
    }
    // 0x5A is what a plain zero byte becomes, so the first sector is still scrambled after the
    // flush.
    EXPECT_EQ(medium->GetBytes()[0], 0x5A);
    glo::Bytes_t plain = medium->GetBytes();
    for (std::uint8_t& byte : plain)
        byte ^= 0x5A;
    Files_t expected = files;
    expected[L"C.TXT"] = Pattern(3000, 6);
    EXPECT_EQ(ReadAll(Open(plain)->GetPartition(0).GetRootDirectory()), expected);
}

TEST(Partitions, ShrinkAndAddAPartitionWithoutLosingFiles)
{
    auto medium = glo::MakeSmart<MemoryMedia_t>();
    const Files_t maps{{L"MAP1.IMG", Pattern(20000, 7)}, {L"MAP2.IMG", Pattern(9000, 8)}};
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 8, MakeGeometry(1 << 20));
        Partition_t& partition = disk->CreatePartition(L"Maps", PartitionSize_t::FromSectors(disk->GetFreeSectors()));
        partition.FormatDefault();
        const Directory_t root = partition.GetRootDirectory();
        // A hole between the maps stays: only the free blocks at the end go back.
        WriteFile(root, L"MAP1.IMG", maps.at(L"MAP1.IMG"));
        WriteFile(root, L"GONE", Pattern(4000, 9));
        WriteFile(root, L"MAP2.IMG", maps.at(L"MAP2.IMG"));
        File_t gone{L"GONE", root, File_t::Mode_t::Write};
        // Opening for writing does not shorten a file, so the size is set to 0 to give back its 8
        // blocks (4000 bytes, rounded up). They lie between the two maps.
        gone.GetFileBuffer().SetSize(0);
        gone.Close();
        // Blocks are handed out lowest first, so the 2 blocks of these 600 bytes go into the hole
        // that GONE left, not behind MAP2.IMG.
        WriteFile(root, L"LAST", Pattern(600, 10));
        const std::uint64_t used = partition.GetUsedBytes();
        disk->ShrinkLastPartition();
        // 8 blocks freed less 2 used again leaves 6. They lie before MAP2.IMG, so the partition
        // keeps them, while the free blocks behind that file are gone.
        EXPECT_EQ(partition.GetFreeBytes(), 6u * 512);
        EXPECT_EQ(partition.GetUsedBytes(), used);
        // The last block is now a used one, so there is no free end to drop, although 6 blocks are
        // still free. DropFreeEnd reports that as DiskFull_t.
        EXPECT_THROW(disk->ShrinkLastPartition(), DiskFull_t);

        // Takes the sectors that the first partition has just given up, so the shrinking has to
        // come first.
        Partition_t& user = disk->CreatePartition(L"USERDATA", PartitionSize_t::FromSectors(disk->GetFreeSectors()));
        user.FormatDefault();
        WriteFile(user.GetRootDirectory(), L"USER.DAT", Pattern(3000, 11));
        disk->Flush();
    }
    const auto disk = Open(medium->GetBytes());
    ASSERT_EQ(disk->GetPartitionCount(), 2u);
    const auto& table = disk->GetFirstSector().partitions;
    // The two counts are equal only because a block is one sector here. In general the sector
    // count is the block count shifted left by the block shift.
    EXPECT_EQ(table[0].sectorCount, disk->GetFirstSector().bootRecord.blockCount);
    // The first partition starts at sector 0, so its sector count is also where the second begins,
    // with no gap and no overlap.
    EXPECT_EQ(table[1].startSector, table[0].sectorCount);
    Files_t expected = maps;
    expected[L"LAST"] = Pattern(600, 10);
    EXPECT_EQ(ReadAll(disk->GetPartition(0).GetRootDirectory()), expected);
    EXPECT_EQ(disk->GetPartition(1).GetDescription(), L"USERDATA");
    EXPECT_EQ(ReadAll(disk->GetPartition(1).GetRootDirectory()), (Files_t{{L"USER.DAT", Pattern(3000, 11)}}));
}

TEST(Partitions, FindNoFreeSpaceBeyondTheSectorsThatATableCanName)
{
    // Another writer's geometry may give more sectors than the largest image, even more than 32 bits count: a
    // partition appended there would start or end at a sector that no table may name.
    const glo::Bytes_t image = MakeImage({}, 0, 1 << 20)->GetBytes();
    // The first geometry gives 63 * 255 * 1024 = 16450560 sectors. The second gives 1095183237375,
    // far above the 4294967296 values of 32 bits, so a product kept in 32 bits would wrap.
    for (const Geometry_t geometry : {Geometry_t{63, 255, 1024}, Geometry_t{255, 65535, 65535}}) {
        glo::Bytes_t bytes = image;
        Sector_t sector;
        std::copy_n(bytes.begin(), sector.size(), sector.begin());
        FirstImageSector_t first = ParseFirstSector(sector);
        first.header.geometry = geometry;
        // The boot record repeats these two numbers, so they are changed along with the header to
        // keep both in agreement.
        first.bootRecord.heads = geometry.heads;
        first.bootRecord.sectorsPerTrack = geometry.sectorsPerTrack;
        sector = BuildFirstSector(first);
        std::copy(sector.begin(), sector.end(), bytes.begin());
        const auto disk = Open(bytes);
        EXPECT_EQ(disk->GetFreeSectors(), MaxImageSectors - first.partitions[0].sectorCount) << geometry.heads;
    }
}

/// A medium whose writes fail once it is told so.
class FailingMedia_t : public MemoryMedia_t {
public:
    void Write(const void* data, std::uint32_t count) override
    {
        // Throws before the base class is called, so a failed write leaves the stored bytes as
        // they were.
        if (fail)
            throw fil::FileError_t{L"card"};
        MemoryMedia_t::Write(data, count);
    }
    bool fail = false;
};

TEST(Flush, ReportsAWriteThatFails)
{
    auto medium = glo::MakeSmart<FailingMedia_t>();
    const auto disk = glo::MakeSmart<Disk_t>(medium, 4, MakeGeometry(1 << 20));
    Partition_t& partition = disk->CreatePartition(L"", PartitionSize_t::FromSectors(disk->GetFreeSectors()));
    partition.FormatDefault();
    disk->Flush();
    medium->fail = true;
    // These 100 bytes fit in the cache, so writing them succeeds on the failing medium, and the
    // error appears only at the flush.
    WriteFile(partition.GetRootDirectory(), L"A", Pattern(100, 1));
    EXPECT_THROW(disk->Flush(), fil::FileError_t);
    // A failed eviction is reported to the writer, and the block stays to be written again.
    File_t file{L"B", partition.GetRootDirectory(), File_t::Mode_t::Write};
    // 64 blocks against a cache made with 4, so blocks must be evicted to the medium while the
    // write is still running.
    const glo::Bytes_t big = Pattern(64 * 512, 2);
    EXPECT_THROW(file.Write(big.data(), static_cast<std::uint32_t>(big.size())), fil::FileError_t);
    medium->fail = false;
    file.Close();
    disk->Flush();
    // Only A is compared: its blocks outlived the failed flush and were written later. How much of
    // B was taken before its write threw is left open.
    EXPECT_EQ(ReadAll(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory())[L"A"], Pattern(100, 1));
}

TEST(Files, HoldUpTo61440BlocksAndNoMore)
{
    // 61440 blocks are 256 records of 240 blocks, or 31457280 bytes.
    const glo::Bytes_t largest = Pattern(std::size_t{MaxFileBlocks} * 512, 12);
    auto medium = glo::MakeSmart<MemoryMedia_t>();
    {
        const auto disk = glo::MakeSmart<Disk_t>(medium, 32, MakeGeometry(64 << 20));
        Partition_t& partition = disk->CreatePartition(L"", {65535, 0});
        // Gives the root enough blocks for the many records of this file in advance, so that it
        // need not grow while the file's blocks are being allocated.
        partition.FormatForFiles({largest.size()});
        const Directory_t root = partition.GetRootDirectory();
        File_t file{L"BIG", root, File_t::Mode_t::Write};
        file.Write(largest.data(), static_cast<std::uint32_t>(largest.size()));
        // One more byte would need block number 61441. The limit met here is that of a single
        // file, not the end of the partition.
        EXPECT_THROW(file.Write("x", 1), DiskFull_t);
        file.Close();
        disk->Flush();
    }
    EXPECT_EQ(ReadFile(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory(), L"BIG"), largest);
}

TEST(Files, OfSizeZeroVanishOnReopening)
{
    auto medium = MakeImage({{L"KEEP", Pattern(10, 1)}, {L"EMPTY", {}}}, 0, 1 << 20);
    // A file of size 0 has no blocks to list, and ReadRoot, for one, takes a record without blocks
    // as the end of the records it is reading.
    EXPECT_EQ(ReadAll(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory()),
              (Files_t{{L"KEEP", Pattern(10, 1)}}));
}

TEST(RootDirectory, GrowsInOneRunOrRefuses)
{
    auto medium = glo::MakeSmart<MemoryMedia_t>();
    const auto disk = glo::MakeSmart<Disk_t>(medium, 8, MakeGeometry(1 << 20));
    Partition_t& partition = disk->CreatePartition(L"", PartitionSize_t::FromSectors(disk->GetFreeSectors()));
    // The smallest root possible: 8 blocks before the records and 1 block for the root's own
    // record.
    partition.Format(9);
    const Directory_t root = partition.GetRootDirectory();
    // The root holds its own record only; the next file grows it by a block, which is free.
    WriteFile(root, L"A", Pattern(512, 1));
    EXPECT_EQ(root.Find(L"")->GetBlocks().size(), 10u);
    // The root holds blocks 0 to 9 and A has taken block 10, so the root cannot grow in one run,
    // even though the partition has plenty of free blocks further on.
    EXPECT_THROW(root.CreateFile(L"B"), RootDirFull_t);
    // The refused creation must leave no entry behind, or the next flush would have a record with
    // no room for it.
    EXPECT_EQ(root.Find(L"B"), nullptr);
    disk->Flush();

    // The root's own entry lists the blocks it has now.
    const auto reopened = Open(medium->GetBytes());
    const Directory_t again = reopened->GetPartition(0).GetRootDirectory();
    EXPECT_EQ(again.Find(L"")->GetBlocks().size(), 10u);
    EXPECT_EQ(ReadFile(again, L"A"), Pattern(512, 1));
}

TEST(Files, OpenUnderTheRulesOfSharing)
{
    auto medium = MakeImage({{L"A.BIN", Pattern(1000, 1)}}, 0, 1 << 20);
    const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();
    {
        File_t first{L"A.BIN", root, File_t::Mode_t::Read};
        File_t second{L"A.BIN", root, File_t::Mode_t::Read};
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas inside would split the macro's arguments.
        EXPECT_THROW((File_t{L"A.BIN", root, File_t::Mode_t::Write}), fil::FileIsOpen_t);
        EXPECT_THROW(first.Write("x", 1), fil::BadFile_t);
        // Position 1000, the end of the file, is still allowed; 1001 is the first one beyond it.
        EXPECT_THROW(first.Seek(1001), fil::BadFilePosition_t);
    }
    EXPECT_THROW((File_t{L"NONE", root, File_t::Mode_t::Read}), fil::FileNotFound_t);
    // Eleven characters would fill the whole name field, but only eight may stand before the full
    // stop. The next name fails on its extension, four characters where three fit.
    EXPECT_THROW((File_t{L"TOOLONGNAME", root, File_t::Mode_t::Write}), fil::BadFileName_t);
    EXPECT_THROW((File_t{L"A.LONG", root, File_t::Mode_t::Write}), fil::BadFileName_t);

    // Writing does not shorten, appending starts at the end.
    {
        // The file is closed by the end of this scope. Were it still open, opening it again below
        // would be refused.
        File_t file{L"A.BIN", root, File_t::Mode_t::Write};
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetSize(), 1000u);
    }
    {
        File_t file{L"A.BIN", root, File_t::Mode_t::Append};
        EXPECT_EQ(file.GetPosition(), 1000u);
        file.Write("end", 3);
    }
    disk->Flush();
    glo::Bytes_t expected = Pattern(1000, 1);
    std::memcpy(expected.data(), "0123456789", 10);
    expected.insert(expected.end(), {'e', 'n', 'd'});
    EXPECT_EQ(ReadFile(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory(), L"A.BIN"), expected);
}

TEST(DirectoryIterator, AssignedKeepsItsOpenFileOnTheSameEntryAndClosesItForAnother)
{
    auto medium = MakeImage({{L"A.BIN", Pattern(1000, 1)}, {L"B.BIN", Pattern(600, 2)}}, 0, 1 << 20);
    const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();

    // The root's own entry comes first.
    DirectoryIterator_t first = root.begin();
    ++first;
    DirectoryIterator_t walker;
    walker = first;
    // The reference is held across the assignments below, which close and rebind this same object
    // instead of replacing it.
    File_t& file = *walker;
    EXPECT_EQ(file.GetName(), L"A.BIN");
    file.Open(File_t::Mode_t::Write);
    file.Write("changed", 7);

    // Onto itself, or from another iterator on the same entry: the file stays open.
    DirectoryIterator_t& same = walker;
    // Assigning through a reference to itself: closing the old file before looking at the source
    // would lose the open file here.
    walker = same;
    DirectoryIterator_t other = root.begin();
    ++other;
    EXPECT_EQ(other->GetName(), L"A.BIN");
    walker = other;
    EXPECT_TRUE(file.IsOpen());
    // The file is not merely flagged as open: it still holds its claim on A.BIN, so a second
    // writer is refused.
    EXPECT_THROW((File_t{L"A.BIN", root, File_t::Mode_t::Write}), fil::FileIsOpen_t);

    // From one on the next entry: the file is written back, closed and bound to that entry.
    ++other;
    EXPECT_EQ(other->GetName(), L"B.BIN");
    walker = other;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetName(), L"B.BIN");
    EXPECT_EQ(&*walker, &file);
    EXPECT_NO_THROW((File_t{L"A.BIN", root, File_t::Mode_t::Write})) << "closed";
    disk->Flush();
    glo::Bytes_t expected = Pattern(1000, 1);
    std::memcpy(expected.data(), "changed", 7);
    EXPECT_EQ(ReadFile(Open(medium->GetBytes())->GetPartition(0).GetRootDirectory(), L"A.BIN"), expected);

    // From a default-made one: the file is closed and bound to nothing.
    walker = DirectoryIterator_t{};
    EXPECT_THROW(file.GetName(), fil::FileNotOpen_t);
}

TEST(Files, GiveTheirReadWindow)
{
    auto medium = MakeImage({{L"A.BIN", Pattern(1000, 1)}}, 0, 1 << 20);
    const auto disk = Open(medium->GetBytes());
    File_t file{L"A.BIN", disk->GetPartition(0).GetRootDirectory(), File_t::Mode_t::Read};
    file.Seek(700);
    const std::uint8_t* bytes = nullptr;
    std::uint32_t behind = 0;
    // 1000 - 700 leaves 300 bytes up to the end of the file.
    ASSERT_EQ(file.GetContents(bytes, &behind), 300u);
    EXPECT_EQ(behind, 189u);
    EXPECT_EQ(bytes[0], Pattern(1000, 1)[700]);
    file.Seek(1000);
    EXPECT_EQ(file.GetContents(bytes), 0u);
    EXPECT_EQ(bytes, nullptr);

    const glo::SmartPtr_t<fil::FileIntf_t> clone = file.Clone();
    glo::Bytes_t read(1000);
    // Asks for more than the file holds. The read stops at the end after 1000 bytes, and it starts
    // at 0 although the original stands at 1000.
    EXPECT_EQ(clone->Read(read.data(), 2000), 1000u);
    EXPECT_EQ(read, Pattern(1000, 1));

    // Only a reader can be cloned.
    file.Close();
    // A closed file has no data to give, as its other reads say.
    EXPECT_THROW(file.GetContents(bytes), fil::FileNotOpen_t);
    const auto writable = glo::MakeSmart<Disk_t>(medium, 8);
    File_t writer{L"A.BIN", writable->GetPartition(0).GetRootDirectory(), File_t::Mode_t::Write};
    EXPECT_THROW(writer.Clone(), glo::Assert_t);
}

TEST(Disk, ClonesReadTheSameFiles)
{
    const Files_t files{{L"A.IMG", Pattern(3000, 1)}, {L"B.IMG", Pattern(300, 2)}};
    auto medium = MakeImage(files, 0, 1 << 20);
    const auto disk = glo::MakeSmart<Disk_t>(medium, 8);
    // The result is dropped: the call is there to have the partition opened before the disk is
    // cloned.
    disk->GetPartition(0);
    // The clone gets a medium of its own with equal bytes. CopyTree takes over block numbers and
    // the free map without reading the directory again, so they hold only for the same contents.
    const auto clone = glo::MakeSmart<Disk_t>(*disk, glo::MakeSmart<MemoryMedia_t>(medium->GetBytes()));
    EXPECT_EQ(ReadAll(clone->GetPartition(0).GetRootDirectory()), files);
}

} // namespace
} // namespace dsk
