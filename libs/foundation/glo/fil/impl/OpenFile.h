#pragma once

#include "glo/win/File.h"
#include "glo/win/Handle.h"

#include <cstdint>
#include <string_view>

namespace fil::impl {

inline constexpr std::uint32_t PageSize = 4096;

constexpr std::uint64_t GetPageStart(std::uint64_t position)
{
    return position - position % PageSize;
}

struct OpenedFile_t {
    win::Handle_t handle;
    std::uint64_t size = 0;
};

/// Opens with the flags of `open`. Throws as `File_t::Open` does.
OpenedFile_t OpenFile(std::wstring_view path, int flags, win::Share_t share);

/// Answers `FileIntf_t::GetContents` from the page that holds the position.
std::uint32_t ViewPage(glo::ByteView_t page, std::uint64_t position, const std::uint8_t*& bytes, std::uint32_t* behind);

} // namespace fil::impl
