#include "zip/ZipFile.h"

#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "zip/Exception.h"
#include "zip/impl/Archive.h"

namespace zip {

void ZipFile_t::AddFile(std::wstring path, std::wstring folderInArchive)
{
    sources_.push_back({std::move(path), std::move(folderInArchive)});
}

void ZipFile_t::Create()
{
    Prepare();
    monitor_->OnStart();
    try {
        // Told only once the archive is closed and in its place, not just before it is closed: closing writes its
        // directory and can still fail, and a monitor must not hear of a failure after it heard of the end.
        if (Write())
            monitor_->OnFinished();
    } catch (...) {
        // The monitor is told of any failure, which then goes on to the caller.
        monitor_->OnFailed();
        throw;
    }
}

void ZipFile_t::Prepare()
{
    monitor_->OnPrepareStart();
    std::int32_t count = 0;
    std::uint64_t bytes = 0;
    for (auto source = sources_.begin(); source != sources_.end() && !monitor_->IsCancelled();) {
        if (win::IsFile(source->path)) {
            bytes += win::GetFileSize(source->path);
            ++count;
            ++source;
        } else if (skipMissing_ && !win::IsDirectory(source->path)) {
            source = sources_.erase(source);
        } else {
            throw InvalidFileException_t{source->path};
        }
    }
    CheckArchivePath();
    monitor_->OnPrepared(count, bytes);
}

void ZipFile_t::CheckArchivePath() const
{
    const std::wstring folder = win::SplitPath_t{path_}.GetFolder();
    if (win::IsDirectory(path_) || (!folder.empty() && !win::IsDirectory(folder)))
        throw InvalidZipFileException_t{path_};
    if (!overwrite_ && win::IsFile(path_))
        throw FileAlreadyExistsException_t{path_};
}

bool ZipFile_t::Write()
{
    win::SafeFile_t file{path_};
    bool whole = true;
    {
        impl::ArchiveWriter_t archive{file.GetPath(), level_, password_};
        for (const Source_t& source : sources_) {
            // A cancel is asked before each source is looked at, so that a source gone after the cancel is no
            // failure. The archive then holds the entries written so far.
            if (monitor_->IsCancelled()) {
                whole = false;
                break;
            }
            const win::FoundFile_t found{source.path};
            if (!found.IsFound())
                throw Exception_t{source.path};
            // The format separates the folders of a name with forward slashes only, so a folder given with
            // backslashes has them turned.
            archive.Add(source.path, found.GetSize(),
                        win::WithTrailingSlash(win::ToForwardSlashes(source.folder)) +
                            win::SplitPath_t{source.path}.GetFullName(),
                        *monitor_);
        }
        archive.Close();
    }
    file.Commit();
    return whole;
}

} // namespace zip
