#include "zip/UnzipFile.h"

#include "glo/Text.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "zip/DosTime.h"
#include "zip/Exception.h"
#include "zip/impl/Archive.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace zip {
namespace {

void CreateFolder(const std::wstring& folder)
{
    try {
        win::CreateDirectories(folder);
    } catch (const glo::Exception_t&) {
        throw CreateDirectoryException_t{folder};
    }
}

} // namespace

void UnzipFile_t::ExtractTo(const std::wstring& folder)
{
    Prepare(folder);
    monitor_->OnStart();
    try {
        Extract(folder);
    } catch (...) {
        // The monitor is told of any failure, which then goes on to the caller.
        monitor_->OnFailed();
        throw;
    }
    monitor_->OnFinished();
}

void UnzipFile_t::Prepare(const std::wstring& folder)
{
    monitor_->OnPrepareStart();
    if (!win::IsFile(path_))
        throw InvalidZipFileException_t{path_};
    if (!win::IsDirectory(folder))
        throw InvalidOutputDirectoryException_t{folder};

    std::int32_t count = 0;
    std::uint64_t bytes = 0;
    for (impl::ArchiveReader_t archive{path_}; archive.Next(); ++count)
        archive.ReadEntry(password_, [&](glo::ByteView_t block) {
            bytes += block.size();
            if (maxUnpackedSize_ > 0 && bytes > maxUnpackedSize_)
                throw TooLargeException_t{path_};
        });
    if (win::GetFreeDiskSpaceOfPath(folder) < bytes)
        throw NotEnoughSpaceException_t{folder};
    monitor_->OnPrepared(count, bytes);
}

void UnzipFile_t::Extract(const std::wstring& folder)
{
    std::map<std::wstring, std::uint32_t> times;
    win::PathSpellings_t spellings;
    for (impl::ArchiveReader_t archive{path_}; archive.Next();) {
        if (monitor_->IsCancelled())
            return;
        const impl::Entry_t entry = archive.GetEntry();
        monitor_->OnEntryStart(entry.name, entry.size);
        if (const auto target = GetExtractPath(entry.name, folder, &spellings)) {
            WriteEntry(archive, *target);
            times[*target] = entry.dosDateTime;
        }
        monitor_->OnEntryDone();
    }
    // Last, because writing a file changes the time of its folder. The times are set before the monitor hears that
    // the extraction finished, not after it: whoever acts on that then finds every file with its time already.
    for (const auto& [target, time] : times)
        SetFileTimesFromDos(target, time);
}

void UnzipFile_t::WriteEntry(impl::ArchiveReader_t& archive, const std::wstring& target)
{
    CreateFolder(win::SplitPath_t{target}.GetFolder());
    // The target is spelled already: looked up again, a new name would have its folder listed for other spellings.
    std::error_code error;
    if (std::filesystem::is_directory(win::ToSystemPathForWriting(target), error))
        return;
    win::SafeFile_t file{target};
    archive.ReadEntry(password_, [&](glo::ByteView_t block) {
        file.Write(block);
        monitor_->OnBytes(static_cast<std::int32_t>(block.size()));
    });
    file.Commit();
}

glo::Optional_t<std::wstring> GetExtractPath(std::wstring_view entryName, std::wstring_view folder,
                                             win::PathSpellings_t* spellings)
{
    // A name that is the path of a place inside the folder goes to that place. The folder must be followed by a
    // separator: the text of the folder alone would also let a name through to a neighbour that begins like it.
    const std::wstring_view base =
        folder.ends_with(L'/') || folder.ends_with(L'\\') ? folder.substr(0, folder.size() - 1) : folder;
    if (!base.empty() && entryName.size() > base.size() + 1 && entryName.starts_with(base) &&
        (entryName[base.size()] == L'/' || entryName[base.size()] == L'\\'))
        entryName.remove_prefix(base.size() + 1);

    const win::SplitPath_t parts{entryName};
    std::wstring relative = parts.GetDirectory() + parts.GetFullName();
    relative.erase(0, relative.find_first_not_of(L'/'));
    if (relative.empty() || std::ranges::count(glo::Split(relative, L'/'), L"..") > 0)
        return {};

    auto target = win::ConfinePath(folder, relative, spellings);
    if (target && relative.ends_with(L'/'))
        target = win::WithTrailingSlash(*target);
    return target;
}

} // namespace zip
