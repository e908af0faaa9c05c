#pragma once

#include "glo/Bytes.h"
#include "glo/fil/FileError.h"
#include "glo/fil/FileIntf.h"
#include "glo/win/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fil {

/// A read-only file for many small, scattered reads: it keeps the twelve pages of 4 KiB that it used last.
/// No position beyond the end can be reached.
class CachedReadFile_t : public FileIntf_t {
public:
    /// Throws as `File_t::Open` does.
    explicit CachedReadFile_t(std::wstring_view path);

    const std::wstring& GetPath() const { return path_; }

    std::uint64_t GetSize() const override { return size_; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t ReadAt(std::uint64_t position, void* buffer, std::uint32_t count) override;

    /// Fails an assertion.
    void Write(const void* buffer, std::uint32_t count) override;

    std::uint64_t GetPosition() const override { return position_; }
    std::uint64_t Skip(std::int64_t distance) override;
    std::uint64_t Seek(std::uint64_t position) override;
    std::uint32_t GetContents(const std::uint8_t*& bytes, std::uint32_t* behind = nullptr) override;
    glo::SmartPtr_t<FileIntf_t> Clone() const override;

private:
    struct Page_t;
    using PagePtr_t = std::shared_ptr<const Page_t>;

    const PagePtr_t& FindPage(std::uint64_t position);
    PagePtr_t LoadPage(std::uint64_t start) const;

    std::wstring path_;
    win::Handle_t handle_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;

    /// Most recently used first.
    std::vector<PagePtr_t> pages_;

    /// Keeps the bytes of `GetContents` alive after the cache has let go of them.
    PagePtr_t window_;
};

} // namespace fil
