#pragma once

#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/fil/FileIntf.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dsk {

class FileBuffer_t;

/// A file of an image, read and written like any other file of the system. It keeps its disk alive.
///
/// A file is bound to a directory entry or not, and when bound open or closed: what needs the entry throws
/// `fil::FileNotOpen_t` when unbound, what needs the position or the data when closed. Opening for writing never
/// shortens a file. A write reaches the medium at the disk's `Flush`.
class File_t : public fil::FileIntf_t {
public:
    enum class Mode_t : std::uint32_t { Read = 0, Write = 1, Append = 2 };

    /// Copies, imports and exports move this many bytes at a time.
    static constexpr std::uint32_t PieceSize = 2048;

    /// Opens the file of the directory. A missing file throws `fil::FileNotFound_t` for reading and is created
    /// for writing or appending; a name that is not 8.3 throws `fil::BadFileName_t`.
    File_t(std::wstring_view name, const Directory_t& directory, Mode_t mode);

    /// Bound to the entry, closed. For `DirectoryIterator_t`.
    File_t(FileBuffer_t& buffer, Disk_t& disk);
    File_t();

    /// Closes quietly.
    ~File_t() override;

    /// A file of an image holds less than 4 GiB; a position past its end throws `fil::BadFilePosition_t`.
    std::uint64_t GetSize() const override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t ReadAt(std::uint64_t position, void* buffer, std::uint32_t count) override;

    /// Throws `fil::BadFile_t` for a read-only file or one open for reading.
    void Write(const void* buffer, std::uint32_t count) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t Skip(std::int64_t distance) override;
    std::uint64_t Seek(std::uint64_t position) override;

    /// The 512-byte window that holds the position; 0 for a file that was not opened for reading, and
    /// `fil::FileNotOpen_t` for a closed one. A failed read gives 0, but `fil::MediaUnavailable_t` passes.
    std::uint32_t GetContents(const std::uint8_t*& bytes, std::uint32_t* behind = nullptr) override;

    /// Another file on the same entry, open for reading. Asserts that this one is bound and reading.
    glo::SmartPtr_t<fil::FileIntf_t> Clone() const override;

    /// Throws `fil::BadFile_t` when unbound.
    void Open(Mode_t mode);

    /// Closes the entry when open, and unbinds the file in any case.
    void Close();
    bool IsOpen() const { return open_; }

    Mode_t GetMode() const;
    bool IsReadOnly() const;
    bool IsDirectory() const;
    bool IsEof() const;
    const std::wstring& GetName() const;
    FileBuffer_t& GetFileBuffer() const;

    /// Each writes over this file from offset 0, in pieces, and needs it writable (`fil::BadFile_t`).
    void CopyFrom(File_t& source);

    /// Throws `fil::FileError_t` with the path when the host file cannot be opened or read.
    void ImportFromHostFile(std::wstring_view path);

    /// Writes a new host file. Throws `fil::FileError_t` with the path when it cannot be created or written.
    void ExportToHostFile(std::wstring_view path);

private:
    friend class DirectoryIterator_t;

    void Bind(FileBuffer_t& buffer, Disk_t& disk);
    void RequireBound() const;
    void RequireOpen() const;
    void RequireWritable() const;

    glo::SmartPtr_t<Disk_t> disk_;
    FileBuffer_t* buffer_ = nullptr;
    std::uint32_t position_ = 0;
    Mode_t mode_ = Mode_t::Read;
    bool open_ = false;
    glo::Optional_t<std::uint32_t> windowStart_;
    glo::Bytes_t window_;
};

} // namespace dsk
