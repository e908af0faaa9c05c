#pragma once

#include "glo/NonCopyable.h"

#include <string>
#include <string_view>

namespace win {

/// An advisory lock that one holder at a time has on a file of its own, beside what it guards. The system lets go of
/// it when its process ends, however that happens; the file itself stays and means nothing without the lock. Two
/// locks on one path in one process exclude each other as they would in two processes.
class FileLock_t : glo::NonCopyable_t {
public:
    /// Tries once, without waiting, making the file and its folder if need be. When the lock is taken the file is
    /// made to hold `note`, which others may read while it is held.
    explicit FileLock_t(std::wstring path, std::string_view note = {});
    ~FileLock_t();

    bool IsHeld() const { return descriptor_ >= 0; }
    const std::wstring& GetPath() const { return path_; }

    /// What the holder wrote, or empty when the file cannot be read. Never throws.
    static std::string ReadNote(std::wstring_view path);

private:
    std::wstring path_;
    int descriptor_ = -1;
};

} // namespace win
