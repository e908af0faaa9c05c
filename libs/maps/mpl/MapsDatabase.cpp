/*
 * Finds the subfiles of maps in a disk folder or among named byte strings in memory, and opens
 * them as the sources that the file hooks read. Both databases list maps by one marker file each,
 * ".GMP" when containers are kept and ".TRE" otherwise. A name that is not there gives null rather
 * than an exception, and the open hook turns that null into status 1.
 */
#include "mpl/MapsDatabase.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace mpl {

std::string UpperName(std::string_view name)
{
    std::string upper(name);
    // `std::toupper` is undefined for negative values, so a byte above 0x7F must go through
    // `unsigned char` first.
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

namespace {

/// The map name of a subfile name: what comes before the extension.
std::string MapName(std::string_view name)
{
    // Cuts at the first dot; without one, `find` gives `npos` and the whole name stays.
    return std::string(name.substr(0, name.find('.')));
}

} // namespace

std::unique_ptr<MdbSourceIntf_t> FolderMapsDatabase_t::OpenSubfile(std::string_view name)
{
    const auto path = win::ConfinePath(folder_, glo::ToWide(name, glo::DefaultCodePage));
    if (!path)
        return nullptr;
    std::error_code error;
    // A missing file or a directory ends here as null, so it does not reach `OpenFileSource` and
    // its exceptions.
    if (!std::filesystem::is_regular_file(win::ToSystemPath(*path), error))
        return nullptr;
    return OpenFileSource(*path);
}

std::vector<std::string> FolderMapsDatabase_t::ListMaps() const
{
    // Directory order is unspecified; the set gives the sorted order that callers are promised.
    std::set<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets `error` and yields no entries, hence an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(win::ToSystemPath(folder_), error)) {
        const auto extension = UpperName(entry.path().extension().string());
        if (extension == (containers_ ? ".GMP" : ".TRE"))
            names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> FolderMapsDatabase_t::ListSubfiles() const
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(win::ToSystemPath(folder_), error))
        if (entry.is_regular_file(error))
            names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

void MemoryMapsDatabase_t::Add(std::string_view name, std::string bytes)
{
    // Replacing a name swaps the shared pointer; a source opened earlier holds its own reference
    // and keeps reading the old bytes.
    files_[UpperName(name)] = std::make_shared<const std::string>(std::move(bytes));
}

std::unique_ptr<MdbSourceIntf_t> MemoryMapsDatabase_t::OpenSubfile(std::string_view name)
{
    const auto found = files_.find(UpperName(name));
    return found == files_.end() ? nullptr : MakeMemorySource(found->second, pageSize_);
}

std::vector<std::string> MemoryMapsDatabase_t::ListMaps() const
{
    // The order of `files_` is not enough: "A-1.TRE" sorts before "A.TRE", but "A" before "A-1".
    std::set<std::string> names;
    for (const auto& [name, bytes] : files_)
        if (name.ends_with(containers_ ? ".GMP" : ".TRE"))
            names.insert(MapName(name));
    return {names.begin(), names.end()};
}

std::vector<std::string> MemoryMapsDatabase_t::ListSubfiles() const
{
    std::vector<std::string> names;
    names.reserve(files_.size());
    for (const auto& [name, bytes] : files_)
        names.push_back(name);
    return names;
}

} // namespace mpl
