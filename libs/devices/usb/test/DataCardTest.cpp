/*
 * Drives whole cards through the card, table and raw layers and compares the results with the
 * pages the simulated programmer holds. A test inserts a card with chosen bad blocks, erases
 * before it writes, then reads back both through the card, which skips bad blocks, and through
 * StoredData, which takes physical page numbers. The bad-block table sits in page 1 of block 0, so
 * many tests follow what happens to those 512 bytes. A card object built a second time shows what
 * was really stored, not just remembered.
 */
#include "usb/DataCard.h"

#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/File.h"
#include "dsk/MemoryMedia.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"
#include "usb/DcpMedia.h"
#include "usb/Exceptions.h"
#include "usb/test/CardFixture.h"

namespace usb {
namespace {

constexpr std::uint64_t Block = 16384;
// 16384 / 512 = 32, so page 1 of physical block n is page 32 * n + 1.
constexpr std::uint64_t PagesPerBlock = Block / 512;

using DataCard = CardFixture_t;

/// A disk image of the size with one file in it.
glo::Bytes_t MakeImage(std::uint64_t size, const std::vector<std::uint8_t>& content)
{
    // The medium is held outside the inner scope, so its bytes are taken only after the file is
    // closed, the disk flushed and both are gone.
    auto medium = glo::MakeSmart<dsk::MemoryMedia_t>();
    {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(medium, 16, dsk::MakeGeometry(size));
        dsk::Partition_t& partition =
            disk->CreatePartition(L"MAPS", dsk::PartitionSize_t::FromSectors(disk->GetFreeSectors()));
        partition.FormatDefault();
        dsk::File_t file{L"MAP.IMG", partition.GetRootDirectory(), dsk::File_t::Mode_t::Write};
        file.Write(content.data(), static_cast<std::uint32_t>(content.size()));
        file.Close();
        disk->Flush();
    }
    return medium->GetBytes();
}

std::vector<std::uint8_t> ReadFile(dsk::Disk_t& disk)
{
    dsk::File_t file{L"MAP.IMG", disk.GetPartition(0).GetRootDirectory(), dsk::File_t::Mode_t::Read};
    std::vector<std::uint8_t> bytes(file.GetSize());
    file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Bad blocks are given out of order here and come back sorted, because the card reports them as a
// set.
TEST_F(DataCard, OfThreeBadBlocksHasTheirBytesLessAndKeepsTheTableThroughEraseAll)
{
    Insert({7, 200, 12});
    {
        DataCard_t card{never_, Name};
        // Three bad blocks of 16384 bytes take 49152 bytes off the 128 MB of the chip.
        EXPECT_EQ(card.GetSize(), 134217728u - 49152u);
        EXPECT_EQ(card.GetBadBlocks(), (std::set<std::uint16_t>{7, 12, 200}));
        CardProgress_t progress;
        card.EraseAll(progress);
        EXPECT_EQ(progress.GetPhase(), Phase_t::Erasing);
        // Progress ends at 134217728 / 16384 = 8192, the blocks of the whole chip, with the three
        // bad ones counted in.
        EXPECT_EQ(progress.GetCurrent(), 8192u);
        EXPECT_TRUE(card.IsBlank(progress));
    }
    // The first card object has gone, so this one can know the bad blocks only from the table on
    // the card, which EraseAll must have kept.
    DataCard_t again{never_, Name};
    EXPECT_EQ(again.GetBadBlocks(), (std::set<std::uint16_t>{7, 12, 200}));
    EXPECT_EQ(again.GetSize(), 134217728u - 49152u);
}

TEST_F(DataCard, TakesAnImageAcrossABadBlockThatVerifiesAndOpens)
{
    Insert({3});
    const std::vector<std::uint8_t> content = Pattern(200000, 1);
    const glo::Bytes_t bytes = MakeImage(1 << 20, content);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    {
        DataCard_t card{never_, Name};
        CardProgress_t progress;
        card.EraseAll(progress);
        bin::imemstream writing{bytes.data(), bytes.size()};
        card.WriteAll(writing, size, progress);
        EXPECT_EQ(progress.GetCurrent(), size);
        bin::imemstream verifying{bytes.data(), bytes.size()};
        EXPECT_TRUE(card.Verify(verifying, size, progress));

        std::vector<std::uint8_t> changed(bytes.begin(), bytes.end());
        // One bit in logical block 5, beyond the bad block, is enough for Verify to fail. It shows
        // that the comparison goes on after the skip.
        changed[5 * Block + 77] ^= 1;
        bin::imemstream different{changed.data(), changed.size()};
        EXPECT_FALSE(card.Verify(different, size, progress));
    }
    // Logical block 3 went to physical block 4.
    EXPECT_EQ(StoredData(4 * PagesPerBlock),
              std::vector<std::uint8_t>(bytes.begin() + 3 * Block, bytes.begin() + 3 * Block + 512));
    thr::CancelRequestedFunctor_t never;
    // Opens the card as a disk medium under the same programmer name. The file comes back whole
    // only if the medium skips block 3 as the writing did.
    const auto disk =
        glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>{new mpl::DcpMedia_t{Name, never, true}}, 8);
    EXPECT_EQ(ReadFile(*disk), content);
}

TEST_F(DataCard, ReadsAroundABadBlockInTheMiddle)
{
    Insert({2});
    const std::vector<std::uint8_t> data = Pattern(3 * Block, 2);
    DataCard_t card{never_, Name};
    CardProgress_t progress;
    // Logical blocks 1, 2 and 3 lie in physical blocks 1, 3 and 4, as physical block 2 is passed
    // over. The second block of the data is therefore looked for at physical block 3 below.
    card.Erase(Block, 3 * Block, progress);
    card.Write(Block, data.data(), static_cast<std::uint32_t>(data.size()), progress);
    std::vector<std::uint8_t> back(data.size());
    card.Read(Block, back.data(), static_cast<std::uint32_t>(back.size()));
    EXPECT_EQ(back, data);
    EXPECT_EQ(StoredData(3 * PagesPerBlock),
              std::vector<std::uint8_t>(data.begin() + Block, data.begin() + Block + 512));
}

TEST_F(DataCard, WithoutATableGetsAnEmptyOneAndCopiesAGoodOneFromBlock1)
{
    Insert({}, false);
    {
        DataCard_t card{never_, Name};
        EXPECT_EQ(card.GetSize(), 134217728u);
    }
    // Opening the card was enough to write an empty table: page 1 now starts with the marker and
    // its count is 0.
    std::vector<std::uint8_t> record = StoredData(1);
    EXPECT_EQ(std::string(record.begin(), record.begin() + 5), "XBLKS");
    EXPECT_EQ(record[6], 0);

    Insert({9}, false);
    PlantTable(0, {9}, 1);
    PlantTable(1, {9});
    DataCard_t card{never_, Name};
    EXPECT_EQ(card.GetBadBlocks(), std::set<std::uint16_t>{9});
    // Page 1 of block 0 must now equal page 33, the table page of block 1, so the good copy has
    // also been stored in the first place.
    EXPECT_EQ(StoredData(1), StoredData(PagesPerBlock + 1));
}

TEST_F(DataCard, KeepsTheTableAndTheParkingBlockWhenBlock0IsErased)
{
    // With blocks 1 and 2 bad, block 3 is the first good one after block 0. It serves as the
    // parking block, and its planted content must survive that use.
    Insert({1, 2});
    const std::vector<std::uint8_t> parked = Pattern(Block, 3);
    PlantBytes(3 * Block, parked);
    const std::vector<std::uint8_t> table = StoredData(1);
    {
        DataCard_t card{never_, Name};
        CardProgress_t progress;
        card.Erase(0, Block, progress);
        std::vector<std::uint8_t> block0 = Pattern(Block, 4);
        card.Write(0, block0.data(), static_cast<std::uint32_t>(block0.size()), progress);
        std::vector<std::uint8_t> back(Block);
        card.Read(0, back.data(), static_cast<std::uint32_t>(Block));
        // The written block has pattern bytes at 512 to 1023 too, but a read gives the table
        // there. The expected block takes the table in that place and the pattern everywhere else.
        std::copy(table.begin(), table.end(), block0.begin() + 512);
        EXPECT_EQ(back, block0);
        // A write of a single page to block 0 is refused with an assertion, although the write of
        // the whole block above is accepted.
        EXPECT_THROW(card.Write(0, block0.data(), 512, progress), glo::Assert_t);
    }
    EXPECT_EQ(StoredData(1), table);
    // Each of the 32 pages of physical block 3 is compared, so a parked block that was only partly
    // put back would show.
    for (std::uint64_t page = 0; page < PagesPerBlock; ++page)
        EXPECT_EQ(StoredData(3 * PagesPerBlock + page),
                  std::vector<std::uint8_t>(parked.begin() + page * 512, parked.begin() + (page + 1) * 512));
    DataCard_t again{never_, Name};
    EXPECT_EQ(again.GetBadBlocks(), (std::set<std::uint16_t>{1, 2}));
}

TEST_F(DataCard, RestoresTheTableFromMemoryWhenTheParkedCopyIsLost)
{
    Insert({6});
    thr::CancelRequestedFunctor_t never;
    DataCardDevice_t device{never, Name};
    const CardGeometry_t geometry = Geometry();
    RawCard_t raw{device, geometry, 1};
    BadBlockTable_t table{device, geometry, raw};
    const std::vector<std::uint8_t> former = Pattern(Block, 5);
    // Block 4 holds no parked copy, as after a park that was cut short.
    table.Restore({4, former});
    EXPECT_EQ(table.GetBadBlocks(), std::set<std::uint16_t>{6});
    DataCard_t card{never_, Name};
    EXPECT_EQ(card.GetBadBlocks(), std::set<std::uint16_t>{6});
    std::vector<std::uint8_t> back(Block);
    // The bad block 6 lies after block 4, so logical and physical block 4 are the same. The read
    // shows that Restore also put back the former content it was handed.
    card.Read(4 * Block, back.data(), static_cast<std::uint32_t>(Block));
    EXPECT_EQ(back, former);
}

TEST_F(DataCard, WritesTheTableInOrderWithItsTrailer)
{
    Insert({});
    thr::CancelRequestedFunctor_t never;
    DataCardDevice_t device{never, Name};
    const CardGeometry_t geometry = Geometry();
    RawCard_t raw{device, geometry, 1};
    BadBlockTable_t table{device, geometry, raw};
    std::vector<std::uint8_t> record(512);
    const char marker[] = "XBLKS";
    std::copy(marker, marker + 5, record.begin());
    record[6] = 0;
    // With a count of 0 the entries end at byte 8, so the trailer starts there.
    record[8] = 5; // a trailer code this system does not carry
    record[9] = 0; // reserved bytes, present though 0
    // The sum covers only the first 8 bytes, of which just the marker is not zero. The five
    // letters add up to 388, or 132 modulo 256, and 256 - 132 = 124 goes into byte 5. The trailer
    // lies outside the sum.
    record[5] = static_cast<std::uint8_t>(0x100 - (('X' + 'B' + 'L' + 'K' + 'S') & 0xFF));
    ASSERT_TRUE(table.Parse(record.data(), record.size()));
    table.SetBadBlocks({7, 200, 12});
    table.Serialise(record.data(), record.size());
    // From byte 6 on: the count 3, then 7, 12 and 200 in ascending order, each as two bytes with
    // the low one first. The trailer code 5 from the parsed record is not carried over.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 6, record.begin() + 20),
              (std::vector<std::uint8_t>{3, 0, 7, 0, 12, 0, 200, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(table.Parse(record.data(), record.size()));
    EXPECT_EQ(table.GetBadBlocks(), (std::set<std::uint16_t>{7, 12, 200}));
    // One added to the checksum byte leaves the sum at 1 in place of 0, which Parse reports by
    // throwing.
    ++record[5];
    EXPECT_THROW(table.Parse(record.data(), record.size()), BbtCorrupted_t);
}

TEST_F(DataCard, ThatIsMissingOrUnknownIsRefusedByName)
{
    // No card has been inserted yet, so the first failure is that of an empty programmer.
    try {
        DataCard_t card{never_, Name};
        ADD_FAILURE();
    } catch (const DataCardMissing_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Data card is missing");
    }
    testing::SimulatedCardSpec_t spec;
    spec.manufacturer = 0xAB;
    spec.device = 0x12;
    programmer_->InsertCard(spec);
    try {
        DataCard_t card{never_, Name};
        ADD_FAILURE();
    } catch (const DataCardUnknown_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Unknown data card (Mfr=0xAB Dev=0x12)");
    }
}

TEST_F(DataCard, LeavesTheTableRegionOutOfAStreamAndShowsItAsZeros)
{
    Insert({});
    const std::vector<std::uint8_t> image = Pattern(3 * Block, 6);
    DataCard_t card{never_, Name};
    CardProgress_t progress;
    card.EraseAll(progress);
    bin::imemstream writing{image.data(), image.size()};
    card.WriteAll(writing, static_cast<std::uint32_t>(image.size()), progress);
    std::vector<std::uint8_t> block0(Block);
    card.Read(0, block0.data(), static_cast<std::uint32_t>(Block));
    // Read gives the table as it is stored, whereas Verify below takes the same region as zeros.
    // The two must not be expected to agree on these 512 bytes.
    EXPECT_EQ(std::string(block0.begin() + 512, block0.begin() + 517), "XBLKS");
    // The image's own bytes there are not on the card, so it verifies only with zeros in their place.
    bin::imemstream verifying{image.data(), image.size()};
    EXPECT_FALSE(card.Verify(verifying, static_cast<std::uint32_t>(image.size()), progress));
    std::vector<std::uint8_t> zeroed = image;
    std::fill(zeroed.begin() + 512, zeroed.begin() + 1024, 0);
    bin::imemstream again{zeroed.data(), zeroed.size()};
    EXPECT_TRUE(card.Verify(again, static_cast<std::uint32_t>(zeroed.size()), progress));
}

TEST_F(DataCard, RepairsAFlippedBitOnTheWayOut)
{
    Insert({});
    const std::vector<std::uint8_t> data = Pattern(Block, 7);
    DataCard_t card{never_, Name};
    CardProgress_t progress;
    card.Erase(Block, Block, progress);
    card.Write(Block, data.data(), static_cast<std::uint32_t>(data.size()), progress);
    // No block is bad, so logical block 1 starts at physical page 32 and the flip falls in its
    // fourth page.
    programmer_->FlipBit(PagesPerBlock + 3, 100, 5);
    std::vector<std::uint8_t> back(Block);
    card.Read(Block, back.data(), static_cast<std::uint32_t>(Block));
    EXPECT_EQ(back, data);
    // Two more flips, both in byte 101 of the same page, are beyond the single bit that can be
    // repaired, so the read must throw and not return wrong data.
    programmer_->FlipBit(PagesPerBlock + 3, 101, 5);
    programmer_->FlipBit(PagesPerBlock + 3, 101, 6);
    EXPECT_THROW(card.Read(Block, back.data(), static_cast<std::uint32_t>(Block)), PageCorrupted_t);
}

TEST_F(DataCard, OfTwo2GBChipsCountsAndAddressesPast32Bits)
{
    testing::SimulatedCardSpec_t spec;
    spec.manufacturer = 0xEC;
    spec.device = 0xD3;
    spec.chips = 2;
    // The shift is made in 64 bits because 1 << 31 does not fit a signed int. Two such chips give
    // 2^32 bytes, a size that would be 0 in 32 bits.
    spec.chipBytes = std::uint64_t{1} << 31;
    spec.blockBytes = 128 << 10;
    spec.pageBytes = 2048;
    spec.spareBytes = 64;
    programmer_->InsertCard(spec);
    DataCard_t card{never_, Name};
    EXPECT_EQ(card.GetSize(), std::uint64_t{1} << 32);
    // The last block of the second chip.
    const std::uint64_t last = (std::uint64_t{1} << 32) - spec.blockBytes;
    const std::vector<std::uint8_t> data = Pattern(spec.blockBytes, 8);
    CardProgress_t progress;
    card.Erase(last, spec.blockBytes, progress);
    card.Write(last, data.data(), static_cast<std::uint32_t>(data.size()), progress);
    std::vector<std::uint8_t> back(data.size());
    card.Read(last, back.data(), static_cast<std::uint32_t>(back.size()));
    EXPECT_EQ(back, data);
    // Raw pages are numbered on across the chips: 0xFFFE0000 / 2048 = 2097088, which is 64 pages
    // before the end. The raw page has its spare bytes too, so only the first 2048 are compared.
    std::vector<std::uint8_t> stored = programmer_->ReadRawPage(last / 2048);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 2048, stored.begin()));
}

} // namespace
} // namespace usb
