#include "glo/fil/CachedReadFile.h"

#include "glo/fil/impl/OpenFile.h"
#include "glo/win/impl/Posix.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fil {
namespace {

constexpr std::size_t CachedPages = 12;

} // namespace

struct CachedReadFile_t::Page_t {
    std::uint64_t start = 0;
    std::uint32_t size = 0;
    std::array<std::uint8_t, impl::PageSize> bytes;
};

CachedReadFile_t::CachedReadFile_t(std::wstring_view path) : path_(path)
{
    impl::OpenedFile_t file = impl::OpenFile(path, O_RDONLY, win::Share_t::DenyNone);
    handle_ = std::move(file.handle);
    size_ = file.size;
}

// At the end of the file a read gives 0 bytes, whether or not the file ends on a page: no page is loaded for
// bytes that the file does not hold, so the size of the file cannot turn a read at its end into a failure.
std::uint32_t CachedReadFile_t::Read(void* buffer, std::uint32_t count)
{
    count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, size_ - position_));
    std::uint32_t total = 0;
    while (total < count) {
        const Page_t& page = *FindPage(position_);
        const auto offset = static_cast<std::uint32_t>(position_ - page.start);
        const std::uint32_t wanted = std::min(impl::PageSize - offset, count - total);
        // A page holds fewer bytes than the size promised when the file was cut short after it was opened.
        const std::uint32_t chunk = std::min(offset < page.size ? page.size - offset : 0, wanted);
        std::memcpy(static_cast<std::uint8_t*>(buffer) + total, page.bytes.data() + offset, chunk);
        position_ += chunk;
        total += chunk;
        if (chunk < wanted)
            break;
    }
    return total;
}

std::uint32_t CachedReadFile_t::ReadAt(std::uint64_t position, void* buffer, std::uint32_t count)
{
    Seek(position);
    return Read(buffer, count);
}

void CachedReadFile_t::Write(const void*, std::uint32_t)
{
    glo::FailAssertion();
}

std::uint64_t CachedReadFile_t::Skip(std::int64_t distance)
{
    const auto magnitude =
        distance < 0 ? 0 - static_cast<std::uint64_t>(distance) : static_cast<std::uint64_t>(distance);
    if (distance < 0 ? magnitude > position_ : magnitude > size_ - position_)
        throw FileError_t{path_};
    return position_ = distance < 0 ? position_ - magnitude : position_ + magnitude;
}

std::uint64_t CachedReadFile_t::Seek(std::uint64_t position)
{
    if (position > size_)
        throw BadFilePosition_t{path_, position};
    return position_ = position;
}

std::uint32_t CachedReadFile_t::GetContents(const std::uint8_t*& bytes, std::uint32_t* behind)
{
    bytes = nullptr;
    // At the end of the file nothing is shown: the pointer stays null, as after a failed load, rather than pointing
    // behind the last byte of its page, and no page is loaded for it (a file that ends on a page has none there).
    if (position_ == size_)
        return 0;
    try {
        if (!window_ || window_->start != impl::GetPageStart(position_))
            window_ = FindPage(position_);
    } catch (const FileError_t&) {
        return 0;
    }
    return impl::ViewPage({window_->bytes.data(), window_->size}, position_, bytes, behind);
}

glo::SmartPtr_t<FileIntf_t> CachedReadFile_t::Clone() const
{
    return glo::MakeSmart<CachedReadFile_t>(path_);
}

const CachedReadFile_t::PagePtr_t& CachedReadFile_t::FindPage(std::uint64_t position)
{
    const std::uint64_t start = impl::GetPageStart(position);
    auto page = std::ranges::find(pages_, start, &Page_t::start);
    if (page == pages_.end()) {
        PagePtr_t loaded = LoadPage(start);
        pages_.resize(std::min(pages_.size() + 1, CachedPages));
        page = pages_.end() - 1;
        *page = std::move(loaded);
    }
    std::rotate(pages_.begin(), page, page + 1);
    return pages_.front();
}

CachedReadFile_t::PagePtr_t CachedReadFile_t::LoadPage(std::uint64_t start) const
{
    const auto page = std::make_shared<Page_t>();
    page->start = start;
    page->size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size_ - start, impl::PageSize));
    if (lseek(handle_.Get(), static_cast<off_t>(start), SEEK_SET) < 0)
        throw BadFilePosition_t{path_, start};
    const std::ptrdiff_t read = win::impl::ReadFully(handle_, page->bytes.data(), page->size);
    if (read <= 0)
        throw FileError_t{path_};
    page->size = static_cast<std::uint32_t>(read);
    return page;
}

} // namespace fil
