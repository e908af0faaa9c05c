/*
 * Times writing a hundred files of one mebibyte into a new map image against writing the same
 * bytes one after another to a plain file. The content is made once, outside the times, and both
 * sides end by pushing their data out, the image with Flush and the plain file with fsync.
 */
#include "dsk/Disk.h"
#include "dsk/File.h"
#include "dsk/FileMedia.h"
#include "glo/Encoding.h"
#include "harness/Benchmark.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 100;
constexpr std::size_t FileSize = 1 << 20;

glo::Bytes_t MakeContent()
{
    glo::Bytes_t bytes(FileSize);
    // The division shifts the pattern, which without it would repeat after 256 bytes: byte 0 is 0
    // and byte 4096 is 1, so neighbouring 4096-byte blocks differ.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 4093);
    return bytes;
}

/// A new image on a host file, sized for the files as the map image builder sizes it, written and flushed.
void WriteImage(const fs::path& path, const glo::Bytes_t& content)
{
    const std::vector<std::uint64_t> sizes(FileCount, content.size());
    // The order is fixed: the file sizes give the block layout, the layout gives the number of
    // sectors, and that gives the geometry of the disk.
    const dsk::PartitionParams_t params = dsk::PartitionParams_t::ForFiles(sizes);
    const auto medium =
        glo::MakeSmart<dsk::FileMedia_t>(glo::FromUtf8(path.string()), dsk::FileMedia_t::Mode_t::Create);
    // A geometry steps by at most 256 sectors at this size.
    const auto disk =
        glo::MakeSmart<dsk::Disk_t>(medium, 32, dsk::MakeGeometry((params.GetSectors() + 256) * dsk::SectorSize));
    dsk::Partition_t& partition = disk->CreatePartition(L"Maps", {params.blockCount, params.blockShift});
    partition.FormatForFiles(sizes);
    const dsk::Directory_t root = partition.GetRootDirectory();
    for (int i = 0; i < FileCount; ++i) {
        dsk::File_t file{L"MAP" + std::to_wstring(i) + L".IMG", root, dsk::File_t::Mode_t::Write};
        file.Write(content.data(), static_cast<std::uint32_t>(content.size()));
        file.Close();
    }
    disk->Flush();
}

void WritePlain(const fs::path& path, const glo::Bytes_t& content)
{
    // Truncating the last turn's file makes the turns start alike from an empty one.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (int i = 0; i < FileCount; ++i)
        bench::Keep(::write(descriptor, content.data(), content.size()));
    bench::Keep(::fsync(descriptor));
    ::close(descriptor);
}

bench::Result_t CompareWithPlainFile()
{
    const glo::Bytes_t content = MakeContent();
    const fs::path image = fs::temp_directory_path() / "maps.img";
    const fs::path plain = fs::temp_directory_path() / "plain.bin";
    return bench::CompareTimes([&] { WriteImage(image, content); }, [&] { WritePlain(plain, content); });
}

const bench::Benchmark_t imageWrite{"image-write", 1.5, CompareWithPlainFile};

} // namespace
