#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "glo/Time.h"
#include "glo/win/Handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

/// What others may not do while a file is open. Binds those who open it through this layer.
enum class Share_t { DenyNone, DenyReadWrite, DenyWrite, DenyRead };

/// An open file with no buffer of its own. Every failure throws `FileError_t`; its code is `EWOULDBLOCK`
/// when another holder's share mode is in the way.
class File_t : glo::NonCopyable_t {
public:
    enum class Access_t { Read, Write, ReadWrite };

    enum class Disposition_t {
        OpenExisting,
        OpenAlways,   ///< Creates a missing file.
        CreateAlways, ///< Creates a missing file and empties an existing one.
        CreateNew,    ///< Fails when the file exists.
    };

    explicit File_t(std::wstring_view path, Access_t access = Access_t::Read,
                    Disposition_t disposition = Disposition_t::OpenExisting, Share_t share = Share_t::DenyNone);

    /// Closes, ignoring failures: call `Close` to hear of them.
    ~File_t();

    const std::wstring& GetPath() const { return path_; }
    std::uint64_t GetSize() const;

    /// Returns less than `count` only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);

    /// Writes all of it. This, `Flush` and `Truncate` assert that the file is open for writing.
    std::size_t Write(const void* buffer, std::size_t count);

    /// Returns when the data is on the medium.
    void Flush();

    /// Empties the file and goes back to its start.
    void Truncate();

    /// Flushes what was written. Does nothing the second time.
    void Close();

    /// Takes the times of the last access and the last write.
    void CopyTimesFrom(const File_t& other);
    void SetLastWriteTime(glo::Time_t time);

private:
    void Check(bool succeeded, std::source_location where = std::source_location::current()) const;

    std::wstring path_;
    bool writable_;
    Handle_t handle_;
};

/// Throws `FileError_t`.
glo::Bytes_t ReadWholeFile(std::wstring_view path);

} // namespace win
