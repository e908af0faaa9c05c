/*
 * Gives the map engine C-style file calls over paged, read-only byte sources. An open hook obtains
 * a source from a folder or a maps database, and `MdbFileAdopt` wraps it in a heap object whose
 * pointer is the handle; `MdbFileClose` deletes it. Reading, seeking and peeking share the one
 * position kept in that object. Hooks that may touch the file layer run their work in `Guarded`,
 * which turns its exceptions into the hook's own failure value.
 */
#include "mpl/MdbFile.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/fil/CachedReadFile.h"
#include "glo/win/Path.h"
#include "mpl/MapsDatabase.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace mpl {

namespace {

constexpr std::uint32_t FilePageSize = 4096;

// Serves pages from its own copies, because the engine's bit readers hold raw pointers that must
// outlive whatever the file underneath caches. Memory therefore grows with each new page asked
// for, until the source is destroyed.
class FileSource_t : public MdbSourceIntf_t {
public:
    /// The format's offsets are 32 bits: a larger file is refused rather than read cut.
    FileSource_t(glo::SmartPtr_t<fil::FileIntf_t> file, std::wstring_view name)
        : file_(std::move(file)), size_(fil::CheckedSize(file_->GetSize(), name))
    {
    }

    std::uint32_t GetSize() const override { return size_; }

    std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override
    {
        return file_->ReadAt(position, buffer, count);
    }

    const std::uint8_t* Page(std::uint32_t position, std::uint32_t& start, std::uint32_t& length) override
    {
        // Rounds down to a page boundary: position 9000 gives start 8192, and in a file of 10000
        // bytes the page is 1808 bytes long.
        start = position / FilePageSize * FilePageSize;
        // Map nodes do not move when others are inserted, and a filled vector is not resized
        // again, so pointers given out earlier stay valid.
        auto& page = pages_[start];
        if (page.empty()) {
            page.resize(std::min(FilePageSize, size_ - start));
            // Shrinks the page to what was really read, so that `length` does not cover bytes the
            // file did not deliver. Shrinking does not reallocate.
            page.resize(file_->ReadAt(start, page.data(), static_cast<std::uint32_t>(page.size())));
        }
        length = static_cast<std::uint32_t>(page.size());
        return page.data();
    }

private:
    // Declared before `size_`, whose initializer calls `file_->GetSize()`; members are initialized
    // in this order.
    glo::SmartPtr_t<fil::FileIntf_t> file_;
    std::uint32_t size_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> pages_; ///< kept: bit readers point into them
};

class MemorySource_t : public MdbSourceIntf_t {
public:
    // A page size of 0 is raised to 1, since `Page` divides by it.
    MemorySource_t(std::shared_ptr<const std::string> bytes, std::uint32_t pageSize)
        : bytes_(std::move(bytes)), pageSize_(std::max<std::uint32_t>(pageSize, 1))
    {
    }

    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(bytes_->size()); }

    std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override
    {
        // Must precede the subtraction below, which is unsigned and would wrap for a position past
        // the end.
        if (position >= bytes_->size())
            return 0;
        const auto n = std::min<std::size_t>(count, bytes_->size() - position);
        std::memcpy(buffer, bytes_->data() + position, n);
        return static_cast<std::uint32_t>(n);
    }

    const std::uint8_t* Page(std::uint32_t position, std::uint32_t& start, std::uint32_t& length) override
    {
        start = position / pageSize_ * pageSize_;
        // Relies on `position` being below the size, as `MdbFileContents` checks. With 6000 bytes
        // and pages of 4096, position 5000 gives start 4096 and length 1904.
        length = static_cast<std::uint32_t>(std::min<std::size_t>(pageSize_, bytes_->size() - start));
        return reinterpret_cast<const std::uint8_t*>(bytes_->data()) + start;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    std::uint32_t pageSize_;
};

/// Runs a hook's work; a failure of the file layer gives `failed`, an assertion passes through.
template <typename Work, typename Result>
Result Guarded(Result failed, Work&& work)
{
    // The assertion handler stands first so that an assertion is rethrown even if its type derives
    // from `glo::Exception_t`. Exceptions of other types, such as `std::bad_alloc`, pass through
    // as well.
    try {
        return work();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        return failed;
    }
}

} // namespace

std::unique_ptr<MdbSourceIntf_t> OpenFileSource(std::wstring_view path)
{
    return MakeFileSource(glo::MakeSmart<fil::CachedReadFile_t>(path), path);
}

std::unique_ptr<MdbSourceIntf_t> MakeFileSource(glo::SmartPtr_t<fil::FileIntf_t> file, std::wstring_view name)
{
    return std::make_unique<FileSource_t>(std::move(file), name);
}

std::unique_ptr<MdbSourceIntf_t> MakeMemorySource(std::shared_ptr<const std::string> bytes, std::uint32_t pageSize)
{
    return std::make_unique<MemorySource_t>(std::move(bytes), pageSize);
}

int MdbFileAdopt(MDB_file_type* field, std::unique_ptr<MdbSourceIntf_t> source)
{
    // A null source is how a database reports an unknown name. A field already in use is refused,
    // because overwriting it would leak the open file.
    if (!field || *field || !source)
        return 1;
    *field = new MdbFile_t(std::move(source));
    return 0;
}

int MdbFileOpen(const MDB_user_hndl_type_struct* user, MDB_file_type* field, std::string_view name)
{
    // `MdbFileAdopt` checks the field too, but testing it here avoids opening a file just to drop
    // it.
    if (!field || *field || !user)
        return 1;
    return Guarded(1, [&] {
        const auto path = win::ConfinePath(user->directory, glo::ToWide(name, glo::DefaultCodePage));
        if (!path)
            return 1;
        return MdbFileAdopt(field, OpenFileSource(*path));
    });
}

int MdbFileOpenInImage(MapsDatabaseIntf_t* database, MDB_file_type* field, std::string_view name)
{
    if (!field || *field || !database)
        return 1;
    return Guarded(1, [&] { return MdbFileAdopt(field, database->OpenSubfile(name)); });
}

int MdbFileClose(MDB_file_type* field)
{
    if (!field || !*field)
        return 1;
    // Destroys the source and its pages with it, so windows from `MdbFileContents` dangle from
    // here on.
    delete *field;
    *field = nullptr;
    return 0;
}

int MdbFileRead(MDB_file_type file, std::int32_t offset, void* buffer, std::uint32_t length)
{
    if (!file)
        return 1;
    return Guarded(1, [&] {
        auto& source = file->Source();
        const std::uint32_t at = offset < 0 ? file->position : static_cast<std::uint32_t>(offset);
        if (at > source.GetSize())
            return 1;
        // A read that the file ends in (or that starts right at its end) succeeds with what there is. The rest of
        // the buffer is zeroed rather than left as it was: the engine reads into local records, and a damaged or
        // cut-off map must not hand it indeterminate bytes.
        const auto n = at < source.GetSize() ? source.ReadAt(at, buffer, length) : 0;
        std::memset(static_cast<std::uint8_t*>(buffer) + n, 0, length - n);
        // Advances by the bytes copied, not by `length`, so the position stays within the file.
        // With 100 bytes, a read of 20 at 90 copies 10, zeroes 10 and leaves the position at 100.
        file->position = at + n;
        return 0;
    });
}

std::int32_t MdbFileSeek(MDB_file_type file, std::int32_t offset, int origin)
{
    if (!file)
        return -1;
    return Guarded(std::int32_t{-1}, [&]() -> std::int32_t {
        // Computed in 64 bits, so that neither adding the offset nor subtracting it can overflow
        // before the range check.
        const std::int64_t size = file->Source().GetSize();
        std::int64_t target = 0;
        switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = std::int64_t{file->position} + offset;
            break;
        case 2:
            target = size - offset;
            break;
        default:
            return -1;
        }
        // Only a relative move may take a negative offset. The size itself is a valid target, but
        // one above the 32-bit signed maximum is refused because the result could not express it.
        // A refused seek leaves the position as it was.
        if ((origin != 1 && offset < 0) || target < 0 || target > size ||
            target > std::numeric_limits<std::int32_t>::max())
            return -1;
        file->position = static_cast<std::uint32_t>(target);
        return static_cast<std::int32_t>(target);
    });
}

std::int32_t MdbFileTell(MDB_file_type file)
{
    return file ? static_cast<std::int32_t>(file->position) : 0;
}

std::uint32_t MdbFileContents(MDB_file_type file, const std::uint8_t** window, std::uint32_t* before)
{
    // Cleared first, so that each failure below leaves the caller with a null window.
    if (window)
        *window = nullptr;
    if (!file || !window)
        return 0;
    return Guarded(std::uint32_t{0}, [&]() -> std::uint32_t {
        auto& source = file->Source();
        const auto at = file->position;
        if (at >= source.GetSize())
            return 0;
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        const auto* page = source.Page(at, start, length);
        // Checks the page against the position before pointing into it; a source that delivered a
        // short page may not reach that far.
        if (!page || at < start || at - start >= length)
            return 0;
        *window = page + (at - start);
        // At position 5000 in a full page starting at 4096, `before` is 905 and the result 3192;
        // the current byte counts in both.
        if (before)
            *before = at - start + 1;
        return length - (at - start);
    });
}

} // namespace mpl
