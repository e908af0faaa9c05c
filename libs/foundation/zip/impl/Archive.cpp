#include "zip/impl/Archive.h"

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/win/CodePage.h"
#include "glo/win/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Handle.h"
#include "glo/win/Path.h"
#include "zip/DosTime.h"
#include "zip/impl/Check.h"
#include "zip/impl/Libzip.h"

#include <fmt/xchar.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zip::impl {
namespace {

/// Entries are read out of an archive in blocks of this size, and the monitor hears of each. The blocks in which a
/// file is packed are the library's: it asks for as much as it wants at a time, and the monitor hears of what it got.
constexpr std::size_t ReadBlockSize = 8192;
/// The end record of an archive of no entries, which the library does not write: an empty directory at offset 0.
constexpr std::array<std::uint8_t, 22> EmptyArchive{'P', 'K', 5, 6};

std::string ToAnsi(std::wstring_view text)
{
    return glo::ToNarrow(text, win::GetUserAnsiCodePage());
}

zip_t* Handle(void* archive)
{
    return static_cast<zip_t*>(archive);
}

int ErrorOf(zip_t* archive)
{
    return zip_error_code_zip(zip_get_error(archive));
}

/// The record of an entry in the archive's directory.
zip_stat_t StatOf(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    Check(zip_stat_index(archive, index, 0, &stat) == 0,
          L"The entry's record in the archive's directory cannot be read", ErrorOf(archive));
    return stat;
}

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

[[noreturn]] void FailContent(const Digest_t& found, const Digest_t& expected)
{
    Fail(fmt::format(L"An entry's content has {} bytes and the CRC 0x{:08X}, its header gives {} bytes and 0x{:08X}: "
                     L"it is damaged, or the password is wrong",
                     found.size, found.crc, expected.size, expected.crc),
         nullptr, std::source_location::current());
}

/// A file that the library reads as the content of one entry, while the monitor hears of it.
struct FileSource_t {
    const std::wstring& path;
    const Entry_t& entry;
    std::size_t index;
    ProgressMonitorIntf_t* monitor;
    /// Set to the entry at which the monitor cancelled.
    glo::Optional_t<std::size_t>& cancelledAt;
    glo::Optional_t<win::File_t> file;
    std::exception_ptr failure;
    zip_error_t error{};
};

zip_int64_t Answer(FileSource_t& source, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (source.monitor && source.monitor->IsCancelled()) {
            source.cancelledAt = source.index;
            zip_error_set(&source.error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        source.file.Emplace(source.path);
        if (source.monitor)
            source.monitor->OnEntryStart(source.path, source.entry.size);
        return 0;
    case ZIP_SOURCE_READ: {
        const std::size_t count = source.file->Read(data, length);
        // The library asks once more at the end of the file; nothing was copied then, so nothing is told.
        if (source.monitor && count > 0)
            source.monitor->OnBytes(static_cast<std::int32_t>(count));
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        source.file.Reset();
        if (source.monitor)
            source.monitor->OnEntryDone();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = source.entry.size;
        // The library takes the entry's time from here, and an encrypting writer its check byte too.
        stat->mtime = FromDosDateTime(source.entry.dosDateTime);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t ReadSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& source = *static_cast<FileSource_t*>(state);
    try {
        return Answer(source, data, length, command);
    } catch (...) {
        // Nothing may pass through the library's frames: the failure is raised again once the library has returned.
        source.failure = std::current_exception();
        zip_error_set(&source.error, ZIP_ER_READ, 0);
        return -1;
    }
}

/// The file that the archive is written into, in place: opened by its path, the library would write a file of its own
/// beside it and rename that over it, which a writer killed meanwhile leaves behind, and which takes the place of a
/// file that its maker may have noted as its own.
struct TargetFile_t {
    win::Handle_t file;
    zip_error_t error{};

    zip_int64_t Failed(int code)
    {
        zip_error_set(&error, code, errno);
        return -1;
    }
};

zip_int64_t AnswerTarget(TargetFile_t& target, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    const int fd = target.file.Get();
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // The archive is made anew, whatever the file holds: the library then reads nothing of it.
        zip_error_set(&target.error, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error, data, length);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_COMMIT_WRITE:
        return 0;
    case ZIP_SOURCE_READ: {
        const ssize_t count = read(fd, data, length);
        return count < 0 ? target.Failed(ZIP_ER_READ) : count;
    }
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 ? 0 : target.Failed(ZIP_ER_WRITE);
    case ZIP_SOURCE_WRITE: {
        // The library takes fewer bytes than asked for a failure.
        const auto* bytes = static_cast<const char*>(data);
        for (zip_uint64_t left = length; left > 0;) {
            const ssize_t count = write(fd, bytes + (length - left), left);
            if (count < 0 && errno != EINTR)
                return target.Failed(ZIP_ER_WRITE);
            left -= static_cast<zip_uint64_t>(std::max<ssize_t>(count, 0));
        }
        return static_cast<zip_int64_t>(length);
    }
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &target.error);
        if (!seek)
            return -1;
        const int whence = seek->whence == SEEK_CUR ? SEEK_CUR : seek->whence == SEEK_END ? SEEK_END : SEEK_SET;
        return lseek(fd, static_cast<off_t>(seek->offset), whence) < 0 ? target.Failed(ZIP_ER_SEEK) : 0;
    }
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        return at < 0 ? target.Failed(ZIP_ER_TELL) : static_cast<zip_int64_t>(at);
    }
    default:
        zip_error_set(&target.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t WriteTarget(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    return AnswerTarget(*static_cast<TargetFile_t*>(state), data, length, command);
}

} // namespace

ArchiveWriter_t::ArchiveWriter_t(std::wstring path, int level, std::wstring_view password)
    : path_{std::move(path)}, level_{level}, password_{ToAnsi(password)}
{
}

void ArchiveWriter_t::Add(std::wstring file, Entry_t entry)
{
    sources_.push_back({std::move(file), std::move(entry)});
}

bool ArchiveWriter_t::Write(ProgressMonitorIntf_t& monitor)
{
    const std::size_t written = sources_.empty() ? 0 : WriteEntries(sources_, &monitor);
    if (written == sources_.size() && written > 0)
        return true;
    // The library writes no archive without entries, and stops a cancelled one whole: the entries before the cancel
    // are written once more, as they were.
    if (written == 0)
        WriteEmpty();
    else
        WriteEntries(std::span{sources_}.first(written), nullptr);
    return written == sources_.size();
}

std::size_t ArchiveWriter_t::WriteEntries(std::span<const Source_t> sources, ProgressMonitorIntf_t* monitor)
{
    TargetFile_t target{
        win::Handle_t{open(win::ToSystemPathForWriting(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, DEFFILEMODE)}};
    Check(target.file.IsValid(), L"The archive cannot be created", ZIP_ER_OPEN);
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* output = zip_source_function_create(&WriteTarget, &target, &openError);
    zip_t* archive = output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr;
    const int opened = zip_error_code_zip(&openError);
    zip_error_fini(&openError);
    if (!archive && output)
        zip_source_free(output);
    Check(archive != nullptr, L"The archive cannot be created", opened);

    glo::Optional_t<std::size_t> cancelledAt;
    std::vector<std::unique_ptr<FileSource_t>> states;
    try {
        for (const Source_t& source : sources) {
            auto& state =
                *states.emplace_back(new FileSource_t{source.file, source.entry, states.size(), monitor, cancelledAt});
            zip_source_t* content = zip_source_function(archive, &ReadSource, &state);
            Check(content != nullptr, L"An entry cannot be begun in the archive", ErrorOf(archive));
            // Names are written in UTF-8 and marked so: in the user's code page a letter outside it would be lost,
            // and the computer that reads the archive would take the name in its own code page.
            const zip_int64_t index = zip_file_add(archive, glo::ToUtf8(source.entry.name).c_str(), content,
                                                   ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(content);
                Fail(L"An entry cannot be begun in the archive", nullptr, std::source_location::current());
            }
            const auto entry = static_cast<zip_uint64_t>(index);
            const int compressed = level_ == 0
                                       ? zip_set_file_compression(archive, entry, ZIP_CM_STORE, 0)
                                       : zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE,
                                                                  static_cast<zip_uint32_t>(std::max(level_, 0)));
            Check(compressed == 0, L"The compression of an entry cannot begin at its level", ErrorOf(archive));
            if (!password_.empty()) {
                const int encrypted = zip_file_set_encryption(archive, entry, ZIP_EM_TRAD_PKWARE, password_.c_str());
                Check(encrypted == 0, L"An entry cannot be encrypted", ErrorOf(archive));
            }
        }
    } catch (...) {
        // The archive is given up on any failure, which then goes on to the caller.
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) == 0)
        return sources.size();
    const int error = ErrorOf(archive);
    zip_discard(archive);
    for (const auto& state : states) {
        if (state->failure)
            std::rethrow_exception(state->failure);
    }
    if (cancelledAt)
        return *cancelledAt;
    Fail(L"The archive cannot be written", &error, std::source_location::current());
}

void ArchiveWriter_t::WriteEmpty() const
{
    win::File_t file{path_, win::File_t::Access_t::Write, win::File_t::Disposition_t::CreateAlways};
    file.Write(EmptyArchive.data(), EmptyArchive.size());
    file.Close();
}

ArchiveReader_t::ArchiveReader_t(std::wstring_view path)
{
    int opened = ZIP_ER_OK;
    // The library takes an empty file for an archive of nothing; it holds no archive's directory.
    zip_t* archive =
        win::GetFileSize(path) == 0 ? nullptr : zip_open(win::ToSystemPath(path).c_str(), ZIP_RDONLY, &opened);
    if (!archive && (opened == ZIP_ER_OK || opened == ZIP_ER_NOZIP))
        Fail(L"The file has no zip archive's directory at its end", nullptr, std::source_location::current());
    Check(archive != nullptr, L"The archive's directory cannot be read", opened);
    archive_ = archive;
    count_ = static_cast<std::uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(archive, 0), 0));
}

ArchiveReader_t::~ArchiveReader_t()
{
    zip_discard(Handle(archive_));
}

bool ArchiveReader_t::Next()
{
    if (visited_ == count_)
        return false;
    ++visited_;
    return true;
}

Entry_t ArchiveReader_t::GetEntry() const
{
    zip_t* archive = Handle(archive_);
    const zip_uint64_t index = visited_ - 1;
    const zip_stat_t stat = StatOf(archive, index);
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    Check(raw && strict, L"An entry's name cannot be read from the archive's directory", ErrorOf(archive));
    // A name that the strict reading leaves as it is, is marked as UTF-8 or is ASCII; any other is in the code page
    // of the computer that made it, which we take for the user's.
    const bool utf8 = std::string_view{raw} == strict;
    std::tm local{};
    ::localtime_r(&stat.mtime, &local);
    return {glo::ToWide(raw, utf8 ? glo::Utf8CodePage : win::GetUserAnsiCodePage()), ToDosDateTime(local), stat.size};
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
    zip_t* archive = Handle(archive_);
    const zip_uint64_t index = visited_ - 1;
    const zip_stat_t stat = StatOf(archive, index);
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    // The library keeps what it made for an entry of a method that it does not know, so such an entry is refused
    // before it is opened.
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
        const int error = ZIP_ER_COMPNOTSUPP;
        Fail(L"An entry is compressed in a way that cannot be read", &error, std::source_location::current());
    }
    if (encrypted && !zip_encryption_method_supported(stat.encryption_method, 0)) {
        const int error = ZIP_ER_ENCRNOTSUPP;
        Fail(L"An entry is encrypted in a way that cannot be read", &error, std::source_location::current());
    }
    Check(!encrypted || !password.empty(), L"An entry is encrypted, and no password was given");
    const std::string secret = encrypted ? ToAnsi(password) : std::string{};

    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file{
        zip_fopen_index_encrypted(archive, index, 0, encrypted ? secret.c_str() : nullptr), &zip_fclose};
    if (!file) {
        const int error = ErrorOf(archive);
        switch (error) {
        case ZIP_ER_WRONGPASSWD:
            Fail(L"An entry cannot be decrypted: it is damaged, or the password is wrong", nullptr,
                 std::source_location::current());
        case ZIP_ER_ENCRNOTSUPP:
            Fail(L"An entry is encrypted in a way that cannot be read", &error, std::source_location::current());
        case ZIP_ER_COMPNOTSUPP:
            Fail(L"An entry is compressed in a way that cannot be read", &error, std::source_location::current());
        default:
            Fail(L"An entry's own header cannot be read", &error, std::source_location::current());
        }
    }

    const Digest_t expected{stat.size, static_cast<std::uint32_t>(stat.crc)};
    Digest_t found;
    std::array<std::uint8_t, ReadBlockSize> block;
    while (const zip_int64_t count = zip_fread(file.get(), block.data(), block.size())) {
        if (count < 0) {
            const int error = zip_error_code_zip(zip_file_get_error(file.get()));
            if (error == ZIP_ER_CRC)
                FailContent(found, expected);
            if (error == ZIP_ER_ZLIB || error == ZIP_ER_COMPRESSED_DATA)
                Fail(L"An entry's compressed data is damaged, or the password is wrong", &error,
                     std::source_location::current());
            Fail(L"An entry's data cannot be read", &error, std::source_location::current());
        }
        const glo::ByteView_t data{block.data(), static_cast<std::size_t>(count)};
        found.Add(data);
        if (found.size > expected.size) [[unlikely]]
            Fail(fmt::format(L"An entry's content runs past the {} bytes that its header gives", expected.size),
                 nullptr, std::source_location::current());
        sink(data);
    }
    if (found.size != expected.size || ((stat.valid & ZIP_STAT_CRC) && found.crc != expected.crc)) [[unlikely]]
        FailContent(found, expected);
}

} // namespace zip::impl
