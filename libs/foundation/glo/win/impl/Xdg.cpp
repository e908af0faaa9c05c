/*
 * Turns Qt's standard locations into wide-string folder names that end in the maker's subfolder
 * and a slash. The user functions take the writable location of a kind, while the machine
 * functions take the rest of Qt's search list and keep its order, so the two never share an entry
 * by position.
 */
#include "glo/win/impl/Xdg.h"

#include "glo/QtText.h"
#include "glo/win/Path.h"

#include <QStandardPaths>

namespace win::impl {
namespace {

std::wstring ToMakerFolder(const QString& base)
{
    return WithTrailingSlash(glo::FromQString(base)) + L"Velmor/";
}

std::wstring GetUserFolder(QStandardPaths::StandardLocation kind)
{
    return ToMakerFolder(QStandardPaths::writableLocation(kind));
}

std::vector<std::wstring> GetMachineFolders(QStandardPaths::StandardLocation kind)
{
    // The user's own folder comes first in Qt's list.
    std::vector<std::wstring> folders;
    // For a list of one entry or none, mid(1) is empty, and so is the result.
    for (const QString& base : QStandardPaths::standardLocations(kind).mid(1))
        folders.push_back(ToMakerFolder(base));
    return folders;
}

} // namespace

std::wstring GetUserConfigFolder()
{
    return GetUserFolder(QStandardPaths::GenericConfigLocation);
}

std::wstring GetUserDataFolder()
{
    return GetUserFolder(QStandardPaths::GenericDataLocation);
}

std::wstring GetUserCacheFolder()
{
    return GetUserFolder(QStandardPaths::GenericCacheLocation);
}

std::vector<std::wstring> GetMachineConfigFolders()
{
    return GetMachineFolders(QStandardPaths::GenericConfigLocation);
}

std::vector<std::wstring> GetMachineDataFolders()
{
    return GetMachineFolders(QStandardPaths::GenericDataLocation);
}

} // namespace win::impl
