#pragma once

// Files and folders on the handheld, and the free space of its volumes. Handheld paths keep the handheld's own
// separators, backslash and slash both; they are never mapped to paths of this computer.

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "ppd/RemoteApi.h"

#include <cstdint>
#include <string>

namespace ppd {

/// An open file on the handheld; closed with the object.
class File_t : glo::NonCopyable_t {
public:
    File_t() = default;
    ~File_t();

    /// Closes an open file first. Raises FileNotFound_t for a missing file opened with OpenExisting, FileError_t
    /// otherwise.
    void Open(const std::wstring& path, std::uint32_t access, std::uint32_t disposition, std::uint32_t attributes,
              std::uint32_t share);
    bool IsOpen() const { return handle_ != InvalidHandle; }
    // Each failure raises FileError_t.
    std::uint64_t GetSize() const;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count);
    std::uint32_t Write(const std::uint8_t* bytes, std::uint32_t count);
    void Seek(std::int32_t offset, std::uint32_t method = SeekFromStart);
    void Close();

private:
    Handle_t handle_ = InvalidHandle;
};

/// A search for one path on the handheld.
class FindFile_t : glo::NonCopyable_t {
public:
    FindFile_t() = default;
    ~FindFile_t();

    /// One trailing backslash is dropped. False when nothing is there; that is no error.
    bool FindFirst(const std::wstring& path);
    bool IsFound() const { return handle_ != InvalidHandle; }
    const FindData_t& GetFound() const { return found_; }
    void Close();

private:
    Handle_t handle_ = InvalidHandle;
    FindData_t found_;
};

/// True when the folder was made, false when it was there already; raises Error_t for any other failure.
bool CreateDirectory(const std::wstring& path);
/// Makes every folder along the path, the last name too unless the path ends with a separator. True when any was
/// made.
bool CreatePath(const std::wstring& path);
/// The free bytes of the volume of a folder; nothing when the handheld does not say. Raises MemoryOverflow_t for
/// an answer longer than 8 bytes.
glo::Optional_t<std::uint64_t> GetDiskFreeSpace(const std::wstring& path);

} // namespace ppd
