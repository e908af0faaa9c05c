#pragma once

#include "zip/ProgressMonitor.h"

#include <string>
#include <utility>
#include <vector>

namespace zip {

/// Packs files into a new archive. Failures raise the exceptions of zip/Exception.h, or `win::FileError_t`.
class ZipFile_t {
public:
    static constexpr int DefaultLevel = -1;
    static constexpr int StoreOnly = 0;

    explicit ZipFile_t(std::wstring path) : path_{std::move(path)} {}

    void SetPassword(std::wstring password) { password_ = std::move(password); }
    /// One of the two constants, or from 1 (fastest) to 9 (smallest).
    void SetCompressionLevel(int level) { level_ = level; }
    void SetSkipMissingFiles(bool skip) { skipMissing_ = skip; }
    void SetOverwrite(bool overwrite) { overwrite_ = overwrite; }
    /// Not owned; may be null.
    void SetProgressMonitor(ProgressMonitorIntf_t* monitor) { monitor_ = ProgressMonitorManager_t{monitor}; }

    /// The file keeps its name, below that folder of the archive.
    void AddFile(std::wstring path, std::wstring folderInArchive = {});

    /// A failure leaves the path as it was, rather than a part of an archive: with overwriting on, the archive that
    /// was there would be lost too. A cancel leaves a valid archive of the entries written so far.
    void Create();

private:
    struct Source_t {
        std::wstring path;
        std::wstring folder;
    };

    void Prepare();
    void CheckArchivePath() const;
    /// False when cancelled.
    bool Write();

    std::wstring path_;
    std::wstring password_;
    int level_ = DefaultLevel;
    bool skipMissing_ = false;
    bool overwrite_ = false;
    std::vector<Source_t> sources_;
    ProgressMonitorManager_t monitor_;
};

} // namespace zip
