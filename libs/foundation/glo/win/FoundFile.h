#pragma once

#include "glo/NonCopyable.h"
#include "glo/Time.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

/// Walks the entries that match a path whose last name may hold "*" and "?":
///
///     for (FoundFile_t file{folder + L"*.fit"}; file.IsFound(); file.FindNext())
///
/// Names match and are ordered without regard to case, as the callers' patterns and stored names expect: a unit's
/// files come in capitals or not, and "*.fit" must find them either way. "." and ".." are among the entries of a
/// folder. The entries are read when the search starts, so that they can be put in that order, and so that a walk
/// that deletes or adds files as it goes neither skips an entry nor meets one twice.
/// A path that ends with a separator finds the folder itself. Finding nothing is no failure. A link that leads
/// nowhere is no entry: nothing could be read or written through it, and a test for a file must not find it.
class FoundFile_t : glo::NonCopyable_t {
public:
    FoundFile_t() = default;
    explicit FoundFile_t(std::wstring_view pattern) { Find(pattern); }

    /// Starts a new search.
    void Find(std::wstring_view pattern);

    bool IsFound() const { return current_ < entries_.size(); }

    /// False only when the search failed for want of a medium.
    bool IsDriveReady() const { return driveReady_; }

    // The rest assert `IsFound`.
    FoundFile_t& FindNext();
    std::wstring GetName() const { return Current().name; }
    std::wstring GetPath() const { return folder_ + Current().name; }
    bool IsDirectory() const { return Current().isDirectory; }
    bool IsDots() const;
    std::uint64_t GetSize() const { return Current().size; }

    /// A time outside the range of `glo::Time_t` becomes the nearest inside it, rather than failing: one file with
    /// an odd time must not stop a listing.
    glo::Time_t GetLastWriteTime() const;

private:
    struct Entry_t {
        std::wstring name;
        bool isDirectory;
        std::uint64_t size;
        std::int64_t lastWrite;
    };

    const Entry_t& Current() const;
    bool Add(std::wstring name);

    std::wstring folder_;
    std::vector<Entry_t> entries_;
    std::size_t current_ = 0;
    bool driveReady_ = true;
};

} // namespace win
