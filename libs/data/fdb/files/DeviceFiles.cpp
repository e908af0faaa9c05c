#include "fdb/files/DeviceFiles.h"

#include "fit/File.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"

#include <fmt/xchar.h>

namespace fdb {

std::wstring MakeUniqueFileName(std::wstring_view folder, std::wstring_view name, std::wstring_view extension)
{
    const std::wstring base = std::wstring{folder} + win::MakeValidFileName(name);
    std::wstring path = base + std::wstring{extension};
    for (unsigned counter = 0; win::FoundFile_t{path}.IsFound(); ++counter)
        path = fmt::format(L"{}{:03}{}", base, counter, extension);
    return path;
}

std::uint64_t SumFitFileSizes(std::span<const fit::File_t> files, std::wstring_view path)
{
    std::uint64_t total = 0;
    for (const fit::File_t& file : files)
        total += GetFitFileSize(file, path);
    return total;
}

std::uint64_t GetFitFileSize(const fit::File_t& file, std::wstring_view path)
{
    const win::FoundFile_t found{win::SplitPath_t{path}.GetFolder() + file.GetDisplayName() + L".FIT"};
    return found.IsFound() ? found.GetSize() : 0;
}

} // namespace fdb
