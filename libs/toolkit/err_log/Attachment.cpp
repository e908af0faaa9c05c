#include "err_log/Attachment.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zip/ZipFile.h"

#include <exception>

namespace err {

void AttachMinidump(const std::wstring& miniDumpPath, Attachments_t& attachments) noexcept
{
    if (miniDumpPath.empty())
        return;
    try {
        const win::SplitPath_t dump{miniDumpPath};
        const std::wstring archivePath = dump.GetFolder() + dump.GetFileName() + L".zip";
        win::DeleteFile(archivePath);
        zip::ZipFile_t archive{archivePath};
        archive.AddFile(miniDumpPath);
        archive.Create();
        attachments.push_back({L"MiniDump", archivePath});
    } catch (const std::exception&) {
        // The error itself matters more than its dump.
    }
    win::DeleteFile(miniDumpPath);
}

} // namespace err
