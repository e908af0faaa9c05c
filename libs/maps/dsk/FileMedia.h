#pragma once

#include "dsk/Media.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dsk {

/// A medium over a host file. Failures throw `fil::FileError_t` with the path; a missing file to read or update
/// throws `fil::FileNotFound_t`.
class FileMedia_t : public Media_t {
public:
    enum class Mode_t {
        Read,   ///< An existing file, never written.
        Update, ///< An existing file, read and written.
        Create, ///< A new or emptied file, read and written.
    };

    FileMedia_t(std::wstring_view path, Mode_t mode);
    ~FileMedia_t() override;

    std::uint64_t GetSize() override;
    void Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* data, std::uint32_t count) override;
    void Seek(std::uint64_t position) override { position_ = position; }
    std::wstring GetName() const override { return path_; }
    bool IsReadOnly() const override { return mode_ == Mode_t::Read; }

    /// Syncs the file to the disk.
    void Flush() override;

private:
    std::wstring path_;
    Mode_t mode_;
    int descriptor_ = -1;
    std::uint64_t position_ = 0;
};

} // namespace dsk
