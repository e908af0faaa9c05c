/*
 * Exercises file access against real files. A typed fixture runs its cases on both File_t and
 * CachedReadFile_t, so the two must answer reads, seeks and page views alike, while the plain
 * tests cover size checks, sharing, writing and the page cache. Positions carry over from one line
 * to the next: a read or seek leaves the file where the following expectation starts.
 */
#include "glo/fil/File.h"

#include "glo/fil/CachedReadFile.h"
#include "glo/testing/Thrown.h"
#include "glo/win/testing/TestFolder.h"

#include <gtest/gtest.h>

namespace fil {
namespace {

using enum File_t::Mode_t;
using enum File_t::Share_t;

// Must equal impl::PageSize, since the expected page views depend on it.
constexpr std::uint32_t Page = 4096;

// The byte at position n is n % 251. The second page starts with 4096 % 251 = 80 and not 0, so
// bytes taken from the wrong page do not match.
std::string MakePattern(std::size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += static_cast<char>(bytes.size() % 251);
    return bytes;
}

// The text is cut to what was read, so a short read shows as a shorter string. The read also moves
// the file's position.
std::string ReadText(FileIntf_t& file, std::uint64_t position, std::uint32_t count)
{
    std::string text(count, '\0');
    text.resize(file.ReadAt(position, text.data(), count));
    return text;
}

template <class File>
class AnyFile : public ::testing::Test {
protected:
    win::testing::TestFolder_t folder;
};

using FileTypes_t = ::testing::Types<File_t, CachedReadFile_t>;
TYPED_TEST_SUITE(AnyFile, FileTypes_t);

TYPED_TEST(AnyFile, ReadsAcrossPagesAndStopsAtTheEnd)
{
    const std::string bytes = MakePattern(2 * Page);
    TypeParam file{this->folder.Write("file", bytes)};
    // The file ends at 8192, so of the 9000 bytes asked for only 4192 come.
    EXPECT_EQ(ReadText(file, 4000, 9000), bytes.substr(4000));
    EXPECT_EQ(file.GetPosition(), 2 * Page);
    EXPECT_EQ(ReadText(file, 2 * Page, 1), "");

    file.Seek(8);
    // From 8 this would reach -1. The failure leaves the position at 8, so the next skip gives 3.
    EXPECT_THROW(file.Skip(-9), FileError_t);
    EXPECT_EQ(file.Skip(-5), 3u);
    EXPECT_THROW(file.Seek(std::uint64_t{1} << 63), BadFilePosition_t);
    EXPECT_EQ(file.Clone()->GetPosition(), 0u);
}

TYPED_TEST(AnyFile, ShowsThePageAroundThePosition)
{
    TypeParam file{this->folder.Write("file", MakePattern(6000))};
    const std::uint8_t* bytes = nullptr;
    std::uint32_t behind = 0;
    file.Seek(5000);
    // Position 5000 is 904 bytes into the page that starts at 4096, which holds 6000 - 4096 = 1904
    // bytes: 1000 lie ahead and 905 behind, the current one included.
    ASSERT_EQ(file.GetContents(bytes, &behind), 1000u);
    EXPECT_EQ(behind, 905u);
    EXPECT_EQ(bytes[0], 5000 % 251);
    EXPECT_EQ(bytes[-904], Page % 251);
    EXPECT_EQ(file.GetPosition(), 5000u);
    file.Seek(6000);
    EXPECT_EQ(file.GetContents(bytes), 0u);
}

TYPED_TEST(AnyFile, SaysWhyItDidNotOpen)
{
    const std::wstring path = this->folder.Write("file");
    EXPECT_THROW(TypeParam{path + L"x"}, FileNotFound_t);
    EXPECT_THROW(TypeParam{this->folder.Path()}, FileNotFound_t);
    {
        const File_t holder{path, Read, DenyReadWrite};
        EXPECT_THROW(TypeParam{path}, FileInUse_t);
    }
}

// A sparse file: its holes cost no room on the disk.
TYPED_TEST(AnyFile, ReadsAndSeeksPastFourGiB)
{
    // This is 10 bytes into a page above 2^32. Cut to 32 bits it would become 20490, which lies in
    // the hole and not at the text.
    constexpr std::uint64_t Far = (std::uint64_t{1} << 32) + 5 * Page + 10;
    const std::wstring path = this->folder.Write("file", "head");
    {
        File_t writer{path, ReadUpdate};
        writer.Seek(Far);
        writer.Write("tail", 4);
        EXPECT_EQ(writer.GetSize(), Far + 4);
    }
    TypeParam file{path};
    EXPECT_EQ(file.GetSize(), Far + 4);
    EXPECT_EQ(ReadText(file, Far - 2, 10), std::string("\0\0tail", 6));
    EXPECT_EQ(file.GetPosition(), Far + 4);
    EXPECT_EQ(file.Skip(-std::int64_t{Far}), 4u);
    EXPECT_EQ(file.Skip(std::int64_t{Far} - 4), Far);
    const std::uint8_t* bytes = nullptr;
    std::uint32_t behind = 0;
    ASSERT_EQ(file.GetContents(bytes, &behind), 4u);
    EXPECT_EQ(behind, 11u);
    EXPECT_EQ(bytes[0], 't');
    // One would pass below 0, the other above 2^63 - 1; neither may move the position.
    EXPECT_THROW(file.Skip(INT64_MIN), FileError_t);
    EXPECT_THROW(file.Skip(INT64_MAX), FileError_t);
    EXPECT_EQ(file.GetPosition(), Far);
}

TEST(File, SizesTooLargeForAFormatAreRefusedNotCut)
{
    EXPECT_EQ(CheckedSize(0xFFFFFFFFu, L"/f"), 0xFFFFFFFFu);
    const BadFile_t refused = glo::testing::Thrown<BadFile_t>([] { CheckedSize(std::uint64_t{1} << 32, L"/f"); });
    EXPECT_EQ(refused.GetMessage(), L"/f File size: 4294967296");
    EXPECT_EQ(refused.GetPath(), L"/f");
    EXPECT_EQ(glo::testing::Thrown<BadFilePosition_t>([] { CheckedPosition<std::int32_t>(0x80000000u); }).GetPosition(),
              0x80000000u);
}

TEST(File, ARefusedWriterTruncatesNothing)
{
    const win::testing::TestFolder_t folder;
    const File_t holder{folder.Write("file", "kept"), ReadUpdate, DenyWrite};
    // Opening with Write empties a file, so the share mode has to be checked before that: the 4
    // bytes must still be there.
    EXPECT_THROW(File_t(folder.Path("file"), Write), FileInUse_t);
    EXPECT_EQ(File_t(folder.Path("file"), Read, DenyWrite).GetSize(), 4u);
}

TEST(File, ReadsAndWritesMixAndTheWindowFollows)
{
    const win::testing::TestFolder_t folder;
    File_t file{folder.Write("file", "abcdef"), ReadUpdate};
    const std::uint8_t* bytes = nullptr;
    // Loads the window before the write, so that a stale one would show 'd' where 'Y' is expected.
    file.GetContents(bytes);
    EXPECT_EQ(ReadText(file, 0, 2), "ab");
    file.Write("XY", 2);
    EXPECT_EQ(file.GetSize(), 6u);
    ASSERT_EQ(file.GetContents(bytes), 2u);
    EXPECT_EQ(bytes[-1], 'Y');

    // The path passed here is a view of the object's own, which Open must still be able to use
    // after it has closed the file.
    file.Open(file.GetPath(), AppendUpdate);
    EXPECT_EQ(ReadText(file, 0, 1), "a");
    // Goes to the end although the read left the position at 1, so 6 bytes become 7.
    file.Write("g", 1);
    EXPECT_EQ(file.GetSize(), 7u);
    file.Close();
    EXPECT_EQ(folder.Read("file"), "abXYefg");
    EXPECT_THROW(file.Write("h", 1), FileNotOpen_t);
}

TEST(File, AFullDiskShowsWhenTheFileIsClosed)
{
    File_t file{L"/dev/full", Write};
    // The byte only reaches the buffer, so the device's refusal comes when Close writes it out.
    file.Write("x", 1);
    EXPECT_THROW(file.Close(), FileError_t);
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, APageThatFailedToLoadIsNeverShown)
{
    const win::testing::TestFolder_t folder;
    File_t writeOnly{folder.Path("file"), Write};
    writeOnly.Write("abc", 3);
    writeOnly.Seek(1);
    const std::uint8_t* bytes = nullptr;
    EXPECT_EQ(writeOnly.GetContents(bytes), 0u);
    // Asked twice, since the first failure must not leave the page marked as loaded.
    EXPECT_EQ(writeOnly.GetContents(bytes), 0u);
    EXPECT_EQ(writeOnly.GetPosition(), 1u);
}

TEST(CachedReadFile, KeepsTheTwelvePagesUsedLast)
{
    const win::testing::TestFolder_t folder;
    CachedReadFile_t file{folder.Write("file", std::string(13 * Page, 'o'))};
    // Page 0 is used again before page 12 needs room, so page 1 is then the oldest and is dropped.
    for (const std::uint32_t page : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12})
        ReadText(file, page * Page, 1);

    folder.Write("file", std::string(13 * Page, 'n'));
    EXPECT_EQ(ReadText(file, 0, 1), "o");
    EXPECT_EQ(ReadText(file, 2 * Page, 1), "o");
    // Comes last, because loading page 1 drops another page: straight after page 0 that would have
    // been page 2.
    EXPECT_EQ(ReadText(file, Page, 1), "n");
    EXPECT_THROW(file.Write("x", 1), glo::Assert_t);
}

TEST(CachedReadFile, AFileCutShortWhileOpenReadsWhatItStillHolds)
{
    const win::testing::TestFolder_t folder;
    const std::string bytes = MakePattern(3 * Page + 100);
    CachedReadFile_t cutInAPage{folder.Write("a", bytes)};
    CachedReadFile_t cutAtAPage{folder.Write("b", bytes)};
    folder.Write("a", bytes.substr(0, 2 * Page + 900));
    folder.Write("b", bytes.substr(0, 2 * Page));

    // The page that is cut short gives its bytes and ends the read there.
    EXPECT_EQ(ReadText(cutInAPage, 2 * Page, 2000), bytes.substr(2 * Page, 900));
    EXPECT_EQ(cutInAPage.GetPosition(), 2 * Page + 900);
    // A page that is gone fails the read, whose bytes before it have been taken.
    std::string text(Page, '\0');
    // From 8096, 96 bytes reach the page end at 8192, and there the position stays.
    EXPECT_THROW(cutAtAPage.ReadAt(2 * Page - 96, text.data(), 500), FileError_t);
    EXPECT_EQ(cutAtAPage.GetPosition(), 2 * Page);
}

} // namespace
} // namespace fil
