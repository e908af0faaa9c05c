#include "afx/startup/Language.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Locale.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"

#include <exception>

namespace afx {
namespace {

/// The locale of the language alone: sublanguage 1, its main country. For Spanish that is 1034, the "ESP" file.
glo::LocaleId_t GetMainCountry(glo::LocaleId_t locale)
{
    constexpr glo::LocaleId_t LanguageMask = 0x3FF;
    constexpr glo::LocaleId_t FirstCountry = 0x400;
    return (locale & LanguageMask) | FirstCountry;
}

std::wstring Abbreviate(glo::LocaleId_t locale)
{
    return win::GetLocaleInfo(locale, win::LocaleItem_t::LanguageAbbreviation);
}

} // namespace

glo::Optional_t<std::wstring> FindLanguageFile(const std::wstring& basePath)
{
    // The machine's interface language is not tried after the user's: both come from the locale of the session's
    // environment, which a user without a language of their own inherits from the machine.
    const glo::LocaleId_t user = win::UserDefaultLcid();
    for (const std::wstring& language : {Abbreviate(user), Abbreviate(GetMainCountry(user)), std::wstring{L"LOC"}}) {
        // No bound on the length: a program deep in a home folder has a long path, and its file must still be found.
        std::wstring path = basePath + language + L".lang";
        // The first file that is there is taken, whether or not it can be read: one that is there and damaged
        // is refused as one of another version is, with the advice to reinstall, instead of being passed over for
        // the next language, as a library that fails to load would be, and the user left without a word.
        if (!language.empty() && win::IsFile(path))
            return path;
    }
    return {};
}

bool InitLanguageResources()
{
    const win::SplitPath_t program{win::GetProgramPath()};
    return InitLanguageResources(program.GetFolder() + program.GetFileName());
}

bool InitLanguageResources(const std::wstring& basePath)
{
    // These two texts are English whatever the language, as there is no file to take them from.
    std::wstring complaint;
    try {
        if (win::SetResourceModule(FindLanguageFile(basePath)))
            return true;
        complaint =
            L"Incorrect language dll file.  Please reinstall " + win::VersionInfo_t::Get().GetProductName() + L".";
    } catch (const std::exception&) {
        complaint = L"There was an error initializing this Velmor application.\nPlease contact Customer Support for "
                    L"assistance.";
    }
    win::ShowMessageBox(complaint, win::Buttons_t::Ok, win::Icon_t::Error);
    return false;
}

} // namespace afx
