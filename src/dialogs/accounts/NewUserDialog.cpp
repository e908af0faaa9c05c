#include "dialogs/accounts/NewUserDialog.h"

#include "dialogs/Strings.h"
#include "fdb/profile/Defaults.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Exception.h"
#include "glo/win/MessageBox.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>

namespace ko {
namespace {

constexpr int NameCharacters = 32;

/// A click on the text that stands beside a check box, because a box's own text cannot wrap, ticks the box.
class ClickTicks_t final : public QObject {
public:
    ClickTicks_t(QLabel& text, QCheckBox& box) : QObject(&text), box_(box) { text.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !box_.isEnabled())
            return false;
        box_.click();
        return true;
    }

private:
    QCheckBox& box_;
};

} // namespace

NewUserDialog_t::NewUserDialog_t(const Options_t& options, QWidget* owner)
    : Dialog_t(dialogs::strings::NewUserTitle, L"NewUserDialog", owner),
      options_(options),
      chooser_(MakeDeviceChooser({.hiddenUnitIds = {}, .preselectedUnitId = options.unitId})),
      addDevice_("addDevice", dialogs::strings::AddDeviceForUser),
      nickNameLabel_("nickNameLabel", dialogs::strings::OptionalNickName),
      legacyText_("legacyText")
{
    namespace strings = dialogs::strings;
    name_.setMinimumWidth(afx::TextSize(name_, NameCharacters).width());
    legacyText_.SetText(strings::IncorporateLegacyData);
    legacyText_.setWordWrap(true);
    legacyText_.setBuddy(&legacy_);
    new ClickTicks_t{legacyText_, legacy_};
    nickNameLabel_.setBuddy(&nickName_);

    SetForm(afx::Column(
        {strings::EnterAccountName, name_, afx::Gap(), addDevice_, chooser_->GetWidget(), nickNameLabel_, nickName_,
         afx::Gap(), afx::Panel(legacyPanel_, afx::Row({afx::Align(legacy_, Qt::AlignTop), afx::Grow(legacyText_)})),
         Buttons()}));
    afx::OnClick(addDevice_, [this] { OnAddDeviceClicked(); });
}

NewUserDialog_t::~NewUserDialog_t() = default;

void NewUserDialog_t::OnInitDialog()
{
    namespace strings = dialogs::strings;
    chooser_->SetListener([this] { OnDeviceSelectionChanged(); });
    addDevice_.setChecked(options_.unitId.IsPresent());
    afx::SetText(GetButton(QDialogButtonBox::Cancel), options_.exitButton ? strings::ExitApplication : strings::Cancel);
    legacyPanel_.setVisible(IsLegacyOffered());
    legacy_.setChecked(IsLegacyOffered() && options_.legacyPreset);
    OnAddDeviceClicked();
    name_.setFocus();
}

void NewUserDialog_t::OnAddDeviceClicked()
{
    const bool adding = addDevice_.isChecked();
    chooser_->GetWidget().setEnabled(adding);
    nickName_.setEnabled(adding);
    nickNameLabel_.setEnabled(adding);
    if (adding)
        OnDeviceSelectionChanged();
}

void NewUserDialog_t::OnDeviceSelectionChanged()
{
    if (!addDevice_.isChecked())
        return;
    const bool chosen = chooser_->GetSelectedDevice() != nullptr;
    nickName_.setEnabled(chosen);
    nickNameLabel_.setEnabled(chosen);
}

void NewUserDialog_t::OnOK()
{
    const std::wstring name = afx::GetText(name_);
    if (name.empty()) {
        win::ShowMessageBox(win::ResourceString_t{dialogs::strings::EnterUserName}.GetText());
        return;
    }

    fds::NewUser_t user{.name = name, .profile = fdb::MakeDefaultUserProfile()};
    glo::Optional_t<FoundDevice_t> device;
    std::wstring nickName;
    if (addDevice_.isChecked()) {
        // A device that stops answering leaves the account with what was gathered before.
        try {
            ChoosableDeviceIntf_t* chosen = chooser_->GetSelectedDevice();
            if (chosen && chosen->HasCapability(RegistersWithAccountCapability)) {
                device = chosen->GetIdentity();
                if (chosen->HasCapability(KeepsUserProfileCapability))
                    TakeDeviceProfile(user.profile, chosen->ReceiveUserProfile());
                nickName = afx::GetText(nickName_);
                chooser_->RememberSelectedDevice();
            }
        } catch (const glo::CommunicationsError_t&) {
        }
    }
    if (IsLegacyOffered())
        wantsLegacyMerge_ = legacy_.isChecked();

    const std::string guid = fds::Database_t::Instance().CreateUser(user);
    if (!guid.empty()) {
        auto& front = Database_t::Instance();
        // This library does not reach the main window: the account opens through the front, whose views read their
        // trees afresh, and each caller updates the window, its device box with it, once the dialog has closed.
        front.OpenUser(guid);
        if (device)
            front.AddDevice(*device, nickName, front.GetCurrentUser().guid);
    }
    Dialog_t::OnOK();
}

// The copy that the synchronisation before a transfer makes (UpdateUserProfileFromDevice), which lives in the transfers
// library that this one does not reach. A profile without a time stamp is stored with the current time, as that copy
// would give it; a sport that the device knows and the new profile lacks is taken whole, as there is nothing to merge
// it into.
void TakeDeviceProfile(fdb::UserProfileData_t& profile, const fdb::UserProfileData_t& device)
{
    if (const auto year = device.GetBirthYear())
        profile.SetBirthYear(*year);
    if (const auto month = device.GetBirthMonth())
        profile.SetBirthMonth(*month);
    if (const auto day = device.GetBirthDay())
        profile.SetBirthDay(*day);
    if (device.GetWeight().IsSet())
        profile.SetWeight(device.GetWeight().GetValue());
    if (const auto gender = device.GetGender())
        profile.SetGender(*gender);
    if (device.GetTimeStamp())
        profile.SetTimeStamp(device.GetTimeStamp());
    for (const auto& [sport, activity] : device.GetActivities())
        if (fdb::UserProfileActivity_t* own = profile.GetActivities().Find(sport))
            own->MergeFrom(activity);
        else
            profile.GetActivities().Add(activity);
}

} // namespace ko
