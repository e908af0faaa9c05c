#include "zip/impl/Minizip.h"

#include "glo/Encoding.h"
#include "win/CodePage.h"
#include "win/Path.h"
#include "zip/impl/Check.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <array>
#include <limits>
#include <string>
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
    const int result = ::unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    Check(result == UNZ_OK, L"The entry's record in the archive's directory cannot be read", result);
    return info;
}

} // namespace

ArchiveWriter_t::ArchiveWriter_t(std::wstring_view path)
    : handle_{::zipOpen64(win::ToSystemPathForWriting(path).c_str(), APPEND_STATUS_CREATE)}
{
    Check(handle_ != nullptr, L"The archive cannot be created");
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
    const int opened = ::zipOpenNewFileInZip4_64(handle_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                                 level, Raw, 0, 0, 0, nullptr, 0, 0, flags, isHuge);
    Check(opened == ZIP_OK, L"An entry cannot be begun in the archive", opened);
    encoder_.Emplace(level, ToAnsi(password), crc, [this](glo::ByteView_t block) {
        const int written = ::zipWriteInFileInZip(handle_, block.data(), static_cast<unsigned>(block.size()));
        Check(written >= 0, L"An entry's data cannot be written to the archive", written);
    });
}

void ArchiveWriter_t::Write(glo::ByteView_t block)
{
    encoder_->Write(block);
}

void ArchiveWriter_t::CloseEntry()
{
    const Digest_t content = encoder_->Finish();
    const int result = ::zipCloseFileInZipRaw64(handle_, content.size, content.crc);
    Check(result == ZIP_OK, L"An entry cannot be ended in the archive", result);
}

void ArchiveWriter_t::Close()
{
    const int result = ::zipClose(std::exchange(handle_, nullptr), nullptr);
    Check(result == ZIP_OK, L"The archive's directory cannot be written", result);
}

ArchiveReader_t::ArchiveReader_t(std::wstring_view path) : handle_{::unzOpen64(win::ToSystemPath(path).c_str())}
{
    Check(handle_ != nullptr, L"The file has no zip archive's directory at its end");
}

ArchiveReader_t::~ArchiveReader_t()
{
    ::unzClose(handle_);
}

bool ArchiveReader_t::Next()
{
    unz_global_info64 archive{};
    const int read = ::unzGetGlobalInfo64(handle_, &archive);
    Check(read == UNZ_OK, L"The archive's directory cannot be read", read);
    if (visited_ == archive.number_entry)
        return false;
    const int result = visited_++ == 0 ? ::unzGoToFirstFile(handle_) : ::unzGoToNextFile(handle_);
    Check(result == UNZ_OK || result == UNZ_END_OF_LIST_OF_FILE,
          L"An entry that the archive's directory counts cannot be found in it", result);
    return result == UNZ_OK;
}

Entry_t ArchiveReader_t::GetEntry() const
{
    const unz_file_info64 info = GetInfo(handle_);
    std::string name(info.size_filename, '\0');
    const int result = ::unzGetCurrentFileInfo64(handle_, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0);
    Check(result == UNZ_OK, L"An entry's name cannot be read from the archive's directory", result);

    const glo::CodePage_t codePage = info.flag & Utf8NameFlag ? glo::Utf8CodePage : win::GetUserAnsiCodePage();
    // Cut at a zero byte here, as the system would later: the name that is checked is then the name that is used.
    return {glo::ToWide(name.c_str(), codePage), static_cast<std::uint32_t>(info.dosDate), info.uncompressed_size};
}

void ArchiveReader_t::ReadEntry(std::wstring_view password, const BlockSink_t& sink)
{
    try {
        ReadCurrent(password, sink);
    } catch (InvalidZipFileFormatException_t& failure) {
        failure.AppendMessage(L": " + NameForFailure());
        throw;
    }
}

std::wstring ArchiveReader_t::NameForFailure() const
{
    try {
        return L"entry " + std::to_wstring(visited_) + L", \"" + GetEntry().name + L"\"";
    } catch (const InvalidZipFileFormatException_t&) {
        return L"entry " + std::to_wstring(visited_) + L", whose name cannot be read";
    }
}

void ArchiveReader_t::ReadCurrent(std::wstring_view password, const BlockSink_t& sink)
{
    const unz_file_info64 info = GetInfo(handle_);
    const bool encrypted = info.flag & EncryptedFlag;
    Check(!encrypted || !password.empty(), L"An entry is encrypted, and no password was given");
    const int opened = ::unzOpenCurrentFile2(handle_, nullptr, nullptr, Raw);
    Check(opened == UNZ_OK, L"An entry's own header cannot be read", opened);

    const Digest_t expected{info.uncompressed_size, static_cast<std::uint32_t>(info.crc)};
    Decoder_t decoder{info.compression_method != StoredMethod, encrypted ? ToAnsi(password) : "", expected, sink};
    std::array<std::uint8_t, ReadBlockSize> block;
    while (const int count = ::unzReadCurrentFile(handle_, block.data(), block.size())) {
        Check(count > 0, L"An entry's data cannot be read", count);
        decoder.Write({block.data(), static_cast<std::size_t>(count)});
    }
    decoder.Finish();
    const int closed = ::unzCloseCurrentFile(handle_);
    Check(closed == UNZ_OK, L"An entry cannot be ended", closed);
}

} // namespace zip::impl
