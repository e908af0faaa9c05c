#include "err_log/Attachment.h"

#include "glo/win/FileSystem.h"
#include "glo/win/MiniDump.h"
#include "glo/win/Path.h"
#include "zip/ZipFile.h"

namespace err {

void AttachMinidump(const std::wstring& miniDumpPath, Attachments_t& attachments) noexcept
{
    // An exception without a dump hands over an empty path: there is nothing to zip, and no stray ".zip" in the
    // current folder to delete first.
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
    } catch (...) {
        // The error itself matters more than its dump.
    }
    win::DeleteFile(miniDumpPath);
}

void AttachNewMinidump(Attachments_t& attachments) noexcept
{
    if (const win::MiniDump_t dump; dump.IsWritten())
        AttachMinidump(dump.GetPath(), attachments);
}

} // namespace err
