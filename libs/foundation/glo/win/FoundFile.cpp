#include "glo/win/FoundFile.h"

#include "glo/NoCase.h"
#include "glo/Numeric.h"
#include "glo/win/Path.h"
#include "glo/win/impl/Posix.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace win {
namespace {

bool MatchesWildcards(std::wstring_view name, std::wstring_view pattern)
{
    // Only the last star ever needs to take more of the name.
    std::size_t at = 0;
    std::size_t next = 0;
    std::size_t afterStar = pattern.npos;
    std::size_t starEnd = 0;
    while (at < name.size()) {
        if (next < pattern.size() && pattern[next] == L'*') {
            afterStar = ++next;
            starEnd = at;
        } else if (next < pattern.size() && (pattern[next] == L'?' || pattern[next] == name[at])) {
            ++next;
            ++at;
        } else if (afterStar != pattern.npos) {
            next = afterStar;
            at = ++starEnd;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of(L'*', next) == pattern.npos;
}

/// A final ".*" also matches a name with no extension, so that "*.*" finds everything.
bool Matches(std::wstring_view name, std::wstring_view pattern)
{
    return MatchesWildcards(name, pattern) ||
           (pattern.ends_with(L".*") && MatchesWildcards(name, pattern.substr(0, pattern.size() - 2)));
}

std::vector<std::wstring> SelectInOrder(const std::vector<std::string>& names, std::wstring_view pattern)
{
    const std::wstring foldedPattern = glo::FoldCase(pattern);
    std::vector<std::pair<std::wstring, std::wstring>> foldedAndExact;
    for (const std::string& systemName : names) {
        std::wstring name = FromSystemPath(systemName);
        if (std::wstring folded = glo::FoldCase(name); Matches(folded, foldedPattern))
            foldedAndExact.emplace_back(std::move(folded), std::move(name));
    }
    std::ranges::sort(foldedAndExact);

    std::vector<std::wstring> selected;
    selected.reserve(foldedAndExact.size());
    for (auto& [folded, exact] : foldedAndExact)
        selected.push_back(std::move(exact));
    return selected;
}

bool IsMediumMissing(int error)
{
    return error == ENOMEDIUM || error == ENODEV || error == ENXIO;
}

} // namespace

void FoundFile_t::Find(std::wstring_view pattern)
{
    entries_.clear();
    current_ = 0;
    driveReady_ = true;
    if (pattern.empty())
        return;
    // A path that ends with a separator names the folder itself; "/" alone stays the root.
    if (pattern.size() > 1 && (pattern.ends_with(L'/') || pattern.ends_with(L'\\')))
        pattern.remove_suffix(1);

    const std::wstring path = ResolvePath(pattern);
    folder_ = path.substr(0, path.rfind(L'/') + 1);
    const std::wstring name = path.substr(folder_.size());
    if (name.find_first_of(L"*?") == name.npos) {
        driveReady_ = Add(name) || !IsMediumMissing(errno);
        return;
    }

    std::vector<std::string> names;
    driveReady_ = impl::ListFolder(ToSystemPath(folder_), names) || !IsMediumMissing(errno);
    for (std::wstring& match : SelectInOrder(names, name))
        Add(std::move(match));
}

FoundFile_t& FoundFile_t::FindNext()
{
    glo::Assert(IsFound());
    ++current_;
    return *this;
}

bool FoundFile_t::IsDots() const
{
    return Current().name == L"." || Current().name == L"..";
}

glo::Time_t FoundFile_t::GetLastWriteTime() const
{
    return glo::Time_t{glo::Clamp(Current().lastWrite, 0, glo::Time_t::MaxSeconds)};
}

const FoundFile_t::Entry_t& FoundFile_t::Current() const
{
    glo::Assert(IsFound());
    return entries_[current_];
}

bool FoundFile_t::Add(std::wstring name)
{
    struct stat status;
    if (stat(ToSystemPath(folder_ + name).c_str(), &status) != 0)
        return false;
    const bool isDirectory = S_ISDIR(status.st_mode);
    // A folder's own size here is the room of its listing, not the bytes that it holds: it is given as 0, which
    // those who add up the sizes of entries expect of a folder.
    entries_.push_back(
        {std::move(name), isDirectory, isDirectory ? 0 : static_cast<std::uint64_t>(status.st_size), status.st_mtime});
    return true;
}

} // namespace win
