#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace win::testing {

/// Counts how often the entries of a folder are listed while it is watched, as the kernel tells its watchers: each
/// pass of a reader over the entries, however many reads it takes, counts once. For tests of how often code lists a
/// folder, whose cost grows with the folder; what other processes list there counts too.
class FolderListings_t {
public:
    explicit FolderListings_t(const std::filesystem::path& folder)
        : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The openings are watched too: one between two listings keeps the kernel from merging their reports.
        if (descriptor_ < 0 || inotify_add_watch(descriptor_, folder.c_str(), IN_ACCESS | IN_OPEN | IN_ONLYDIR) < 0)
            throw std::runtime_error{"cannot watch " + folder.string()};
    }
    FolderListings_t(const FolderListings_t&) = delete;
    FolderListings_t& operator=(const FolderListings_t&) = delete;
    ~FolderListings_t() { close(descriptor_); }

    /// The listings so far. Throws when the kernel dropped reports, so that a count is never short.
    int Count()
    {
        alignas(inotify_event) std::array<char, 64 * 1024> reports;
        for (ssize_t got; (got = read(descriptor_, reports.data(), reports.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event report;
                std::memcpy(&report, reports.data() + at, sizeof report);
                if (report.mask & IN_Q_OVERFLOW)
                    throw std::runtime_error{"more reports than the kernel keeps"};
                // A read of the folder itself: those of what it holds carry a name.
                if ((report.mask & IN_ACCESS) && (report.mask & IN_ISDIR) && report.len == 0)
                    ++count_;
                at += static_cast<ssize_t>(sizeof report + report.len);
            }
        }
        return count_;
    }

private:
    int descriptor_;
    int count_ = 0;
};

} // namespace win::testing
