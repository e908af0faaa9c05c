#pragma once

#include "glo/Optional.h"
#include "zip/ProgressMonitor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace win {
class PathSpellings_t;
}

namespace zip {

namespace impl {
class ArchiveReader_t;
}

/// Unpacks an archive. Failures raise the exceptions of zip/Exception.h, or `win::FileError_t`.
class UnzipFile_t {
public:
    explicit UnzipFile_t(std::wstring path) : path_{std::move(path)} {}

    void SetPassword(std::wstring password) { password_ = std::move(password); }
    /// An archive whose entries hold more bytes in all raises `TooLargeException_t` before anything is written. 0, the
    /// default, sets no bound but the free space of the folder. For archives from outside, whose entries can unpack to
    /// many times the room that they take in the archive.
    void SetMaxUnpackedSize(std::uint64_t bytes) { maxUnpackedSize_ = bytes; }
    /// Not owned; may be null.
    void SetProgressMonitor(ProgressMonitorIntf_t* monitor) { monitor_ = ProgressMonitorManager_t{monitor}; }

    /// Writes every entry below an existing folder, replacing files of the same name and passing over entries that
    /// would lead out of it. All entries are verified first, so a damaged archive or a wrong password writes nothing.
    void ExtractTo(const std::wstring& folder);

private:
    void Prepare(const std::wstring& folder);
    void Extract(const std::wstring& folder);
    void WriteEntry(impl::ArchiveReader_t& archive, const std::wstring& target);

    std::wstring path_;
    std::wstring password_;
    std::uint64_t maxUnpackedSize_ = 0;
    ProgressMonitorManager_t monitor_;
};

/// Where an entry goes: below the folder, even if its name is absolute. Absent when it would lead out of the folder.
/// With `spellings`, the entry is taken as written there (see win::PathSpellings_t).
glo::Optional_t<std::wstring> GetExtractPath(std::wstring_view entryName, std::wstring_view folder,
                                             win::PathSpellings_t* spellings = nullptr);

} // namespace zip
