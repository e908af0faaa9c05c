#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsk {

class DirectoryImpl_t;
class PrivPartition_t;

/// The state of one file of a partition, shared by every `File_t` on it, and owned by the directory that lists it
/// (the root directory file by its partition). Positions are passed by reference and advance.
///
/// Opening follows the usual rule: readers share a buffer, a writer has it alone (`fil::FileIsOpen_t`). When the
/// last opener closes a changed buffer, its directory is marked for rewriting at the disk's next flush.
class FileBuffer_t : glo::NonCopyable_t {
public:
    /// Marks the blocks used: `BadImageHeader_t` for one beyond the partition, `BadStream_t` for one that another
    /// file holds already.
    FileBuffer_t(PrivPartition_t& partition, DirectoryImpl_t* directory, std::wstring name, std::uint32_t size,
                 bool isDirectory, bool readOnly, std::vector<std::uint16_t> blocks);

    const std::wstring& GetName() const { return name_; }
    std::uint32_t GetSize() const { return size_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsDirectory() const { return directory_; }
    bool IsOpen() const { return openCount_ > 0; }
    bool IsOpenForWriting() const { return writing_; }
    const std::vector<std::uint16_t>& GetBlocks() const { return blocks_; }
    PrivPartition_t& GetPartition() const { return *partition_; }

    /// Throws `fil::FileIsOpen_t` for a writer beside any other opener, `fil::BadFile_t` for a writer of a read-only
    /// buffer.
    void Open(bool writing);

    /// Throws `fil::FileNotOpen_t`, and `RootDirFull_t` when the directory must grow for the file and cannot.
    void Close();

    /// Throws `fil::FileNotOpen_t`, or `fil::BadFilePosition_t` when the bytes pass the size.
    void ReadAt(void* data, std::uint32_t count, std::uint32_t& position);

    /// Takes the lowest free blocks that the end needs. Throws `DiskFull_t` when there are none or the file would
    /// need more records than a file can have (the blocks taken stay the file's), and `RootDirFull_t` when the root
    /// directory file would no longer be one run.
    void WriteAt(const void* data, std::uint32_t count, std::uint32_t& position);

    /// Cuts the file (never lengthens it): fills the rest of the last block with 0xFF and frees the blocks after it.
    void SetSize(std::uint32_t size);

    /// Only while closed (`fil::FileIsOpen_t`).
    void SetReadOnly(bool readOnly);

    /// The bytes from the position to the end of its block, or fewer at the end of the file; they stay valid until
    /// the next operation on the partition.
    glo::ByteView_t View(std::uint32_t position);

    bool IsRootFile() const;

private:
    friend class DirectoryImpl_t;
    friend class PrivPartition_t;

    void RequireOpen() const;
    std::uint32_t GetBlockSize() const;

    PrivPartition_t* partition_;
    DirectoryImpl_t* listing_;
    std::wstring name_;
    std::uint32_t size_;
    bool directory_;
    bool readOnly_;
    std::vector<std::uint16_t> blocks_;
    bool modified_ = false;
    std::uint32_t openCount_ = 0;
    bool writing_ = false;
};

} // namespace dsk
