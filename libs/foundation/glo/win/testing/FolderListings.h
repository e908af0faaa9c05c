#pragma once

#include "glo/win/testing/FolderWatch.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace win::testing {

/// Counts how often the entries of a folder are listed while it is watched: each pass of a reader over the entries,
/// however many reads it takes, counts once. For tests of how often code lists a folder, whose cost grows with the
/// folder; what other processes list there counts too.
class FolderListings_t {
public:
    // The openings are watched too: one between two listings keeps the kernel from merging their reports.
    explicit FolderListings_t(const std::filesystem::path& folder) : watch_{folder, IN_ACCESS | IN_OPEN} {}

    /// The listings so far.
    int Count()
    {
        // A read of the folder itself: those of what it holds carry a name.
        return watch_.Count([](std::uint32_t mask, std::string_view name) {
            return (mask & IN_ACCESS) && (mask & IN_ISDIR) && name.empty();
        });
    }

private:
    FolderWatch_t watch_;
};

} // namespace win::testing
