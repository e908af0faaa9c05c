/*
 * Lists host files and deletes them when the list goes; a move hands over that duty with the
 * paths.
 */
#include "mic/impl/FileList.h"

#include "glo/win/FileSystem.h"

namespace mic {

OwnedFiles_t& OwnedFiles_t::operator=(OwnedFiles_t&& other) noexcept
{
    if (this != &other) {
        // Overwriting the paths first would leave these files on disk.
        DeleteAll();
        paths_ = std::exchange(other.paths_, {});
    }
    return *this;
}

// The returned reference holds only until the list next changes.
const std::wstring& OwnedFiles_t::Add(std::wstring path)
{
    paths_.push_back(std::move(path));
    return paths_.back();
}

void OwnedFiles_t::DeleteLast()
{
    if (paths_.empty())
        return;
    win::DeleteFile(paths_.back());
    paths_.pop_back();
}

void OwnedFiles_t::DeleteAll() noexcept
{
    for (const std::wstring& path : paths_)
        win::DeleteFile(path);
    paths_.clear();
}

} // namespace mic
