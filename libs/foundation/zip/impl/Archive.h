#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "zip/ProgressMonitor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// The calls of minizip, which writes and reads the archive's records and compresses the entries. Each failure of a
/// call raises `InvalidZipFileFormatException_t`. Its message says what could not be done and, when reading, in which
/// entry, rather than nothing: the debug log and the user then learn whether the archive is damaged or the password
/// wrong. An empty password means none. Passwords and ASCII names go to the library in the user's code page, other
/// names in UTF-8, and paths as the system takes them.
namespace zip::impl {

using BlockSink_t = std::function<void(glo::ByteView_t)>;

struct Entry_t {
    std::wstring name;
    std::uint32_t dosDateTime = 0;
    std::uint64_t size = 0;
};

/// Makes an archive of files, entry by entry, at a path where any file is replaced.
class ArchiveWriter_t : glo::NonCopyable_t {
public:
    /// A level of `ZipFile_t`: -1, zlib's own, 0, stored as it is, or 1 to 9.
    ArchiveWriter_t(std::wstring_view path, int level, std::wstring_view password);
    /// Closes an archive that `Close` did not, as it stands.
    ~ArchiveWriter_t();

    /// Packs the file as the entry of that name, with the file's time, telling the monitor of the entry and of each
    /// block read. A file that cannot be read raises its `win::FileError_t`, or `InvalidFileException_t` when gone.
    void Add(const std::wstring& file, std::uint64_t size, std::wstring_view name, ProgressMonitorIntf_t& monitor);

    /// Writes the archive's directory and closes the file.
    void Close();

private:
    void* archive_;
    int level_;
    std::string password_;
};

/// Goes through an archive's entries in the order of its directory.
class ArchiveReader_t : glo::NonCopyable_t {
public:
    explicit ArchiveReader_t(std::wstring_view path);
    ~ArchiveReader_t();

    /// Moves to the first entry, then to each following one. False after the last.
    bool Next();
    Entry_t GetEntry() const;
    /// Decompresses and decrypts the entry, and checks its length and CRC. A failure names the entry.
    void ReadEntry(std::wstring_view password, const BlockSink_t& sink);

private:
    void ReadCurrent(std::wstring_view password, const BlockSink_t& sink);
    /// The entry's name for a failure's message; what stands in for it when even that cannot be read.
    std::wstring NameForFailure() const;

    void* archive_;
    std::uint64_t count_;
    std::uint64_t visited_ = 0;
};

} // namespace zip::impl
