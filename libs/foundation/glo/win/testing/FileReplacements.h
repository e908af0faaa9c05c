#pragma once

#include "glo/win/testing/FolderWatch.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace win::testing {

/// Counts how often a file is put in place by a rename while it is watched: a safe save writes beside its target and
/// renames the result over it, so each save counts once. For tests of how often code rewrites a file, whose cost grows
/// with the file; what other processes write there counts too.
class FileReplacements_t {
public:
    // The makings are watched too: one between two renames keeps the kernel from merging their reports.
    explicit FileReplacements_t(const std::filesystem::path& file)
        : name_(file.filename()), watch_{file.parent_path(), IN_MOVED_TO | IN_CREATE}
    {
    }

    /// The replacements so far.
    int Count()
    {
        return watch_.Count(
            [this](std::uint32_t mask, std::string_view name) { return (mask & IN_MOVED_TO) && name == name_; });
    }

private:
    std::string name_;
    FolderWatch_t watch_;
};

} // namespace win::testing
