#pragma once

#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "glo/fil/FileError.h"
#include "glo/fil/FileIntf.h"
#include "glo/win/File.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace fil {

/// A buffered file on disk. Its size is taken when it is opened, and grows with its own writes.
/// Reading, writing or seeking a closed one throws `FileNotOpen_t`.
class File_t : public FileIntf_t {
public:
    enum class Mode_t {
        Read,
        Write,        ///< Creates or empties the file.
        Append,       ///< Creates a missing file; starts, and always writes, at the end.
        ReadUpdate,   ///< Reads and writes an existing file.
        WriteUpdate,  ///< `Write` that can also read.
        AppendUpdate, ///< `Append` that can also read.
    };

    using Share_t = win::Share_t;

    File_t() = default;
    explicit File_t(std::wstring_view path, Mode_t mode = Mode_t::Read, Share_t share = Share_t::DenyNone);

    /// Closes first. Throws `FileInUse_t` or `FileNotFound_t`.
    void Open(std::wstring_view path, Mode_t mode = Mode_t::Read, Share_t share = Share_t::DenyNone);

    /// Throws `FileError_t`, with the file closed, when buffered data could not be written.
    /// The destructor closes too, but keeps quiet.
    void Close();

    bool IsOpen() const { return stream_ != nullptr; }
    const std::wstring& GetPath() const { return path_; }

    std::uint64_t GetSize() const override { return size_; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t ReadAt(std::uint64_t position, void* buffer, std::uint32_t count) override;
    void Write(const void* buffer, std::uint32_t count) override;
    std::uint64_t GetPosition() const override { return position_; }

    /// Both may pass the end, up to the greatest offset of the system (2^63 - 1).
    std::uint64_t Skip(std::int64_t distance) override;
    std::uint64_t Seek(std::uint64_t position) override;

    std::uint32_t GetContents(const std::uint8_t*& bytes, std::uint32_t* behind = nullptr) override;
    /// There is no constructor from another file, which would copy a base that is not copyable: this gives what it
    /// would, a new object that reads the same path from position 0.
    glo::SmartPtr_t<FileIntf_t> Clone() const override;

private:
    struct Closer_t {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };

    /// What the stream did last. It must be positioned again before it does the other thing.
    enum class Transfer_t { Unknown, Reading, Writing };

    void Prepare(Transfer_t transfer);
    std::uint64_t MoveTo(std::uint64_t position);
    bool FillWindow(std::uint64_t start);

    std::unique_ptr<std::FILE, Closer_t> stream_;
    std::wstring path_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    bool appends_ = false;

    /// Some written data is lost, which `Close` must report whoever else has.
    mutable bool writeFailed_ = false;
    Transfer_t transfer_ = Transfer_t::Unknown;
    glo::Bytes_t window_;
    glo::Optional_t<std::uint64_t> windowStart_;
};

} // namespace fil
