#pragma once

#include "glo/Optional.h"
#include "upd/ErrorResponse.h"
#include "upd/Update.h"

#include <string>
#include <vector>

namespace upd {

/// The program that asks for updates, and what was found for it: the update accepted from the saved update file,
/// the installer downloaded for it, and the last failure. What is found is kept in files, so that a download is found
/// again at the next start.
class UpdateRequestor_t {
public:
    explicit UpdateRequestor_t(ProgramIdentity_t program) : program_{std::move(program)} {}

    const ProgramIdentity_t& GetProgram() const { return program_; }

    /// Reads the saved file: the update of its first response when that answers this program, offers a newer version,
    /// and, for a release build, is a release. Anything else, an unreadable file included, finds nothing.
    void LoadSavedUpdate(const std::wstring& updateFilePath);
    /// The same, and takes the installer as ready when the update is found and the installer is a file of the user's
    /// own of the size on offer; otherwise deletes both files.
    void VerifyDownloadedUpdate(const std::wstring& updateFilePath, const std::wstring& installerPath);

    const glo::Optional_t<Update_t>& GetFoundUpdate() const { return foundUpdate_; }
    glo::Optional_t<std::wstring>& ReadyInstallerPath() { return readyInstallerPath_; }
    const glo::Optional_t<std::wstring>& ReadyInstallerPath() const { return readyInstallerPath_; }
    glo::Optional_t<ErrorResponse_t>& LastError() { return lastError_; }
    const glo::Optional_t<ErrorResponse_t>& LastError() const { return lastError_; }

private:
    ProgramIdentity_t program_;
    glo::Optional_t<std::wstring> readyInstallerPath_;
    glo::Optional_t<Update_t> foundUpdate_;
    glo::Optional_t<ErrorResponse_t> lastError_;
};

/// Whether the text is one of the list, exactly.
bool IsRequestedPartNumber(const std::vector<std::wstring>& partNumbers, std::wstring_view text);

} // namespace upd
