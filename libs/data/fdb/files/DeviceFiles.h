#pragma once

#include "fdb/Forward.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fdb {

/// The path of a file that does not exist yet: the folder, which ends with a separator, the name without the
/// characters that a file name cannot hold, a number from "000" up if one is needed, and the extension with its dot.
std::wstring MakeUniqueFileName(std::wstring_view folder, std::wstring_view name, std::wstring_view extension);

/// The bytes that writing the files into the folder of `path` would replace.
std::uint64_t SumFitFileSizes(std::span<const fit::File_t> files, std::wstring_view path);
std::uint64_t GetFitFileSize(const fit::File_t& file, std::wstring_view path);

} // namespace fdb
