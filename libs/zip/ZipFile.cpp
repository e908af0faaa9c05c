#include "zip/ZipFile.h"

#include "win/File.h"
#include "win/FileSystem.h"
#include "win/FoundFile.h"
#include "win/Path.h"
#include "win/SafeFile.h"
#include "zip/DosTime.h"
#include "zip/Exception.h"
#include "zip/impl/Minizip.h"

#include <array>

namespace zip {
namespace {

constexpr std::size_t BlockSize = 16384;

void ReadBlocks(const std::wstring& path, const impl::BlockSink_t& sink)
{
    win::File_t file{path};
    std::array<std::uint8_t, BlockSize> block;
    while (const std::size_t count = file.Read(block.data(), block.size()))
        sink({block.data(), count});
}

std::uint32_t Crc32OfFile(const std::wstring& path)
{
    impl::Digest_t digest;
    ReadBlocks(path, [&](glo::ByteView_t block) { digest.Add(block); });
    return digest.crc;
}

} // namespace

void ZipFile_t::AddFile(std::wstring path, std::wstring folderInArchive)
{
    sources_.push_back({std::move(path), std::move(folderInArchive)});
}

void ZipFile_t::Create()
{
    Prepare();
    monitor_->OnStart();
    try {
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
    impl::ArchiveWriter_t archive{file.GetPath()};
    auto source = sources_.begin();
    for (; source != sources_.end() && !monitor_->IsCancelled(); ++source)
        WriteEntry(archive, *source);
    archive.Close();
    file.Commit();
    return source == sources_.end();
}

void ZipFile_t::WriteEntry(impl::ArchiveWriter_t& archive, const Source_t& source)
{
    const win::FoundFile_t file{source.path};
    if (!file.IsFound())
        throw Exception_t{source.path};
    monitor_->OnEntryStart(source.path, file.GetSize());

    const impl::Entry_t entry{win::WithTrailingSlash(win::ToForwardSlashes(source.folder)) +
                                  win::SplitPath_t{source.path}.GetFullName(),
                              ToDosDateTime(file.GetLastWriteTime().ToLocalTm()), file.GetSize()};
    archive.OpenEntry(entry, level_, password_, password_.empty() ? 0 : Crc32OfFile(source.path));
    ReadBlocks(source.path, [&](glo::ByteView_t block) {
        archive.Write(block);
        monitor_->OnBytes(static_cast<std::int32_t>(block.size()));
    });
    archive.CloseEntry();
    monitor_->OnEntryDone();
}

} // namespace zip
