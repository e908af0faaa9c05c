#include "zip/impl/Archive.h"

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/win/CodePage.h"
#include "glo/win/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zip/Checksum.h"
#include "zip/DosTime.h"
#include "zip/impl/Check.h"

#include <fmt/xchar.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace zip::impl {
namespace {

/// Files are packed in blocks of this size, and entries read out in blocks of the other; the monitor hears of each.
constexpr std::size_t WriteBlockSize = 16384;
constexpr std::size_t ReadBlockSize = 8192;
/// The buffer that the library fills with an entry's name: a Windows path's length.
constexpr std::size_t NameBufferSize = 260;

/// The deflate stream of an entry: raw, with zlib's widest window and its default memory and strategy.
constexpr int WindowBits = -MAX_WBITS;
constexpr int MemoryLevel = 8;
constexpr int StoredMethod = 0;
/// The method that marks an entry encrypted in the WinZip way, whose real method is in an extra field.
constexpr unsigned long WinZipAesMethod = 99;

/// Bits of an entry's general purpose flags.
constexpr unsigned long EncryptedFlag = 0x0001;
constexpr unsigned long DataDescriptorFlag = 0x0008;
constexpr unsigned long StrongEncryptionFlag = 0x0040;
constexpr unsigned long Utf8NameFlag = 0x0800;

/// Before the data of an encrypted entry: random bytes and a check byte, encrypted with the data.
constexpr std::size_t EncryptionHeaderSize = 12;
constexpr std::array<std::uint8_t, 4> EndRecordMark{'P', 'K', 5, 6};
/// A file of this size or more needs the 64-bit form of the records.
constexpr std::uint64_t LargeFileSize = 0xFFFFFFFF;

std::string ToAnsi(std::wstring_view text)
{
    return glo::ToNarrow(text, win::GetUserAnsiCodePage());
}

/// The library takes no password as a null pointer.
const char* PasswordOrNull(const std::string& password)
{
    return password.empty() ? nullptr : password.c_str();
}

bool IsAscii(std::wstring_view text)
{
    return std::ranges::all_of(text, [](wchar_t c) { return c < 0x80; });
}

// The calls of the library, each checked. Paths go to it as the system takes them, rather than in the user's code
// page, which would lose a letter outside it: a path here is the file system's bytes.

zipFile ZipOpen(std::wstring_view path)
{
    zipFile archive = zipOpen(win::ToSystemPathForWriting(path).c_str(), APPEND_STATUS_CREATE);
    Check(archive != nullptr, L"The archive cannot be created");
    return archive;
}

/// `raw` for an encrypted entry, whose bytes are compressed and encrypted here (see `Cipher_t`).
void ZipOpenNewFileInZip(zipFile archive, std::wstring_view name, const FileTimeInfo_t& time, int level, bool raw,
                         std::uint64_t size)
{
    zip_fileinfo info{};
    const std::tm& local = time.localTime;
    info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                     static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                     static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year)};
    info.dosDate = time.dosDateTime;
    // This is the fuller form of zipOpenNewFileInZip3, which passes on the same arguments with no flags, a "made by"
    // of 0 and the short records. A name outside ASCII is written in UTF-8 and marked so: in the user's code page a
    // letter outside it would be lost, and the computer that reads the archive would take the name in its own code
    // page. A file too large for the short records gets the 64-bit ones. An encrypted entry is marked so by its flag,
    // as the library marks one that it encrypts itself, and it gets neither password nor CRC.
    const unsigned long flags = (IsAscii(name) ? 0 : Utf8NameFlag) | (raw ? EncryptedFlag : 0);
    // zlib refuses another level only once the library has begun the entry, whose memory it then never frees.
    Check(level >= Z_DEFAULT_COMPRESSION && level <= Z_BEST_COMPRESSION,
          L"The compression of an entry cannot begin at its level");
    const int result =
        zipOpenNewFileInZip4_64(archive, glo::ToUtf8(name).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                level == 0 ? StoredMethod : Z_DEFLATED, level, raw ? 1 : 0, WindowBits, MemoryLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, size >= LargeFileSize ? 1 : 0);
    Check(result == ZIP_OK, L"The compression of an entry cannot begin at its level, or its header cannot be written",
          result);
}

void ZipWriteInFileInZip(zipFile archive, std::span<const std::uint8_t> block)
{
    const int result = zipWriteInFileInZip(archive, block.data(), static_cast<unsigned>(block.size()));
    Check(result >= 0, L"An entry's data cannot be written to the archive", result);
}

void ZipCloseFileInZip(zipFile archive)
{
    const int result = zipCloseFileInZip(archive);
    Check(result == ZIP_OK, L"An entry cannot be finished in the archive", result);
}

/// For an entry opened `raw`: the length and CRC of the content before it was compressed.
void ZipCloseFileInZipRaw(zipFile archive, std::uint64_t size, std::uint32_t crc)
{
    const int result = zipCloseFileInZipRaw64(archive, size, crc);
    Check(result == ZIP_OK, L"An entry cannot be finished in the archive", result);
}

/// Whether the file is the end record of an archive of no entries alone, which the library does not find: it takes
/// the offset 0 for none found.
bool HoldsNoEntries(std::wstring_view path)
{
    constexpr std::size_t EndRecordSize = 22;
    constexpr std::size_t LongestComment = 0xFFFF;
    try {
        const std::uint64_t size = win::GetFileSize(path);
        if (size < EndRecordSize || size > EndRecordSize + LongestComment)
            return false;
        const glo::Bytes_t bytes = win::ReadWholeFile(path);
        const std::size_t comment = bytes[EndRecordSize - 2] | (bytes[EndRecordSize - 1] << 8);
        return bytes.size() == EndRecordSize + comment &&
               std::ranges::equal(glo::ByteView_t{bytes}.first(4), EndRecordMark) &&
               std::ranges::all_of(glo::ByteView_t{bytes}.subspan(4, EndRecordSize - 6),
                                   [](std::uint8_t byte) { return byte == 0; });
    } catch (const glo::Exception_t&) {
        return false;
    }
}

/// Null for an archive of no entries.
unzFile UnzOpen(std::wstring_view path)
{
    unzFile archive = unzOpen(win::ToSystemPath(path).c_str());
    Check(archive != nullptr || HoldsNoEntries(path),
          L"The file cannot be read, or has no zip archive's directory at its end");
    return archive;
}

std::uint64_t UnzGetGlobalInfo(unzFile archive)
{
    unz_global_info info{};
    const int result = unzGetGlobalInfo(archive, &info);
    Check(result == UNZ_OK, L"The archive's directory cannot be read", result);
    return info.number_entry;
}

/// False at the end of the list.
bool Moved(int result)
{
    Check(result == UNZ_OK || result == UNZ_END_OF_LIST_OF_FILE,
          L"The next entry's record in the archive's directory cannot be read", result);
    return result == UNZ_OK;
}

bool UnzGoToFirstFile(unzFile archive)
{
    return Moved(unzGoToFirstFile(archive));
}

bool UnzGoToNextFile(unzFile archive)
{
    return Moved(unzGoToNextFile(archive));
}

unz_file_info UnzGetCurrentFileInfo(unzFile archive, std::span<char> name)
{
    unz_file_info info{};
    const int result =
        unzGetCurrentFileInfo(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    Check(result == UNZ_OK, L"The entry's record in the archive's directory cannot be read", result);
    return info;
}

void UnzOpenCurrentFilePassword(unzFile archive, const std::string& password)
{
    const int result = unzOpenCurrentFilePassword(archive, PasswordOrNull(password));
    Check(result == UNZ_OK, L"An entry's own header cannot be read", result);
}

/// Opens the entry's data as it is stored, to be decrypted here (see `Cipher_t`).
void UnzOpenCurrentFileRaw(unzFile archive)
{
    int method = 0;
    int level = 0;
    const int result = unzOpenCurrentFile2(archive, &method, &level, 1);
    Check(result == UNZ_OK, L"An entry's own header cannot be read", result);
}

/// The count read; fewer than asked only at the end of the entry.
std::size_t UnzReadCurrentFile(unzFile archive, std::span<std::uint8_t> block)
{
    const int result = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()));
    if (result < 0) [[unlikely]] {
        if (result == Z_DATA_ERROR)
            Fail(L"An entry's compressed data is damaged, or the password is wrong", &result,
                 std::source_location::current());
        Fail(L"An entry's data cannot be read", &result, std::source_location::current());
    }
    return static_cast<std::size_t>(result);
}

/// Closes the entry opened last on every way out. Its result would tell of a wrong CRC, which the reader checks
/// itself, with the length too.
struct OpenEntry_t : glo::NonCopyable_t {
    explicit OpenEntry_t(unzFile archive) : archive{archive} {}
    ~OpenEntry_t() { unzCloseCurrentFile(archive); }
    unzFile archive;
};

/// The length and CRC of an entry's content.
struct Digest_t {
    void Add(glo::ByteView_t block)
    {
        size += block.size();
        crc = static_cast<std::uint32_t>(::crc32_z(crc, block.data(), block.size()));
    }
    bool operator==(const Digest_t&) const = default;

    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

/// The traditional zip encryption, both ways. Debian's build of the library gets it wrong on 64-bit systems, where it
/// reads zlib's CRC table as if its entries were of 8 bytes, so that no other program decrypts what it encrypted; and
/// its reader is built without it, refusing every password. So entries are encrypted and decrypted here, and go
/// through the library as they are stored.
class Cipher_t {
public:
    explicit Cipher_t(std::string_view password)
    {
        for (const char c : password)
            Update(static_cast<std::uint8_t>(c));
    }

    void Encrypt(std::span<std::uint8_t> bytes)
    {
        for (std::uint8_t& byte : bytes) {
            const std::uint8_t key = KeyByte();
            Update(byte);
            byte ^= key;
        }
    }

    void Decrypt(std::span<std::uint8_t> bytes)
    {
        for (std::uint8_t& byte : bytes) {
            byte ^= KeyByte();
            Update(byte);
        }
    }

private:
    std::uint8_t KeyByte() const
    {
        const std::uint32_t temp = (keys_[2] & 0xFFFF) | 2;
        return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
    }

    std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte) const { return table_[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

    void Update(std::uint8_t plain)
    {
        keys_[0] = Crc(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }

    const z_crc_t* table_ = ::get_crc_table();
    std::array<std::uint32_t, 3> keys_{305419896u, 591751049u, 878082192u};
};

/// A raw deflate stream at a level, as the library would make for an entry.
class Deflater_t : glo::NonCopyable_t {
public:
    explicit Deflater_t(int level)
    {
        const int result = ::deflateInit2(&stream_, level, Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY);
        Check(result == Z_OK, L"The compression of an entry cannot begin at its level", result);
    }
    ~Deflater_t() { ::deflateEnd(&stream_); }

    /// Compresses the bytes, the last of the entry's when `last`, and gives the sink what comes out.
    template <typename Sink>
    void Run(glo::ByteView_t bytes, bool last, const Sink& sink)
    {
        stream_.next_in = const_cast<Bytef*>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        std::array<std::uint8_t, WriteBlockSize> output;
        do {
            stream_.next_out = output.data();
            stream_.avail_out = static_cast<uInt>(output.size());
            const int result = ::deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            Check(result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR,
                  L"An entry's data cannot be compressed", result);
            if (const std::size_t made = output.size() - stream_.avail_out)
                sink(std::span{output}.first(made));
        } while (stream_.avail_out == 0);
    }

private:
    z_stream stream_{};
};

/// A raw deflate stream, as in an entry.
class Inflater_t : glo::NonCopyable_t {
public:
    Inflater_t()
    {
        const int result = ::inflateInit2(&stream_, WindowBits);
        Check(result == Z_OK, L"An entry's data cannot be decompressed", result);
    }
    ~Inflater_t() { ::inflateEnd(&stream_); }

    /// Decompresses the entry's bytes, which the source fills a block with and gives the count of, 0 at the end.
    template <typename Source, typename Sink>
    void Run(const Source& source, const Sink& sink)
    {
        std::array<std::uint8_t, ReadBlockSize> input;
        std::array<std::uint8_t, ReadBlockSize> output;
        int result = Z_OK;
        while (result != Z_STREAM_END) {
            if (stream_.avail_in == 0) {
                const std::size_t count = source(std::span{input});
                // Cut short: the check of the entry's length tells.
                if (count == 0)
                    break;
                stream_.next_in = input.data();
                stream_.avail_in = static_cast<uInt>(count);
            }
            stream_.next_out = output.data();
            stream_.avail_out = static_cast<uInt>(output.size());
            result = ::inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END) [[unlikely]]
                Fail(L"An entry's compressed data is damaged, or the password is wrong", &result,
                     std::source_location::current());
            if (const std::size_t made = output.size() - stream_.avail_out)
                sink(glo::ByteView_t{output.data(), made});
        }
    }

private:
    z_stream stream_{};
};

/// The content of an encrypted entry, compressed at its level, encrypted, and given to the library as it is stored.
class EncryptedEntry_t : glo::NonCopyable_t {
public:
    EncryptedEntry_t(zipFile archive, int level, std::string_view password) : archive_{archive}, cipher_{password}
    {
        if (level != 0)
            deflater_.Emplace(level);
    }

    /// The entry's data begins with ten random bytes and the high half of the CRC, the check of a password.
    void Begin(std::uint32_t crcForEncryption)
    {
        std::array<std::uint8_t, EncryptionHeaderSize> header;
        std::random_device random;
        std::ranges::generate(header, [&] { return static_cast<std::uint8_t>(random()); });
        header[EncryptionHeaderSize - 2] = static_cast<std::uint8_t>(crcForEncryption >> 16);
        header[EncryptionHeaderSize - 1] = static_cast<std::uint8_t>(crcForEncryption >> 24);
        Put(header);
    }

    /// The bytes are encrypted in place when stored.
    void Write(std::span<std::uint8_t> bytes)
    {
        content_.Add(bytes);
        if (deflater_)
            deflater_->Run(bytes, false, [&](std::span<std::uint8_t> made) { Put(made); });
        else
            Put(bytes);
    }

    void Finish()
    {
        if (deflater_)
            deflater_->Run({}, true, [&](std::span<std::uint8_t> made) { Put(made); });
        ZipCloseFileInZipRaw(archive_, content_.size, content_.crc);
    }

private:
    void Put(std::span<std::uint8_t> bytes)
    {
        cipher_.Encrypt(bytes);
        ZipWriteInFileInZip(archive_, bytes);
    }

    zipFile archive_;
    Cipher_t cipher_;
    glo::Optional_t<Deflater_t> deflater_;
    Digest_t content_;
};

[[noreturn]] void FailContent(const Digest_t& found, const Digest_t& expected)
{
    Fail(fmt::format(L"An entry's content has {} bytes and the CRC 0x{:08X}, its header gives {} bytes and 0x{:08X}: "
                     L"it is damaged, or the password is wrong",
                     found.size, found.crc, expected.size, expected.crc),
         nullptr, std::source_location::current());
}

void ReadPlain(unzFile archive, const BlockSink_t& sink)
{
    // With a password, the library would take any entry for encrypted: an entry that is not gets none.
    UnzOpenCurrentFilePassword(archive, {});
    const OpenEntry_t entry{archive};
    std::array<std::uint8_t, ReadBlockSize> block;
    while (const std::size_t count = UnzReadCurrentFile(archive, block))
        sink(glo::ByteView_t{block.data(), count});
}

void ReadEncrypted(unzFile archive, const unz_file_info& info, std::string_view password, const BlockSink_t& sink)
{
    UnzOpenCurrentFileRaw(archive);
    const OpenEntry_t entry{archive};
    Cipher_t cipher{password};
    std::array<std::uint8_t, EncryptionHeaderSize> header;
    Check(UnzReadCurrentFile(archive, header) == header.size(), L"An entry's encryption header is cut short");
    cipher.Decrypt(header);
    // The header's last byte is the high byte of the CRC, or of the time when the CRC follows the data.
    const unsigned long check = (info.flag & DataDescriptorFlag) ? info.dosDate >> 8 : info.crc >> 24;
    Check(header.back() == (check & 0xFF), L"An entry cannot be decrypted: it is damaged, or the password is wrong");

    const auto read = [&](std::span<std::uint8_t> block) {
        const std::size_t count = UnzReadCurrentFile(archive, block);
        cipher.Decrypt(block.first(count));
        return count;
    };
    if (info.compression_method == Z_DEFLATED) {
        Inflater_t{}.Run(read, sink);
        return;
    }
    std::array<std::uint8_t, ReadBlockSize> block;
    while (const std::size_t count = read(block))
        sink(glo::ByteView_t{block.data(), count});
}

} // namespace

ArchiveWriter_t::ArchiveWriter_t(std::wstring_view path, int level, std::wstring_view password)
    : archive_{ZipOpen(path)}, level_{level}, password_{ToAnsi(password)}
{
}

ArchiveWriter_t::~ArchiveWriter_t()
{
    if (archive_)
        zipClose(archive_, nullptr);
}

void ArchiveWriter_t::Add(const std::wstring& file, std::uint64_t size, std::wstring_view name,
                          ProgressMonitorIntf_t& monitor)
{
    monitor.OnEntryStart(file, size);
    const FileTimeInfo_t time = GetFileTimeInfo(file);
    win::File_t source{file};
    std::vector<std::uint8_t> block(WriteBlockSize);
    const auto copy = [&](const auto& write) {
        while (const std::size_t count = source.Read(block.data(), block.size())) {
            write(std::span{block}.first(count));
            monitor.OnBytes(static_cast<std::int32_t>(count));
        }
    };
    if (password_.empty()) {
        ZipOpenNewFileInZip(archive_, name, time, level_, false, size);
        copy([&](std::span<std::uint8_t> bytes) { ZipWriteInFileInZip(archive_, bytes); });
        ZipCloseFileInZip(archive_);
    } else {
        // The header of an encrypted entry ends in a byte of its CRC, which is not known before the data.
        const std::uint32_t crc = Crc32OfFile(file);
        EncryptedEntry_t entry{archive_, level_, password_};
        ZipOpenNewFileInZip(archive_, name, time, level_, true, size);
        entry.Begin(crc);
        copy([&](std::span<std::uint8_t> bytes) { entry.Write(bytes); });
        entry.Finish();
    }
    monitor.OnEntryDone();
}

void ArchiveWriter_t::Close()
{
    // The result is heeded: the directory is written only now, and an archive whose directory is missing or cut
    // short holds nothing that a reader finds, yet would be reported as made.
    const int result = zipClose(std::exchange(archive_, nullptr), nullptr);
    Check(result == ZIP_OK, L"The archive's directory cannot be written", result);
}

ArchiveReader_t::ArchiveReader_t(std::wstring_view path) : archive_{UnzOpen(path)}
{
    try {
        count_ = archive_ ? UnzGetGlobalInfo(archive_) : 0;
    } catch (...) {
        // The archive is closed on every way out, and the failure goes on to the caller.
        unzClose(archive_);
        throw;
    }
}

ArchiveReader_t::~ArchiveReader_t()
{
    if (archive_)
        unzClose(archive_);
}

bool ArchiveReader_t::Next()
{
    if (visited_ == count_)
        return false;
    if (!(visited_ == 0 ? UnzGoToFirstFile(archive_) : UnzGoToNextFile(archive_)))
        return false;
    ++visited_;
    return true;
}

Entry_t ArchiveReader_t::GetEntry() const
{
    std::vector<char> buffer(NameBufferSize);
    unz_file_info info = UnzGetCurrentFileInfo(archive_, buffer);
    // A Linux path may be longer than a Windows one, and UTF-8 takes up to three bytes for a letter of the user's
    // code page: a longer name is read again whole, rather than cut.
    if (info.size_filename >= buffer.size()) {
        buffer.resize(info.size_filename + 1);
        info = UnzGetCurrentFileInfo(archive_, buffer);
    }
    // The name ends at a null byte, as the C text that the library gives, so that no name leads the system elsewhere
    // than it reads.
    const std::string_view name{buffer.data(), ::strnlen(buffer.data(), buffer.size())};
    // A name marked as UTF-8 is so; any other is in the code page of the computer that made it, which we take for the
    // user's.
    const glo::CodePage_t codePage = (info.flag & Utf8NameFlag) ? glo::Utf8CodePage : win::GetUserAnsiCodePage();
    return {glo::ToWide(name, codePage), static_cast<std::uint32_t>(info.dosDate), info.uncompressed_size};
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
    const unz_file_info info = UnzGetCurrentFileInfo(archive_, {});
    const bool encrypted = (info.flag & EncryptedFlag) != 0;
    // The library would open an entry of another method as it is stored, so such an entry is refused first.
    if (info.compression_method == WinZipAesMethod || (encrypted && (info.flag & StrongEncryptionFlag)))
        Fail(L"An entry is encrypted in a way that cannot be read", nullptr, std::source_location::current());
    if (info.compression_method != StoredMethod && info.compression_method != Z_DEFLATED)
        Fail(fmt::format(L"An entry is compressed in a way that cannot be read (method {})", info.compression_method),
             nullptr, std::source_location::current());
    Check(!encrypted || !password.empty(), L"An entry is encrypted, and no password was given");

    const Digest_t expected{info.uncompressed_size, static_cast<std::uint32_t>(info.crc)};
    Digest_t found;
    const BlockSink_t checked = [&](glo::ByteView_t data) {
        found.Add(data);
        if (found.size > expected.size) [[unlikely]]
            Fail(fmt::format(L"An entry's content runs past the {} bytes that its header gives", expected.size),
                 nullptr, std::source_location::current());
        sink(data);
    };
    if (encrypted)
        ReadEncrypted(archive_, info, ToAnsi(password), checked);
    else
        ReadPlain(archive_, checked);
    // The size and the CRC are held against the header's here: the library tells a wrong CRC only by the result of
    // closing the entry, which comes in a destructor, and not at all for an entry read as it is stored, as the
    // encrypted ones are. Damaged data, or a wrong password that passed the header's single check byte, would
    // otherwise be taken as good.
    if (found != expected) [[unlikely]]
        FailContent(found, expected);
}

} // namespace zip::impl
