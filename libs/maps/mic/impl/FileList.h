#pragma once

#include "glo/NonCopyable.h"

#include <string>
#include <utility>
#include <vector>

namespace mic {

/// Host files that a build made, deleted when the list goes, whether the build ended or failed. Failures to delete
/// are ignored.
class OwnedFiles_t : glo::NonCopyable_t {
public:
    OwnedFiles_t() = default;
    OwnedFiles_t(OwnedFiles_t&& other) noexcept : paths_(std::exchange(other.paths_, {})) {}
    OwnedFiles_t& operator=(OwnedFiles_t&& other) noexcept;
    ~OwnedFiles_t() { DeleteAll(); }

    /// The file is listed before it is made, so that a partly written one goes too.
    const std::wstring& Add(std::wstring path);

    /// Forgets and deletes the last file listed.
    void DeleteLast();

    const std::vector<std::wstring>& GetPaths() const { return paths_; }

private:
    void DeleteAll() noexcept;

    std::vector<std::wstring> paths_;
};

} // namespace mic
