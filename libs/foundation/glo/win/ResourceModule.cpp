#include "glo/win/ResourceModule.h"

#include "glo/NumberText.h"
#include "glo/ThreadSafety.h"
#include "glo/impl/Languages.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "glo/win/FileMetaData.h"
#include "glo/win/Folders.h"

#include <memory>

namespace win {
namespace {

using LanguageFile_t = std::shared_ptr<const FileMetaData_t>;

constinit glo::Mutex_t mutex;
constinit LanguageFile_t fileInUse GLO_GUARDED_BY(mutex);

LanguageFile_t GetFileInUse()
{
    const glo::Lock_t lock{mutex};
    return fileInUse;
}

} // namespace

bool SetResourceModule(const glo::Optional_t<std::wstring>& languageFile)
{
    LanguageFile_t file;
    try {
        if (languageFile)
            file = std::make_shared<FileMetaData_t>(*languageFile);
    } catch (const Error_t&) {
        return false;
    }
    if (file && file->GetFileVersion() != VersionInfo_t::Get().GetFileVersion())
        return false;
    // A language that is none of ours has no code for the creator records that every stored activity and course
    // reads: taken, it would make each of them fail, so the file is refused as one of another version is.
    if (file && !glo::impl::FindLanguage(file->GetLanguage()))
        return false;

    const glo::Lock_t lock{mutex};
    fileInUse = std::move(file);
    return true;
}

std::wstring GetResourceModulePath()
{
    const LanguageFile_t file = GetFileInUse();
    return file ? file->GetPath() : GetProgramPath();
}

glo::Optional_t<std::wstring> FindTranslation(std::uint32_t stringId)
{
    const LanguageFile_t file = GetFileInUse();
    return file ? file->GetString(glo::ToWString(stringId)) : std::nullopt;
}

glo::LocaleId_t GetResourceLanguageId()
{
    const LanguageFile_t file = GetFileInUse();
    return file ? file->GetLanguage() : glo::DefaultLanguageId;
}

std::wstring GetResourceLanguageCode()
{
    const auto* const language = glo::impl::FindLanguage(GetResourceLanguageId());
    glo::Assert(language != nullptr);
    return std::wstring{language->code};
}

glo::CodePage_t GetResourceAnsiCodePage()
{
    const auto* const language = glo::impl::FindLanguage(GetResourceLanguageId());
    return language ? language->codePage : glo::DefaultCodePage;
}

} // namespace win
