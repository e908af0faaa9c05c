#include "dialogs/accounts/AccountDialogs.h"

#include "dialogs/Strings.h"
#include "dialogs/accounts/NewUserStartupDialog.h"

namespace ko {
namespace {

/// The legacy accounts that the program gives, or null.
LegacyAccountsIntf_t* Legacy()
{
    const auto legacy = LegacyAccounts().Get();
    return legacy ? &legacy() : nullptr;
}

} // namespace

glo::Hook_t<LegacyAccountsIntf_t&()>& LegacyAccounts()
{
    static glo::Hook_t<LegacyAccountsIntf_t&()> hook;
    return hook;
}

bool NewUser(NewUserDialog_t::Options_t options, glo::Optional_t<bool> hasLegacyUsers)
{
    LegacyAccountsIntf_t* legacy = Legacy();
    options.hasLegacyUsers = hasLegacyUsers ? *hasLegacyUsers : legacy && legacy->HasLegacyUsers();
    NewUserDialog_t dialog{options};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    if (dialog.WantsLegacyMerge() && legacy)
        legacy->MergeUserAccount();
    return true;
}

bool StartWithoutUser(const glo::Optional_t<std::uint32_t>& unitId)
{
    LegacyAccountsIntf_t* legacy = Legacy();
    if (!legacy || !legacy->HasLegacyUsers())
        return NewUser({.unitId = unitId, .exitButton = true}, false);

    using Choice_t = NewUserStartupDialog_t::Choice_t;
    for (;;) {
        NewUserStartupDialog_t dialog;
        if (dialog.DoModal() != afx::DialogResult_t::Ok)
            return false;
        switch (dialog.GetChoice()) {
        case Choice_t::NewAccount:
            if (NewUser({.unitId = unitId, .hideLegacy = true}, true))
                return true;
            break;
        case Choice_t::FromLegacyAccounts:
            if (legacy->MigrateLegacyUsers(
                    win::ResourceString_t{dialogs::strings::SelectLegacyForNewAccounts}.GetText()))
                return true;
            break;
        case Choice_t::MergeLegacyIntoNew:
            if (NewUser({.unitId = unitId, .legacyPreset = true}, true))
                return true;
            break;
        }
    }
}

} // namespace ko
