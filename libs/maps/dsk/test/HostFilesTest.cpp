/*
 * Tests the disk layer against real host files: imports and exports, an image cut short, paths
 * that are no regular files, and reads that fail midway. `NewImage` makes a formatted image, a
 * test changes it or the host file beneath it, and the result is checked through the same disk or
 * a second one opened on the same bytes. Changes are flushed before the image file is measured or
 * opened again, since a second reader sees only what has reached the medium. The last two tests
 * work on images in memory, where a flag or one changed byte sets up the case.
 */
#include "dsk/FileBufStream.h"
#include "dsk/FileMedia.h"
#include "dsk/test/Images.h"

#include "glo/Encoding.h"
#include "glo/fil/FileError.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace dsk {
namespace {

namespace fs = std::filesystem;

std::wstring Path(const fs::path& path)
{
    return glo::FromUtf8(path.string());
}

// A host file that cannot be opened gives no bytes and no error, so only the comparison with the
// expected content shows that it is missing.
glo::Bytes_t ReadHost(const fs::path& path)
{
    std::ifstream stream{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{stream}, {}};
}

void WriteHost(const fs::path& path, const glo::Bytes_t& bytes)
{
    std::ofstream stream{path, std::ios::binary};
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A new image with one formatted partition on a host file.
glo::SmartPtr_t<Disk_t> NewImage(const fs::path& path, std::uint32_t cacheBlocks = 8)
{
    // 1 MiB is 2048 sectors, few enough for blocks of one sector, so the tests below can count in
    // steps of 512 bytes.
    auto disk = glo::MakeSmart<Disk_t>(glo::MakeSmart<FileMedia_t>(Path(path), FileMedia_t::Mode_t::Create),
                                       cacheBlocks, MakeGeometry(1 << 20));
    disk->CreatePartition(L"", PartitionSize_t::FromSectors(disk->GetFreeSectors())).FormatDefault();
    return disk;
}

TEST(HostFiles, ImportAndExportWholeOrReportWhy)
{
    const fs::path folder = fs::temp_directory_path() / "host-files";
    fs::create_directories(folder);
    WriteHost(folder / "in.bin", Pattern(5000, 1));
    const auto disk = NewImage(folder / "image.img");
    const Directory_t root = disk->GetPartition(0).GetRootDirectory();
    {
        File_t file{L"IN.BIN", root, File_t::Mode_t::Write};
        file.ImportFromHostFile(Path(folder / "in.bin"));
        // A failed import must leave what the import before it stored: the 5000 bytes are read
        // back below.
        EXPECT_THROW(file.ImportFromHostFile(Path(folder / "missing.bin")), fil::FileError_t);
        // A folder opens, but does not read.
        EXPECT_THROW(file.ImportFromHostFile(Path(folder)), fil::FileError_t);
    }
    {
        File_t file{L"IN.BIN", root, File_t::Mode_t::Read};
        EXPECT_THROW(file.ImportFromHostFile(Path(folder / "in.bin")), fil::BadFile_t);
        file.ExportToHostFile(Path(folder / "out.bin"));
        EXPECT_EQ(ReadHost(folder / "out.bin"), Pattern(5000, 1));
        EXPECT_THROW(file.ExportToHostFile(Path(folder / "none" / "out.bin")), fil::FileError_t);
        // `/dev/full` opens for writing but refuses the bytes as a full device would, so this
        // failure shows only when data is written out. The missing folder above already fails on
        // opening.
        EXPECT_THROW(file.ExportToHostFile(L"/dev/full"), fil::FileError_t);
    }
    {
        File_t copy{L"COPY.BIN", root, File_t::Mode_t::Write};
        File_t source{L"IN.BIN", root, File_t::Mode_t::Read};
        copy.CopyFrom(source);
        // The writer is closed with nothing written, so that the same name can be opened for
        // reading and exported as a host file of 0 bytes.
        File_t{L"EMPTY", root, File_t::Mode_t::Write}.Close();
        File_t empty{L"EMPTY", root, File_t::Mode_t::Read};
        empty.ExportToHostFile(Path(folder / "empty.bin"));
        EXPECT_TRUE(fs::exists(folder / "empty.bin"));
        EXPECT_EQ(fs::file_size(folder / "empty.bin"), 0u);
    }
    disk->Flush();
    const auto reopened =
        glo::MakeSmart<Disk_t>(glo::MakeSmart<FileMedia_t>(Path(folder / "image.img"), FileMedia_t::Mode_t::Read), 8);
    // EMPTY is not among the expected files: once the image is reopened, a file without bytes is
    // not listed.
    EXPECT_EQ(ReadAll(reopened->GetPartition(0).GetRootDirectory()),
              (Files_t{{L"IN.BIN", Pattern(5000, 1)}, {L"COPY.BIN", Pattern(5000, 1)}}));
}

TEST(HostFiles, ReadAsUnwrittenPastTheirEndAndFillTheGapUpToABlock)
{
    const fs::path path = fs::temp_directory_path() / "short.img";
    {
        const auto disk = NewImage(path);
        WriteFile(disk->GetPartition(0).GetRootDirectory(), L"A", Pattern(1024, 1));
        disk->Flush();
    }
    const std::uintmax_t size = fs::file_size(path);
    // The cut takes the last 100 bytes of A's second block, which ends the image. They must read
    // as 0xFF while the 924 bytes before them stay as written.
    fs::resize_file(path, size - 100);
    {
        const auto disk =
            glo::MakeSmart<Disk_t>(glo::MakeSmart<FileMedia_t>(Path(path), FileMedia_t::Mode_t::Update), 2);
        const Directory_t root = disk->GetPartition(0).GetRootDirectory();
        glo::Bytes_t expected = Pattern(1024, 1);
        std::fill(expected.end() - 100, expected.end(), 0xFF);
        EXPECT_EQ(ReadFile(root, L"A"), expected);

        // A file whose block lies far beyond the end of the medium.
        File_t far{L"FAR", root, File_t::Mode_t::Write};
        far.Write("x", 1);
        far.Close();
        disk->Flush();
        EXPECT_THROW(FileMedia_t(Path(path), FileMedia_t::Mode_t::Read).Write("x", 1), fil::BadFile_t);
    }
    const glo::Bytes_t bytes = ReadHost(path);
    // FAR's single block comes right after the original end, so the host file grows by 512 bytes
    // beyond `size`, and the 100 bytes cut off before are filled with 0xFF.
    EXPECT_EQ(bytes.size(), size + 512);
    EXPECT_EQ(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(size - 100), bytes.end() - 512, 0xFF), 100);
}

TEST(FileMedia, IsReadOnlyFromARegularFileAndNeverWaitsOnAFifo)
{
    // An alarm that is not handled ends its whole process, so the test gets one of its own.
    // Opening a FIFO for reading normally blocks until a writer comes.
    support::InFreshProcess([] {
        // A read that waits is ended, and fails the test.
        alarm(20);
        const fs::path folder = support::MakeFolder();
        ASSERT_EQ(mkfifo((folder / "pipe.img").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", folder / "zero.img");
        fs::create_directory(folder / "folder.img");
        for (const char* name : {"pipe.img", "zero.img", "folder.img"}) {
            SCOPED_TRACE(name);
            EXPECT_THROW(FileMedia_t(Path(folder / name), FileMedia_t::Mode_t::Read), fil::FileError_t);
            EXPECT_THROW(FileMedia_t(Path(folder / name), FileMedia_t::Mode_t::Update), fil::FileError_t);
        }
    });
}

/// A medium whose reads fail while it is told so.
class FlakyMedia_t : public MemoryMedia_t {
public:
    using MemoryMedia_t::MemoryMedia_t;
    std::uint32_t Read(void* data, std::uint32_t count) override
    {
        // Throws before the base class is called, so a failed read moves nothing in the medium and
        // the same read can be repeated.
        if (fail)
            throw fil::FileError_t{L"card"};
        return MemoryMedia_t::Read(data, count);
    }
    bool fail = false;
};

TEST(ReadWindow, IsReadAgainAfterAFailure)
{
    auto medium = glo::MakeSmart<FlakyMedia_t>(MakeImage({{L"A", Pattern(2000, 1)}}, 0, 1 << 20)->GetBytes());
    // With a cache of one block, the window at byte 1024 has to come from the medium, where the
    // flag can make it fail.
    const auto disk = glo::MakeSmart<Disk_t>(medium, 1);
    File_t file{L"A", disk->GetPartition(0).GetRootDirectory(), File_t::Mode_t::Read};
    const std::uint8_t* bytes = nullptr;
    ASSERT_EQ(file.GetContents(bytes), 512u);
    file.Seek(1024);
    medium->fail = true;
    // The failure arrives as a count of 0 and a null pointer, not as an exception. The position
    // stays at 1024, so the next call returns bytes 1024 to 1535.
    EXPECT_EQ(file.GetContents(bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    medium->fail = false;
    ASSERT_EQ(file.GetContents(bytes), 512u);
    const glo::Bytes_t content = Pattern(2000, 1);
    EXPECT_EQ(glo::Bytes_t(bytes, bytes + 512), glo::Bytes_t(content.begin() + 1024, content.begin() + 1536));
}

TEST(FileBufStream, EndsOrFailsOnStringsWithoutThrowing)
{
    glo::Bytes_t content = Pattern(600, 1);
    content[599] = 0;
    const auto disk = Open(MakeImage({{L"Z", content}}, 0, 1 << 20)->GetBytes());
    FileBuffer_t& buffer = *disk->GetPartition(0).GetRootDirectory().Find(L"Z");
    buffer.Open(false);
    {
        IFileBufStream_t stream{buffer, 590};
        std::string text;
        EXPECT_TRUE(stream.ReadString(text));
        EXPECT_TRUE(stream.IsEnd());
        // Bytes 590 to 598 are the text and byte 599 is its terminator, which is consumed but not
        // counted.
        EXPECT_EQ(text.size(), 9u);
    }
    {
        IFileBufStream_t stream{buffer, 0};
        std::uint32_t first = 0;
        stream >> first;
        EXPECT_EQ(first, content[0] | content[1] << 8 | content[2] << 16 | std::uint32_t{content[3]} << 24);
        stream.SeekG(598);
        stream.Skip(1);
        EXPECT_EQ(stream.Peek(), 0);
    }
    buffer.Close();
    content[599] = 1;
    const auto unterminated = Open(MakeImage({{L"Z", content}}, 0, 1 << 20)->GetBytes());
    FileBuffer_t& other = *unterminated->GetPartition(0).GetRootDirectory().Find(L"Z");
    other.Open(false);
    // Without a terminator the string has to stop at the file's 600 bytes, although its second
    // block goes on to 1024.
    IFileBufStream_t stream{other, 590};
    std::string text;
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_TRUE(stream.IsFailed());
    other.Close();
}

} // namespace
} // namespace dsk
