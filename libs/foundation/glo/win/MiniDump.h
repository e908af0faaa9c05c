#pragma once

#include <string>
#include <utility>

namespace win {

class VersionInfo_t;

/// The name of that program's dumps, without a folder.
std::wstring MakeMiniDumpName(const VersionInfo_t& version);

/// Where the running program's dump goes. Each dump replaces the last.
std::wstring MakeMiniDumpPath();

/// Writes a text backtrace of the calling thread when it is built. Never throws.
class MiniDump_t {
public:
    MiniDump_t() noexcept;

    bool IsWritten() const { return written_; }
    const std::wstring& GetPath() const { return path_; }

    /// Allocates nothing, for when memory has run out.
    std::wstring TakePath() && noexcept { return std::move(path_); }

private:
    bool written_ = false;
    std::wstring path_;
};

} // namespace win
