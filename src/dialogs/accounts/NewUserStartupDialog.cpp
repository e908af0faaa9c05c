#include "dialogs/accounts/NewUserStartupDialog.h"

#include "dialogs/Strings.h"

#include <QPushButton>

namespace ko {

NewUserStartupDialog_t::NewUserStartupDialog_t(QWidget* owner)
    : NoRegDialog_t(dialogs::strings::StartupTitle, owner),
      newAccount_("newAccount", dialogs::strings::AddNewAccount),
      fromLegacy_("fromLegacy", dialogs::strings::AccountsFromLegacy),
      mergeLegacy_("mergeLegacy", dialogs::strings::MergeLegacyIntoNew)
{
    namespace strings = dialogs::strings;
    SetForm(afx::Column({afx::Paragraph(strings::NewFormatNeeded), afx::Gap(), strings::SelectStartOption,
                         afx::Panel(*new QWidget{this}, afx::Column({newAccount_, fromLegacy_, mergeLegacy_})),
                         Buttons()}));
    afx::SetText(GetButton(QDialogButtonBox::Ok), strings::Continue);
    afx::SetText(GetButton(QDialogButtonBox::Cancel), strings::ExitApplication);
}

void NewUserStartupDialog_t::OnInitDialog()
{
    newAccount_.setChecked(true);
    // The ticked button of the group takes the keys, as the first stop of a dialog does when it opens.
    newAccount_.setFocus();
}

void NewUserStartupDialog_t::OnOK()
{
    choice_ = static_cast<Choice_t>(afx::GetCheckedRadioButton({&newAccount_, &fromLegacy_, &mergeLegacy_}));
    NoRegDialog_t::OnOK();
}

} // namespace ko
