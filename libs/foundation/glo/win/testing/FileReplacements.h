#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace win::testing {

/// Counts how often a file is put in place by a rename while it is watched, as the kernel tells its watchers: a safe
/// save writes beside its target and renames the result over it, so each save counts once. For tests of how often code
/// rewrites a file, whose cost grows with the file; what other processes write there counts too.
class FileReplacements_t {
public:
    explicit FileReplacements_t(const std::filesystem::path& file)
        : name_(file.filename()), descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The makings are watched too: one between two renames keeps the kernel from merging their reports.
        if (descriptor_ < 0 ||
            inotify_add_watch(descriptor_, file.parent_path().c_str(), IN_MOVED_TO | IN_CREATE | IN_ONLYDIR) < 0)
            throw std::runtime_error{"cannot watch " + file.parent_path().string()};
    }
    FileReplacements_t(const FileReplacements_t&) = delete;
    FileReplacements_t& operator=(const FileReplacements_t&) = delete;
    ~FileReplacements_t() { close(descriptor_); }

    /// The replacements so far. Throws when the kernel dropped reports, so that a count is never short.
    int Count()
    {
        alignas(inotify_event) std::array<char, 64 * 1024> reports;
        for (ssize_t got; (got = read(descriptor_, reports.data(), reports.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event report;
                std::memcpy(&report, reports.data() + at, sizeof report);
                if (report.mask & IN_Q_OVERFLOW)
                    throw std::runtime_error{"more reports than the kernel keeps"};
                if ((report.mask & IN_MOVED_TO) && report.len > 0 &&
                    std::string{reports.data() + at + sizeof report} == name_)
                    ++count_;
                at += static_cast<ssize_t>(sizeof report + report.len);
            }
        }
        return count_;
    }

private:
    std::string name_;
    int descriptor_;
    int count_ = 0;
};

} // namespace win::testing
