#pragma once

#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/File.h"
#include "dsk/FileBuffer.h"
#include "dsk/MemoryMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Images that the tests make with the layer itself, and what they read back.

namespace dsk {

using Files_t = std::map<std::wstring, glo::Bytes_t>;

inline glo::Bytes_t Pattern(std::size_t size, std::uint8_t seed)
{
    glo::Bytes_t bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 251);
    return bytes;
}

inline void WriteFile(const Directory_t& directory, const std::wstring& name, const glo::Bytes_t& bytes)
{
    File_t file{name, directory, File_t::Mode_t::Write};
    file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
}

inline glo::Bytes_t ReadFile(const Directory_t& directory, const std::wstring& name)
{
    File_t file{name, directory, File_t::Mode_t::Read};
    glo::Bytes_t bytes(file.GetSize());
    EXPECT_EQ(file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
    return bytes;
}

/// What a directory lists, but the root's own entry, read back whole.
inline Files_t ReadAll(const Directory_t& directory)
{
    Files_t files;
    for (File_t& file : directory) {
        if (file.GetName().empty())
            continue;
        file.Open(File_t::Mode_t::Read);
        glo::Bytes_t bytes(file.GetSize());
        file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        files[file.GetName()] = std::move(bytes);
    }
    return files;
}

/// A new image of one partition as large as the image, its root sized for the files, which it holds, flushed.
inline glo::SmartPtr_t<MemoryMedia_t> MakeImage(const Files_t& files, std::uint8_t blockShift, std::uint64_t imageBytes)
{
    auto medium = glo::MakeSmart<MemoryMedia_t>();
    const auto disk = glo::MakeSmart<Disk_t>(medium, 32, MakeGeometry(imageBytes));
    std::vector<std::uint64_t> sizes;
    for (const auto& [name, bytes] : files)
        sizes.push_back(bytes.size());
    const auto blocks =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(disk->GetFreeSectors() >> blockShift, 65535));
    Partition_t& partition = disk->CreatePartition(L"Test maps", {blocks, blockShift});
    partition.FormatForFiles(sizes);
    for (const auto& [name, bytes] : files)
        WriteFile(partition.GetRootDirectory(), name, bytes);
    disk->Flush();
    return medium;
}

inline glo::SmartPtr_t<Disk_t> Open(const glo::Bytes_t& bytes, std::uint32_t cacheBlocks = 8)
{
    return glo::MakeSmart<Disk_t>(glo::MakeSmart<MemoryMedia_t>(bytes), cacheBlocks);
}

} // namespace dsk
