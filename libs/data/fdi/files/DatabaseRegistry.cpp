#include "fdi/files/DatabaseRegistry.h"

#include "glo/Encoding.h"
#include "glo/Time.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"

#include <string_view>

namespace fdi {
namespace {

constexpr std::wstring_view LastDatabaseUsed = L"LastDatabaseUsed";
constexpr std::wstring_view LastDatabaseUsedUser = L"LastDatabaseUsedUser";

/// Read each time rather than kept from the first read: a second copy of the program, or the user, may change them
/// while this one runs, and each account chosen should see that.
glo::Optional_t<std::wstring> Read(std::wstring_view name)
{
    return win::ConstRegValue_t<std::wstring>{win::ApplicationSettingsKey(), name}.Find();
}

void Write(std::wstring_view name, const glo::Optional_t<std::wstring>& text)
{
    // Every new connection repeats the last database, and every write of the settings is a disk sync.
    if (text == Read(name))
        return;
    if (text)
        win::ApplicationSettingsKey().WriteString(name, *text);
    else
        win::ApplicationSettingsKey().DeleteValue(name);
}

} // namespace

std::wstring GetDbBasePath()
{
    const auto configured = Read(L"DbBasePath");
    return configured ? *configured : win::GetMakerAppDataFolder(win::VersionInfo_t::Get().GetInternalName());
}

std::wstring GetUserDataFolder()
{
    // The setting may have been written with either separator, and here only "/" separates.
    std::wstring base = win::ToForwardSlashes(GetDbBasePath());
    if (base.ends_with(L'/'))
        base.pop_back();
    return base + L"/UserData/";
}

// The Guid goes to and from the setting as UTF-8 rather than through the plain-text code page: the Guids that the
// program makes are ASCII either way, and one that a file brought from elsewhere holds outside ASCII then still
// matches its account at the next start instead of coming back with question marks.
glo::Optional_t<std::string> GetLastDatabaseUsed()
{
    // An empty value, which earlier versions wrote for none, names no account either.
    if (const auto guid = Read(LastDatabaseUsed); guid && !guid->empty())
        return glo::ToUtf8(*guid);
    return {};
}

void SetLastDatabaseUsed(const std::string& guid)
{
    // An empty Guid names no account, as an empty value read back does: the value goes rather than naming none.
    Write(LastDatabaseUsed, guid.empty() ? glo::Optional_t<std::wstring>{} : glo::FromUtf8(guid));
}

glo::Optional_t<std::wstring> GetLastDatabaseUsedUser()
{
    return Read(LastDatabaseUsedUser);
}

void SetLastDatabaseUsedUser(const glo::Optional_t<std::wstring>& name)
{
    Write(LastDatabaseUsedUser, name);
}

void WriteDbInitializedToken()
{
    Write(L"DbInitializedToken", glo::Time_t{}.ToIso8601());
}

} // namespace fdi
