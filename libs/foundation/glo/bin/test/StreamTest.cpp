/*
 * Pins down the stored bytes of the memory and file streams and of the two record layouts, and
 * what a failure leaves behind. Values are written, compared as raw bytes and read back; short
 * reads, full buffers and file errors are then forced to check the resulting state bits and
 * positions. A failed stream refuses further reads until it is cleared, so the order of the steps
 * and the `Clear` calls between them matter. Where one stream reads a file that another wrote, the
 * writer is closed first.
 */
#include "glo/bin/fstream.h"
#include "glo/bin/memstream.h"
#include "glo/bin/record.h"
#include "glo/win/Path.h"
#include "glo/win/testing/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace bin {
namespace {

using namespace std::literals;
using glo::Bytes_t;

TEST(Stream, ValuesHaveTheirStoredForm)
{
    const Bytes_t stored{1, 0xFE, 0xFF, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 'a', 0, 0xE9, 0, 0, 1, 7};
    stringstream out;
    out.SetCodePage(glo::DefaultCodePage);
    // Numbers go out low byte first. A string ends at its first null, so `cut` is dropped and only
    // 'a', 0 is stored; the wide é becomes the single code page byte 0xE9 before its null.
    out << true << std::int16_t{-2} << 0x01020304u << 1.0 << "a\0cut"sv << L"é";
    // An absent optional is the presence byte 0 alone; a present one is 1 and then the value.
    out << glo::Optional_t<char>{} << glo::Optional_t<char>{7};
    EXPECT_EQ(out.GetBytes(), stored);

    imemstream in{stored};
    in.SetCodePage(glo::DefaultCodePage);
    EXPECT_TRUE(in.Get<bool>());
    EXPECT_EQ(in.Get<std::int16_t>(), -2);
    EXPECT_EQ(in.Get<std::uint32_t>(), 0x01020304u);
    EXPECT_EQ(in.Get<double>(), 1.0);
    EXPECT_EQ(in.SkipString().Get<std::wstring>(), L"é");
    EXPECT_FALSE(in.Get<glo::Optional_t<char>>());
    EXPECT_EQ(in.Get<glo::Optional_t<char>>().Get(), 7);
    EXPECT_TRUE(in && in.IsEnd());
    EXPECT_EQ(in.SeekG(1).Get(), 0xFE);
}

TEST(Stream, AShortReadFailsChangesNothingAndSticks)
{
    stringstream stream{Bytes_t{'a', 'b', 'c'}};
    std::uint32_t number = 9;
    // Four bytes are wanted and three are there, so none is consumed: the target and the read
    // position stay as they were.
    EXPECT_FALSE(stream >> number);
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(stream.TellG(), 0);
    // A failed read leaves the writing side where it was.
    EXPECT_EQ(stream.TellP(), 0);
    // Although 'a' is still unread, a failed stream gives only the fallback values, -1 from `Peek`
    // and 0 from `Get`.
    EXPECT_EQ(stream.Peek(), -1);
    EXPECT_EQ(stream.Get(), 0);

    stream.Clear();
    std::string text = "old";
    // The three bytes hold no terminating null, so this is a cut string and not the text "abc".
    EXPECT_FALSE(stream >> text);
    EXPECT_EQ(text, "old");

    stream.Clear();
    char some[8];
    EXPECT_EQ(stream.Skip(1).ReadSome(some, sizeof some), 2u);
    // The product of count and size is 2^63 * 2 = 2^64, which wraps to 0 in 64 bits. A plain
    // multiplication would ask for no bytes and succeed.
    EXPECT_FALSE(stream.SeekG(0).Require(UINT64_MAX / 2 + 1, 2));
}

TEST(Stream, ASkipStopsAtTheEndWithoutFailing)
{
    const win::testing::TestFolder_t folder;
    ofstream out{folder.Path("three")};
    out << 'a' << 'b' << 'c';
    ASSERT_TRUE(out.Close());
    stringstream memory{Bytes_t{'a', 'b', 'c'}};
    ifstream file{folder.Path("three")};
    // Both kinds of stream are driven through the base class, so they must agree on skipping.
    for (istream* stream : {static_cast<istream*>(&memory), static_cast<istream*>(&file)}) {
        EXPECT_TRUE(stream->Skip(10) && stream->IsEnd());
        EXPECT_EQ(stream->TellG(), 3);
        EXPECT_TRUE(stream->Skip(1) && stream->Skip(0));
        EXPECT_EQ(stream->TellG(), 3);
    }
}

TEST(Stream, WideTextNeedsACodePage)
{
    stringstream stream;
    EXPECT_THROW(stream << L"a", glo::Assert_t);
    EXPECT_THROW(stream.Get<std::wstring>(), glo::Assert_t);
}

TEST(Stream, OnlyItsOwnBufferGrows)
{
    stringstream growing;
    // The gap before position 2 is filled with zeros, and the fill does not move the write
    // position: 0 0 7 7 becomes 0 0 'x' 7.
    growing.SeekP(2).AppendFill(2, 7) << 'x';
    EXPECT_EQ(growing.GetBytes(), (Bytes_t{0, 0, 'x', 7}));

    Bytes_t block(3);
    omemstream bounded{block};
    EXPECT_TRUE(bounded << 'a');
    // Two bytes are left for a four-byte number. It is refused whole, so the block keeps its
    // zeros.
    EXPECT_FALSE(bounded << 0x01020304);
    EXPECT_EQ(block, (Bytes_t{'a', 0, 0}));
}

TEST(FileStream, ReadsWhatWasWrittenAcrossPages)
{
    const win::testing::TestFolder_t folder;
    const std::string longText(10000, 't');
    ofstream out{folder.Path("file")};
    out << std::uint16_t{0} << longText << 42;
    // Going back overwrites the first two bytes in place; the 10005 bytes behind them must
    // survive.
    out.SeekP(0) << std::uint16_t{7};
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(out.TellP(), -1);

    ifstream in{folder.Path("file")};
    EXPECT_EQ(in.Get<std::uint16_t>(), 7);
    EXPECT_EQ(in.Get<std::string>(), longText);
    // `Peek` shows one byte, here the low byte of the stored 42, and leaves it for the next read.
    EXPECT_EQ(in.Peek(), 42);
    EXPECT_EQ(in.Get<int>(), 42);
    EXPECT_TRUE(in && in.IsEnd());
    EXPECT_EQ(in.SeekGFrom(-4, Origin_t::End).Get<int>(), 42);
    EXPECT_FALSE(in.SeekG(0).Read(nullptr, 0));
}

TEST(FileStream, ALargeReadGetsTheBytesThatFollowAndAFileCutShortMakesItBad)
{
    const win::testing::TestFolder_t folder;
    std::string bytes(3 * ifstream::DirectReadSize + 5, '\0');
    // The pattern repeats every 251 bytes, which does not divide a power of two, so data taken
    // from a wrong page or block shows up as a mismatch.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    const std::wstring path = folder.Write("file", bytes);

    ifstream in{path};
    // Reading one byte first makes the large read start at offset 1, with data already buffered.
    EXPECT_EQ(in.Get<char>(), bytes[0]);
    std::string large(2 * ifstream::DirectReadSize, '\0');
    ASSERT_TRUE(in.Read(large.data(), large.size()));
    EXPECT_EQ(large, bytes.substr(1, large.size()));
    EXPECT_EQ(in.Get<char>(), bytes[large.size() + 1]);
    EXPECT_EQ(in.TellG(), static_cast<std::int64_t>(large.size() + 2));
    // More than is left fails before anything is read; what is left reads to the end.
    EXPECT_FALSE(in.Read(large.data(), large.size()));
    EXPECT_TRUE(in.IsFailed());
    EXPECT_FALSE(in.IsBad());
    in.Clear();
    EXPECT_EQ(in.TellG(), static_cast<std::int64_t>(large.size() + 2));
    // With D for `DirectReadSize`, 2D + 2 of 3D + 5 bytes are consumed, so D + 3 remain.
    const std::size_t rest = bytes.size() - large.size() - 2;
    ASSERT_TRUE(in.Read(large.data(), rest));
    EXPECT_EQ(large.substr(0, rest), bytes.substr(large.size() + 2));
    EXPECT_TRUE(in.IsEnd());

    // The stream knows the size that the file had when it opened.
    ifstream cut{path};
    // The read of 2D bytes passes the check against the remembered 3D + 5, and then finds only D
    // bytes in the file. That is a bad stream, not merely a failed one.
    std::filesystem::resize_file(win::ToFilesystemPath(path), ifstream::DirectReadSize);
    EXPECT_FALSE(cut.Read(large.data(), large.size()));
    EXPECT_TRUE(cut.IsBad());
}

TEST(FileStream, FileErrorsMakeItBad)
{
    const win::testing::TestFolder_t folder;
    // A file that could not be opened leaves the stream bad, and not at an end, which only a file has.
    const auto bits = [](const ios& stream) { return std::tuple{stream.IsBad(), stream.IsFailed(), stream.IsEnd()}; };
    EXPECT_EQ(bits(ifstream{folder.Path("missing")}), std::tuple(true, false, false));
    EXPECT_EQ(bits(ifstream{folder.Write("empty")}), std::tuple(false, false, true));
    // The file exists by now, written by the check above, so it is the combination of modes that
    // is refused.
    EXPECT_EQ(bits(fstream(folder.Path("empty"), std::ios::in | std::ios::app)), std::tuple(true, false, false));
    EXPECT_EQ(bits(fstream(folder.Path("missing"), std::ios::in)), std::tuple(true, false, false));

    ofstream full{L"/dev/full"};
    // The number fits in the buffer, so the full device is noticed only when closing flushes it.
    EXPECT_TRUE(full << 1);
    EXPECT_FALSE(full.Close());
    EXPECT_TRUE(full.IsBad());
}

TEST(FileStream, KeepsItsTwoPositionsApart)
{
    const win::testing::TestFolder_t folder;
    fstream stream{folder.Write("file", "one\0two\0"sv), std::ios::in | std::ios::out};
    stream.SkipString();
    // Only the write position moves to the end, 8; the read position stays at 4, behind "one".
    stream.SeekFrom(0, Origin_t::End) << "three";
    EXPECT_EQ(stream.Get<std::string>(), "two");
    // This text was written just before through the same stream, so reads must see data that was
    // written but not yet closed.
    EXPECT_EQ(stream.Get<std::string>(), "three");
    stream << "four";
    EXPECT_FALSE(stream.IsEnd());
    // Unlike the growing memory stream, a file stream refuses a position beyond its end. Opening
    // again below clears that failure.
    EXPECT_FALSE(stream.SeekP(100));

    stream.Open(folder.Path("file"), std::ios::in | std::ios::out | std::ios::trunc);
    EXPECT_TRUE(stream);
    EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(Record, BothLayoutsAreReadAndWritten)
{
    // The first record has a 32-bit length, its type and two payload bytes. The old ones put the
    // type first and use a 16-bit length. Neither length counts the head.
    const Bytes_t stored{2, 0, 0, 0, 'D', 8, 9, 'A', 1, 0, 5, 'B', 1, 0, 6};
    imemstream in{stored};
    stringstream out;
    record_t record;
    ASSERT_TRUE(ReadRecord(in, record));
    WriteRecord(out, record);
    EXPECT_EQ(record.GetType(), 'D');

    oldrecord_t reused;
    for (const int payload : {5, 6}) {
        ASSERT_TRUE(ReadOldRecord(in, reused));
        EXPECT_EQ(reused.Get(), payload);
        WriteOldRecord(out, reused);
    }
    EXPECT_EQ(out.GetBytes(), stored);

    // Running out exactly between two records fails the stream without making it bad, which lets a
    // loop tell the end from a damaged record.
    EXPECT_FALSE(ReadRecord(in, record));
    EXPECT_FALSE(in.IsBad());
}

TEST(Record, OneThatIsCutShortIsBad)
{
    // The cuts fall before the type, within the payload, and behind a head that claims 4294967295
    // bytes.
    for (const Bytes_t& stored : {Bytes_t{5, 0, 0, 0}, Bytes_t{5, 0, 0, 0, 'D', 1}, Bytes_t{255, 255, 255, 255, 'D'}}) {
        imemstream in{stored};
        record_t record;
        EXPECT_TRUE(ReadRecord(in, record).IsBad());
        EXPECT_TRUE(record.GetBytes().empty());
    }
}

TEST(Record, AnOldOneHoldsLessThan64Kilobytes)
{
    oldrecord_t record{'A'};
    // 65535 is the greatest length that the 16-bit field can hold; the 'x' added later makes it
    // one too many.
    record.Fill(0, 65535);
    stringstream out;
    WriteOldRecord(out, record);
    record << 'x';
    try {
        WriteOldRecord(out, record);
        ADD_FAILURE() << "a record of 65536 bytes was written";
    } catch (const glo::OutOfRange_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"");
    }
    // Only the first record counts, a 3-byte head and its payload: the refused one wrote nothing,
    // not even its head.
    EXPECT_EQ(out.TellP(), 3 + 65535);
}

} // namespace
} // namespace bin
