#pragma once

#include "dsk/FileMedia.h"
#include "dsk/Media.h"

#include <memory>
#include <string>
#include <string_view>

namespace thr {
class CancelRequested_t;
}

namespace mpl {

/// A medium over a host file, as the writers and readers of map images open it. Each read and write first
/// throws `glo::Terminate_t` when the cancel object asks.
class FileMedia_t : public dsk::Media_t {
public:
    static constexpr int ReadWrite = 0; ///< read and written; made when missing, kept when present
    static constexpr int ReadOnly = 1;  ///< an existing file, only read

    /// `name` is the name shown for the medium; empty gives the path. `cancel` may be null, and else outlives the
    /// medium. Throws
    /// `fil::FileNotFound_t` for a missing file to read, and `fil::FileError_t`.
    FileMedia_t(std::wstring_view path, int flags, std::wstring_view name, const thr::CancelRequested_t* cancel);
    ~FileMedia_t() override;

    std::uint64_t GetSize() override { return file_->GetSize(); }
    void Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* data, std::uint32_t count) override;
    void Seek(std::uint64_t position) override { file_->Seek(position); }
    std::wstring GetName() const override { return name_.empty() ? file_->GetName() : name_; }
    bool IsReadOnly() const override { return file_->IsReadOnly(); }
    void Flush() override { file_->Flush(); }

private:
    void CheckCancel() const;

    std::unique_ptr<dsk::FileMedia_t> file_;
    std::wstring name_;
    const thr::CancelRequested_t* cancel_;
};

} // namespace mpl
