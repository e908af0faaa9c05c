#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace win::testing {

/// Watches a folder as the kernel tells its watchers, and counts the reports that a test cares about. What other
/// processes do there counts too.
class FolderWatch_t {
public:
    FolderWatch_t(const std::filesystem::path& folder, std::uint32_t events)
        : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor_ < 0 || inotify_add_watch(descriptor_, folder.c_str(), events | IN_ONLYDIR) < 0) {
            if (descriptor_ >= 0)
                close(descriptor_);
            throw std::runtime_error{"cannot watch " + folder.string()};
        }
    }
    FolderWatch_t(const FolderWatch_t&) = delete;
    FolderWatch_t& operator=(const FolderWatch_t&) = delete;
    ~FolderWatch_t() { close(descriptor_); }

    /// The reports so far for which `counts(mask, name)` holds; the name is empty for the folder itself. Throws when
    /// the kernel dropped reports, so that a count is never short.
    template <class Counts>
    int Count(Counts counts)
    {
        alignas(inotify_event) std::array<char, 64 * 1024> reports;
        for (ssize_t got; (got = read(descriptor_, reports.data(), reports.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event report;
                std::memcpy(&report, reports.data() + at, sizeof report);
                if (report.mask & IN_Q_OVERFLOW)
                    throw std::runtime_error{"more reports than the kernel keeps"};
                const std::string_view name =
                    report.len > 0 ? std::string_view{reports.data() + at + sizeof report} : std::string_view{};
                if (counts(report.mask, name))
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
