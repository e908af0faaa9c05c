#include "zip/impl/Minizip.h"

#include "glo/Encoding.h"
#include "win/CodePage.h"
#include "win/Path.h"
#include "zip/impl/Check.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <array>
#include <limits>
#include <utility>

namespace zip::impl {
namespace {

constexpr uLong EncryptedFlag = 1;
constexpr uLong Utf8NameFlag = 1 << 11;
constexpr int StoredMethod = 0;
/// Entries pass through the library as they are stored.
constexpr int Raw = 1;
constexpr std::size_t ReadBlockSize = 8192;

std::string ToAnsi(std::wstring_view text)
{
    return glo::ToNarrow(text, win::GetUserAnsiCodePage());
}

unz_file_info64 GetInfo(unzFile archive)
{
    unz_file_info64 info{};
    Check(::unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK);
    return info;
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
    const uLong flags = (fitsAnsi ? 0 : Utf8NameFlag) | (password.empty() ? 0 : EncryptedFlag);
    const int method = level == Z_NO_COMPRESSION ? StoredMethod : Z_DEFLATED;
    Check(::zipOpenNewFileInZip4_64(handle_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, Raw,
                                    0, 0, 0, nullptr, 0, 0, flags, isHuge) == ZIP_OK);
    encoder_.Emplace(level, ToAnsi(password), crc, [this](glo::ByteView_t block) {
        Check(::zipWriteInFileInZip(handle_, block.data(), static_cast<unsigned>(block.size())) >= 0);
    });
}

void ArchiveWriter_t::Write(glo::ByteView_t block)
{
    encoder_->Write(block);
}

void ArchiveWriter_t::CloseEntry()
{
    const Digest_t content = encoder_->Finish();
    Check(::zipCloseFileInZipRaw64(handle_, content.size, content.crc) == ZIP_OK);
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
    const unz_file_info64 info = GetInfo(handle_);
    std::string name(info.size_filename, '\0');
    Check(::unzGetCurrentFileInfo64(handle_, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0) == UNZ_OK);

    const glo::CodePage_t codePage = info.flag & Utf8NameFlag ? glo::Utf8CodePage : win::GetUserAnsiCodePage();
    // Cut at a zero byte here, as the system would later: the name that is checked is then the name that is used.
    return {glo::ToWide(name.c_str(), codePage), static_cast<std::uint32_t>(info.dosDate), info.uncompressed_size};
}

void ArchiveReader_t::ReadEntry(std::wstring_view password, const BlockSink_t& sink)
{
    const unz_file_info64 info = GetInfo(handle_);
    const bool encrypted = info.flag & EncryptedFlag;
    Check(!encrypted || !password.empty());
    Check(::unzOpenCurrentFile2(handle_, nullptr, nullptr, Raw) == UNZ_OK);

    const Digest_t expected{info.uncompressed_size, static_cast<std::uint32_t>(info.crc)};
    Decoder_t decoder{info.compression_method != StoredMethod, encrypted ? ToAnsi(password) : "", expected, sink};
    std::array<std::uint8_t, ReadBlockSize> block;
    while (const int count = ::unzReadCurrentFile(handle_, block.data(), block.size())) {
        Check(count > 0);
        decoder.Write({block.data(), static_cast<std::size_t>(count)});
    }
    decoder.Finish();
    Check(::unzCloseCurrentFile(handle_) == UNZ_OK);
}

} // namespace zip::impl
