#include "zip/impl/Minizip.h"

#include "glo/Encoding.h"
#include "win/CodePage.h"
#include "win/Path.h"
#include "zip/Exception.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <array>
#include <limits>
#include <utility>

namespace zip::impl {
namespace {

/// The entry flag that says that its name is UTF-8.
constexpr uLong Utf8NameFlag = 1 << 11;
constexpr int MemoryLevel = 8;
constexpr std::size_t ReadBlockSize = 8192;

void Check(bool succeeded, std::source_location where = std::source_location::current())
{
    if (!succeeded)
        throw InvalidZipFileFormatException_t{where};
}

std::string ToAnsi(std::wstring_view text)
{
    return glo::ToNarrow(text, win::GetUserAnsiCodePage());
}

const char* OrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

ArchiveWriter_t::ArchiveWriter_t(std::wstring_view path)
    : handle_{::zipOpen64(win::ToSystemPathForWriting(path).c_str(), APPEND_STATUS_CREATE)}
{
    Check(handle_ != nullptr);
}

ArchiveWriter_t::~ArchiveWriter_t()
{
    if (handle_)
        ::zipClose(handle_, nullptr);
}

void ArchiveWriter_t::OpenEntry(const Entry_t& entry, int level, std::wstring_view password, std::uint32_t crc)
{
    const bool fitsAnsi = glo::ToWide(ToAnsi(entry.name), win::GetUserAnsiCodePage()) == entry.name;
    const std::string name = fitsAnsi ? ToAnsi(entry.name) : glo::ToUtf8(entry.name);
    const bool isHuge = entry.size >= std::numeric_limits<std::uint32_t>::max();
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    Check(::zipOpenNewFileInZip4_64(handle_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, MemoryLevel, Z_DEFAULT_STRATEGY,
                                    OrNull(ToAnsi(password)), crc, 0, fitsAnsi ? 0 : Utf8NameFlag, isHuge) == ZIP_OK);
}

void ArchiveWriter_t::Write(glo::ByteView_t block)
{
    Check(::zipWriteInFileInZip(handle_, block.data(), static_cast<unsigned>(block.size())) >= 0);
}

void ArchiveWriter_t::CloseEntry()
{
    Check(::zipCloseFileInZip(handle_) == ZIP_OK);
}

void ArchiveWriter_t::Close()
{
    Check(::zipClose(std::exchange(handle_, nullptr), nullptr) == ZIP_OK);
}

ArchiveReader_t::ArchiveReader_t(std::wstring_view path) : handle_{::unzOpen64(win::ToSystemPath(path).c_str())}
{
    Check(handle_ != nullptr);
}

ArchiveReader_t::~ArchiveReader_t()
{
    ::unzClose(handle_);
}

bool ArchiveReader_t::Next()
{
    unz_global_info64 archive{};
    Check(::unzGetGlobalInfo64(handle_, &archive) == UNZ_OK);
    if (visited_ == archive.number_entry)
        return false;
    const int result = visited_++ == 0 ? ::unzGoToFirstFile(handle_) : ::unzGoToNextFile(handle_);
    Check(result == UNZ_OK || result == UNZ_END_OF_LIST_OF_FILE);
    return result == UNZ_OK;
}

Entry_t ArchiveReader_t::GetEntry() const
{
    unz_file_info64 info{};
    Check(::unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK);
    std::string name(info.size_filename, '\0');
    Check(::unzGetCurrentFileInfo64(handle_, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0) == UNZ_OK);

    const glo::CodePage_t codePage = info.flag & Utf8NameFlag ? glo::Utf8CodePage : win::GetUserAnsiCodePage();
    // Cut at a zero byte here, as the system would later: the name that is checked is then the name that is used.
    return {glo::ToWide(name.c_str(), codePage), static_cast<std::uint32_t>(info.dosDate), info.uncompressed_size};
}

void ArchiveReader_t::ReadEntry(std::wstring_view password, const BlockSink_t& sink)
{
    const std::uint64_t expected = GetEntry().size;
    Check(::unzOpenCurrentFilePassword(handle_, OrNull(ToAnsi(password))) == UNZ_OK);

    std::array<std::uint8_t, ReadBlockSize> block;
    std::uint64_t total = 0;
    while (const int count = ::unzReadCurrentFile(handle_, block.data(), block.size())) {
        Check(count > 0);
        sink({block.data(), static_cast<std::size_t>(count)});
        total += count;
    }
    // The library compares the CRC only of an entry that reached its length.
    Check(::unzCloseCurrentFile(handle_) == UNZ_OK && total == expected);
}

} // namespace zip::impl
