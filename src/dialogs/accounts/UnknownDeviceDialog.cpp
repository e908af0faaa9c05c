#include "dialogs/accounts/UnknownDeviceDialog.h"

#include "accounts/Database.h"
#include "afx/commands/Menu.h"
#include "dialogs/Strings.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/AddUserDeviceDialog.h"

namespace ko {

UnknownDeviceDialog_t::UnknownDeviceDialog_t(std::uint32_t unitId, const std::wstring& openUser, QWidget* owner)
    : NoRegDialog_t(dialogs::strings::UnknownDeviceTitle, owner),
      message_("message",
               win::ResourceString_t{dialogs::strings::UnknownDeviceMessage}.Format(std::to_wstring(unitId))),
      newAccount_("newAccount", dialogs::strings::UnknownDeviceNewAccount),
      openAccount_("openAccount", win::ResourceString_t{dialogs::strings::UnknownDeviceOpenAccount}.Format(
                                      afx::EscapeMenuText(openUser)))
{
    setObjectName("unknownDeviceDialog");
    message_.setWordWrap(true);
    SetForm(afx::Column({message_, afx::Panel(*new QWidget{this}, afx::Column({newAccount_, openAccount_})),
                         Buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)}));
    // Without a named account there is nothing to join.
    openAccount_.setEnabled(!openUser.empty());
    openAccount_.setVisible(!openUser.empty());
}

void UnknownDeviceDialog_t::OnInitDialog()
{
    (openAccount_.isEnabled() ? openAccount_ : newAccount_).setChecked(true);
}

void UnknownDeviceDialog_t::OnOK()
{
    choice_ = static_cast<Choice_t>(afx::GetCheckedRadioButton({&newAccount_, &openAccount_}));
    NoRegDialog_t::OnOK();
}

bool AddUnknownDevice(std::uint32_t unitId, QWidget* owner)
{
    auto& front = Database_t::Instance();
    const std::wstring openUser = front.IsUserOpen() ? front.GetCurrentUser().name : std::wstring{};
    UnknownDeviceDialog_t dialog{unitId, openUser, owner};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    if (dialog.GetChoice() == UnknownDeviceDialog_t::Choice_t::NewAccount)
        return NewUser({.unitId = unitId});
    return AddUserDevice(unitId);
}

} // namespace ko
