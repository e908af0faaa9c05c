#pragma once

#include "accounts/Views.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "fds/nodes/Node.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

#include <functional>
#include <map>
#include <string>

// The commands that back up, restore and merge whole accounts, each through its dialogs. User-interface thread only;
// each leaves the trees showing the account as it is afterwards.
namespace ko {

/// Backs up the open account into a file of the user's choice.
void BackupOpenUser();

/// Restores an account from a backup of the user's choice, over its account or as a new one, and opens it.
void RestoreFromBackup();

/// Lets the user tick accounts of the older program and merges their data into the open account, without undo.
/// `nameToTick` is ticked at first.
void MergeLegacyUserData(const glo::Optional_t<std::wstring>& nameToTick = {});

/// Lets the user tick accounts of the older program and makes an account of each; opens the last one made. True when
/// one was opened, after which the main window shows the history.
bool MigrateLegacyUsers(const std::wstring& instructions);

/// Every folder that a merge or a migration made, by tree.
using MergedFolders_t = std::multimap<TreeKind_t, fds::Id_t>;

/// Puts the folders that a merge or a migration made into the trees, in sight. The main window sets the way it keeps
/// its trees' expanded items; while it is empty, `Database_t::RefreshTrees` reads every tree again.
glo::Hook_t<void(const MergedFolders_t&)>& MergedFoldersViewer();

/// The legacy accounts as the new-user dialogs ask for them (`LegacyAccounts`).
class LegacyAccounts_t final : public LegacyAccountsIntf_t {
public:
    bool HasLegacyUsers() override;
    /// Ticks the account used last ("Last User Account") at first.
    void MergeUserAccount() override;
    bool MigrateLegacyUsers(const std::wstring& instructions) override;
};

} // namespace ko
