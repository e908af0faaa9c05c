#pragma once

#include "dialogs/accounts/NewUserDialog.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

// How the program gets a new account, and the legacy accounts of the older program that it may take data from.
namespace ko {

/// The accounts of the older program, as far as creating an account needs them. Their reader and its dialogs plug
/// in here; without them there are no legacy accounts.
class LegacyAccountsIntf_t {
public:
    virtual ~LegacyAccountsIntf_t() = default;

    /// Whether the legacy data folder holds at least one account. Reads the folder: ask once for each dialog.
    virtual bool HasLegacyUsers() = 0;
    /// Lets the user choose legacy accounts, offering the one used last ("Last User Account") ticked, and merges
    /// them into the open account.
    virtual void MergeUserAccount() = 0;
    /// Lets the user choose legacy accounts and makes an account of each; true when one was opened.
    virtual bool MigrateLegacyUsers(const std::wstring& instructions) = 0;
};

/// The legacy accounts, which the program owns and gives while its main window lives. Unset, the default, means that
/// there are none.
glo::Hook_t<LegacyAccountsIntf_t&()>& LegacyAccounts();

/// Runs "Add New User Account" and, when the user asked for it, the merge of legacy data into the new account. True
/// after OK. `hasLegacyUsers` is asked of the legacy accounts when not given.
bool NewUser(NewUserDialog_t::Options_t options, glo::Optional_t<bool> hasLegacyUsers = {});

/// At a start without a usable account: offers the ways to a first one until one is made (true) or the user chooses
/// to leave (false).
bool StartWithoutUser(const glo::Optional_t<std::uint32_t>& unitId);

} // namespace ko
