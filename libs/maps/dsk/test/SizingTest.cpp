/*
 * Checks the arithmetic that turns byte sizes into geometries, block counts and root sizes, mostly
 * at the values where a result changes or is refused. A shift of n means blocks of 512 << n bytes,
 * and a partition's block count includes the blocks of its root.
 */
#include "dsk/Sizing.h"
#include "dsk/Errors.h"
#include "dsk/Image.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <tuple>

namespace dsk {
namespace {

TEST(Geometry, HasAtMostTheSectorsOfTheSize)
{
    // The three numbers multiply to the sector count: 32 * 8 * 1024 is 262,144 sectors, or 128
    // MiB. A last part of less than a sector is dropped.
    const std::tuple<std::uint64_t, Geometry_t> cases[] = {
        {512, {1, 1, 1}},
        {1 << 20, {2, 1, 1024}},
        {128 << 20, {32, 8, 1024}},
        {1000 * 512 + 511, {1, 1, 1000}},
        {std::uint64_t{4} << 30, {32, 256, 1024}},
    };
    for (const auto& [size, geometry] : cases) {
        EXPECT_EQ(MakeGeometry(size), geometry) << size;
        EXPECT_LE(MakeGeometry(size).GetSectors(), size / 512) << size;
    }
    EXPECT_THROW(MakeGeometry(511), glo::OutOfRange_t);
    EXPECT_THROW(MakeGeometry((std::uint64_t{4} << 30) + 512), glo::OutOfRange_t);
}

TEST(PartitionSize, TakesTheSmallestShiftThatFitsTheCount)
{
    EXPECT_EQ(PartitionSize_t::FromSectors(65535), (PartitionSize_t{65535, 0}));
    EXPECT_EQ(PartitionSize_t::FromSectors(65536), (PartitionSize_t{32768, 1}));
    // Shift 1 would still need 131,071 blocks. Shift 2 gives 65,535 and leaves three sectors
    // unused.
    EXPECT_EQ(PartitionSize_t::FromSectors(262143), (PartitionSize_t{65535, 2}));
}

TEST(PartitionParams, CountTheRootWithItsOwnRecords)
{
    // One file of 240 blocks takes one record, 241 blocks two; with the root's own record and the 8 sectors before
    // the records the root needs 10 or 11 sectors.
    EXPECT_EQ(PartitionParams_t::ForExponent({240 * 512}, 0), (PartitionParams_t{250, 10, 0}));
    EXPECT_EQ(PartitionParams_t::ForExponent({241 * 512}, 0), (PartitionParams_t{252, 11, 0}));
    // The empty file takes a record but no block: 8 + 1 + 2 sectors round up to 6 blocks of 1 KiB,
    // and the file of one byte adds the seventh.
    EXPECT_EQ(PartitionParams_t::ForExponent({0, 1}, 1), (PartitionParams_t{7, 6, 1}));
    EXPECT_EQ(PartitionParamsForBlockSize({4096}, 2048), (PartitionParams_t{5, 3, 2}));
}

TEST(PartitionParams, RefuseWhatNoCountOrRecordsCanHold)
{
    EXPECT_EQ(BlocksForFile(std::uint64_t{MaxFileBlocks} * 512, 0), MaxFileBlocks);
    EXPECT_THROW(BlocksForFile(std::uint64_t{MaxFileBlocks} * 512 + 1, 0), DiskFull_t);
    // Each file fits by itself, but 66,000 blocks together exceed the 16-bit count.
    EXPECT_THROW(PartitionParams_t::ForExponent({60000 * 512, 6000 * 512}, 0), DiskFull_t);
    EXPECT_THROW(PartitionParams_t::ForExponent({std::uint64_t{MaxFileBlocks} * 512 + 1}, 0), DiskFull_t);
}

// The neighbours of shift 4 come close: shift 3 needs 61,496 sectors and shift 5 61,504, against
// 61,488.
TEST(AutomaticParams, SkipShiftsAtWhichAFileNeedsTooManyRecords)
{
    // 61,441 sectors fit 65,535 blocks at shift 0, but the file would need 257 records. Of the other shifts, 4
    // needs the fewest sectors: 3,841 blocks for the file and 2 for the root.
    EXPECT_EQ(PartitionParams_t::ForFiles({std::uint64_t{MaxFileBlocks} * 512 + 512}), (PartitionParams_t{3843, 2, 4}));
    EXPECT_THROW(PartitionParams_t::ForFiles({std::uint64_t{3} << 31, std::uint64_t{3} << 31}), ExceededMaxDiskSize_t);
}

TEST(DefaultRoot, ShrinksToATenthOfTheBlocks)
{
    // A tenth would be 6553 here, so the upper limit of 240 decides.
    EXPECT_EQ(DefaultRootBlocks(65535, 0), 240);
    EXPECT_EQ(DefaultRootBlocks(100, 0), 10);
    EXPECT_EQ(DefaultRootBlocks(5, 0), 0);
}

TEST(PartNumber, PacksTwelveCharactersInSixBitsEach)
{
    // Twelve characters of 6 bits are 72 bits, which fill the 9 bytes exactly.
    const std::array<std::uint8_t, 9> packed{0x10, 0xD4, 0x40, 0x10, 0x04, 0x41, 0x0D, 0x04, 0x41};
    EXPECT_EQ(PackPartNumber(L"000-00000-00"), packed);
    EXPECT_EQ(UnpackPartNumber(packed), L"000-00000-00");
    EXPECT_EQ(UnpackPartNumber({}), L"            ");
    EXPECT_EQ(UnpackPartNumber(PackPartNumber(L"010-12345-0Z")), L"010-12345-0Z");
}

} // namespace
} // namespace dsk
