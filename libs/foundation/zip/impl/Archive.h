#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "zip/ProgressMonitor.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The calls of libzip, which compresses, encrypts and checks the entries. Each failure of the archive raises
/// `InvalidZipFileFormatException_t`; an empty password means none. The library itself works out each entry's CRC,
/// and the check byte of an encrypted one from the entry's time, as it reads the file: no pass of our own over a
/// file is made for them.
namespace zip::impl {

using BlockSink_t = std::function<void(glo::ByteView_t)>;

struct Entry_t {
    std::wstring name;
    std::uint32_t dosDateTime = 0;
    std::uint64_t size = 0;
};

/// Makes an archive of files. Nothing is written before `Write`.
class ArchiveWriter_t : glo::NonCopyable_t {
public:
    /// A level of `ZipFile_t`: -1, the library's own, 0, stored as it is, or 1 to 9.
    ArchiveWriter_t(std::wstring path, int level, std::wstring_view password);

    /// The entry's name is that in the archive, its size and time are those of the file.
    void Add(std::wstring file, Entry_t entry);

    /// Writes the archive at the path, telling the monitor of each entry as its file is read. Asked before each
    /// entry, the monitor's cancel leaves a valid archive of the entries before it; false then. A file that cannot be
    /// read raises its `win::FileError_t`.
    bool Write(ProgressMonitorIntf_t& monitor);

private:
    struct Source_t {
        std::wstring file;
        Entry_t entry;
    };

    /// Gives the count of entries written, fewer than given when the monitor cancelled.
    std::size_t WriteEntries(std::span<const Source_t> sources, ProgressMonitorIntf_t* monitor);
    void WriteEmpty() const;

    std::wstring path_;
    int level_;
    std::string password_;
    std::vector<Source_t> sources_;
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
