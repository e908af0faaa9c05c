#include "backup/AccountCommands.h"

#include "accounts/Database.h"
#include "backup/BackupRestoreDialog.h"
#include "backup/BackupUserDialog.h"
#include "backup/ImportLegacyUsersDialog.h"
#include "backup/MergeDialogs.h"
#include "backup/RestoreUserDialog.h"
#include "backup/Strings.h"
#include "fdi/files/DatabaseManager.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MessageBox.h"
#include "glo/win/RegValue.h"

namespace ko {
namespace {

namespace strings = backup::strings;

/// The name of the account of the older program that was used last, when there is one.
glo::Optional_t<std::wstring> GetLastUserAccount()
{
    const auto name = win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"Last User Account"}.Find();
    return name && !name->empty() ? name : glo::Optional_t<std::wstring>{};
}

void ShowMergedFolders(const MergedFolders_t& folders)
{
    if (const auto viewer = MergedFoldersViewer().Get())
        viewer(folders);
    else
        Database_t::Instance().RefreshTrees(folders);
}

} // namespace

glo::Hook_t<void(const MergedFolders_t&)>& MergedFoldersViewer()
{
    static glo::Hook_t<void(const MergedFolders_t&)> viewer;
    return viewer;
}

void BackupOpenUser()
{
    auto& front = Database_t::Instance();
    const fds::UserInfo_t user = front.GetCurrentUser();
    BackupUserDialog_t choice{user.name};
    if (choice.DoModal() != afx::DialogResult_t::Ok)
        return;
    BackupRestoreDialog_t progress{user, BackupRestoreDialog_t::Mode_t::Backup, choice.GetBackupFilePath()};
    progress.DoModal();
}

void RestoreFromBackup()
{
    RestoreUserDialog_t choice;
    if (choice.DoModal() != afx::DialogResult_t::Ok || !choice.GetChosenBackup() || !choice.GetRestoreMode())
        return;
    const fds::UserInfo_t& backup = *choice.GetChosenBackup();
    auto& front = Database_t::Instance();
    // Replacing the open account drops, with no way back, whatever it gained since the backup: the user says so first.
    if (choice.GetRestoreMode() == RestoreMode_t::Replace && front.IsUserOpen() &&
        front.GetCurrentUser().guid == backup.guid &&
        win::ShowMessageBox(win::ResourceString_t{strings::ConfirmReplaceOpen}.Format(front.GetCurrentUser().name),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Warning) != win::Answer_t::Yes)
        return;
    BackupRestoreDialog_t progress{backup, BackupRestoreDialog_t::Mode_t::Restore, backup.databasePath,
                                   choice.GetRestoreMode()};
    progress.DoModal();
}

void MergeLegacyUserData(const glo::Optional_t<std::wstring>& nameToTick)
{
    auto& front = Database_t::Instance();
    ImportLegacyUsersDialog_t chooser{
        win::ResourceString_t{strings::MergeInstructions}.Format(front.GetCurrentUser().name),
        strings::MergeLegacyTitle, nameToTick};
    if (chooser.DoModal() != afx::DialogResult_t::Ok || chooser.GetSelectedAccounts().empty())
        return;

    const fdi::ScopedJournaling_t unjournaled{false};
    MergeAccountDialog_t merge{chooser.GetSelectedAccounts()};
    if (merge.DoModal() == afx::DialogResult_t::Ok) {
        // A run that ended, well or not, names every folder that it stored.
        if (!merge.GetAllFolders().empty())
            ShowMergedFolders(merge.GetAllFolders());
        return;
    }
    // Otherwise what it stored is not known: every tree is read again.
    win::DebugServer_t::Instance() << "Database_t: Merge Dialog done\n";
    front.RefreshTrees();
}

bool MigrateLegacyUsers(const std::wstring& instructions)
{
    ImportLegacyUsersDialog_t chooser{instructions, strings::MigrateLegacyTitle, GetLastUserAccount()};
    if (chooser.DoModal() != afx::DialogResult_t::Ok || chooser.GetSelectedAccounts().empty())
        return false;

    glo::Optional_t<std::string> lastUser;
    MergedFolders_t folders;
    {
        const fdi::ScopedJournaling_t unjournaled{false};
        MigrateAccountsDialog_t migrate{chooser.GetSelectedAccounts()};
        migrate.DoModal();
        lastUser = migrate.GetLastUser();
        // Only the last account's folders lie in the database that opens; those of the accounts before it are rows
        // of their own databases, and their ids would name other folders here.
        const MergeAccountResults_t& results = migrate.GetResults();
        folders.insert(results.begin(), results.end());
    }
    if (!lastUser)
        return false;
    // The accounts were made under the front, which reads the last one afresh before it is shown.
    auto& front = Database_t::Instance();
    front.Reload();
    front.SelectUser(*lastUser);
    ShowMergedFolders(folders);
    return true;
}

bool LegacyAccounts_t::HasLegacyUsers()
{
    return Database_t::HasLegacyUsers();
}

void LegacyAccounts_t::MergeUserAccount()
{
    MergeLegacyUserData(GetLastUserAccount());
}

bool LegacyAccounts_t::MigrateLegacyUsers(const std::wstring& instructions)
{
    return ko::MigrateLegacyUsers(instructions);
}

} // namespace ko
