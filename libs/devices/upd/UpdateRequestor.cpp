#include "upd/UpdateRequestor.h"

#include "glo/win/FileSystem.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "xml/Exception.h"
#include "xml/IStream.h"

#include <algorithm>

namespace upd {

bool IsRequestedPartNumber(const std::vector<std::wstring>& partNumbers, std::wstring_view text)
{
    return std::find(partNumbers.begin(), partNumbers.end(), text) != partNumbers.end();
}

void UpdateRequestor_t::LoadSavedUpdate(const std::wstring& updateFilePath)
{
    foundUpdate_.Reset();
    // Any regular file is read, through a link too: it is only read, and what it says is checked below. The
    // installer, which is run, is held to be a file of the user's own.
    if (!win::IsRegularFile(updateFilePath))
        return;
    xml::WildcardPtr_t root;
    try {
        root.Read(xml::IFileStream_t{updateFilePath, updpc2::CreateRegistry()});
    } catch (const glo::Exception_t&) {
        return;
    }
    const auto* responses = root.Find<updpc2::Responses_t>();
    if (!responses || responses->responses.empty())
        return;

    const updpc2::Response_t& response = responses->responses.front();
    const std::wstring& partNumber = response.requestedPartNumber.Get();
    if (!IsRequestedPartNumber(GetPartNumberVariants(program_.partNumber), partNumber))
        return;
    try {
        Update_t update{response, partNumber, program_};
        if (update.GetEntries().empty())
            return;
        const UpdateEntry_t& entry = update.GetEntries().front();
        if ((!program_.IsRelease() || entry.buildType == L"Release") && program_.version < entry.version)
            foundUpdate_ = std::move(update);
    } catch (const InvalidResponse_t&) {
    }
}

void UpdateRequestor_t::VerifyDownloadedUpdate(const std::wstring& updateFilePath, const std::wstring& installerPath)
{
    readyInstallerPath_.Reset();
    LoadSavedUpdate(updateFilePath);
    // An installer of another size than the offer's is no installer of this update, whatever it holds; and one that
    // is not a file of the user's own would be refused when it is to be started, so it is not taken as ready.
    if (foundUpdate_ && IsOwnRegularFile(installerPath) &&
        MatchesOfferedSize(win::GetFileSize(installerPath), foundUpdate_->GetEntries().front().size)) {
        readyInstallerPath_ = installerPath;
        return;
    }
    DeleteFileIfPresent(installerPath);
    DeleteFileIfPresent(updateFilePath);
    foundUpdate_.Reset();
}

} // namespace upd
