#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/File.h"
#include "dsk/MemoryMedia.h"
#include "glo/Assert.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>

// A map image, as a unit or a card hands it over: opened, every file of every partition and subdirectory read, then
// changed and opened again, as the user-data transfer does. Besides the sanitizers it checks that a walk ends.

namespace {

constexpr int MaxWalk = 100000;

void Walk(const dsk::Directory_t& directory, int& steps)
{
    for (dsk::File_t& file : directory) {
        glo::Assert(++steps < MaxWalk);
        file.Open(dsk::File_t::Mode_t::Read);
        std::uint8_t piece[4096];
        while (!file.IsEof())
            file.Read(piece, sizeof piece);
        file.Seek(0);
        const std::uint8_t* window = nullptr;
        file.GetContents(window);
        if (file.IsDirectory() && !file.GetName().empty()) {
            if (const auto inside = directory.GetSubdirectory(file.GetName()))
                Walk(*inside, steps);
        }
        file.Close();
    }
}

void WalkAll(dsk::Disk_t& disk)
{
    int steps = 0;
    for (std::size_t i = 0; i < disk.GetPartitionCount(); ++i)
        Walk(disk.GetPartition(i).GetRootDirectory(), steps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const glo::Bytes_t bytes(data, data + size);
    support::Refusing([&] {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(glo::MakeSmart<dsk::MemoryMedia_t>(bytes, true), 4);
        WalkAll(*disk);
    });
    support::Refusing([&] {
        auto medium = glo::MakeSmart<dsk::MemoryMedia_t>(bytes);
        {
            const auto disk = glo::MakeSmart<dsk::Disk_t>(medium, 4);
            if (disk->GetPartitionCount() == 0)
                return;
            dsk::File_t file{L"FUZZ.TXT", disk->GetPartition(0).GetRootDirectory(), dsk::File_t::Mode_t::Append};
            file.Write(data, static_cast<std::uint32_t>(size < 3000 ? size : 3000));
            file.Close();
            disk->Flush();
        }
        WalkAll(*glo::MakeSmart<dsk::Disk_t>(medium, 4));
    });
    return 0;
}
