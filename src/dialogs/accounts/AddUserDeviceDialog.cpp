#include "dialogs/accounts/AddUserDeviceDialog.h"

#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "dialogs/Strings.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"

#include <QPushButton>

#include <algorithm>

namespace ko {

std::set<std::uint32_t> GetUnitIdsOfUserOrCurrent(const glo::Optional_t<std::string>& guid)
{
    auto& front = Database_t::Instance();
    return front.GetUnitIdsOfUser(guid ? *guid : front.GetCurrentUser().guid);
}

AddUserDeviceDialog_t::AddUserDeviceDialog_t(const glo::Optional_t<std::string>& guid,
                                             const glo::Optional_t<std::uint32_t>& unitId, QWidget* owner)
    : Dialog_t(dialogs::strings::AddDeviceTitle, L"AddUserDeviceDialog", owner),
      guid_(guid),
      chooser_(MakeDeviceChooser({.hiddenUnitIds = GetUnitIdsOfUserOrCurrent(guid), .preselectedUnitId = unitId})),
      nickNameLabel_("nickNameLabel", dialogs::strings::OptionalNickName)
{
    namespace strings = dialogs::strings;
    user_.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    nickNameLabel_.setBuddy(&nickName_);
    SetForm(afx::Column({strings::SelectAccountForDevice, user_, afx::Gap(), afx::Paragraph(strings::ConnectDevice),
                         chooser_->GetWidget(), nickNameLabel_, nickName_, Buttons()}));
    afx::OnChoose(user_, [this] { OnUserChanged(); });
}

AddUserDeviceDialog_t::~AddUserDeviceDialog_t() = default;

void AddUserDeviceDialog_t::OnInitDialog()
{
    chooser_->SetListener([this] { OnDeviceSelectionChanged(); });
    std::vector<fds::UserInfo_t> users = Database_t::Instance().GetAllUsers();
    // The list is in the order of the names as the user reads them: "bob" between "Anna" and "Carl".
    std::ranges::stable_sort(users, glo::NoCaseLess_t{}, &fds::UserInfo_t::name);
    user_.Clear();
    for (const fds::UserInfo_t& user : users)
        user_.AddItem(user.name, user.guid);
    if (!guid_ || !user_.Select(*guid_))
        user_.setCurrentIndex(user_.count() > 0 ? 0 : -1);
    user_.setFocus();
}

void AddUserDeviceDialog_t::OnUserChanged()
{
    const std::string guid = user_.GetSelected();
    const afx::WaitCursor_t busy;
    chooser_->SetHiddenUnitIds(GetUnitIdsOfUserOrCurrent(guid));
}

void AddUserDeviceDialog_t::OnDeviceSelectionChanged()
{
    // A device that cannot be registered for an account cannot be chosen.
    const ChoosableDeviceIntf_t* device = chooser_->GetSelectedDevice();
    const bool registrable = device && device->HasCapability(RegistersWithAccountCapability);
    nickName_.setEnabled(registrable);
    nickNameLabel_.setEnabled(registrable);
    GetButton(QDialogButtonBox::Ok).setEnabled(registrable);
}

void AddUserDeviceDialog_t::OnOK()
{
    ChoosableDeviceIntf_t* device = chooser_->GetSelectedDevice();
    if (!device || !device->HasCapability(RegistersWithAccountCapability))
        return;
    // A device that stops answering is not registered, and the dialog does not end with OK, so that a transfer that
    // waits for it does not go on. The device box of the main window is not refreshed from here, as this library does
    // not know the window: every caller updates the frame once the dialog has ended with OK, which shows the new
    // device, and shows the box unchanged when the account had that device already.
    try {
        const FoundDevice_t identity = device->GetIdentity();
        Database_t::Instance().AddDevice(identity, afx::GetText(nickName_), user_.GetSelected());
        chooser_->RememberSelectedDevice();
    } catch (const glo::CommunicationsError_t&) {
        EndDialog(afx::DialogResult_t::Cancel);
        return;
    }
    Dialog_t::OnOK();
}

bool AddUserDevice(const glo::Optional_t<std::uint32_t>& unitId)
{
    auto& front = Database_t::Instance();
    if (!front.IsUserOpen())
        return false;
    AddUserDeviceDialog_t dialog{front.GetCurrentUser().guid, unitId};
    return dialog.DoModal() == afx::DialogResult_t::Ok;
}

} // namespace ko
