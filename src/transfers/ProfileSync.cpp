#include "transfers/ProfileSync.h"

#include "accounts/Database.h"
#include "afx/dialog/Layout.h"
#include "fdb/profile/UserProfileData.h"
#include "fdx/Device.h"
#include "glo/Clock.h"
#include "glo/Exception.h"
#include "thr/CancelRequested.h"
#include "transfers/Strings.h"
#include "win/MessageBox.h"
#include "zdx/Device.h"
#include "zdx/Exception.h"

namespace ko {

SyncUserProfileDialog_t::SyncUserProfileDialog_t(QWidget* owner)
    : NoRegDialog_t(transfers::strings::SyncProfilesTitle, owner),
      message_("message", transfers::strings::ProfilesDiffer),
      keepDeviceChoice_("keepDevice", transfers::strings::KeepDeviceProfile),
      keepProgramChoice_("keepProgram", transfers::strings::KeepProgramProfile)
{
    setObjectName("syncUserProfileDialog");
    message_.setWordWrap(true);
    SetForm(afx::Column(
        {message_, keepDeviceChoice_, keepProgramChoice_, Buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)}));
}

void SyncUserProfileDialog_t::OnInitDialog()
{
    keepDeviceChoice_.setChecked(true);
    keepProgramChoice_.setChecked(false);
}

void SyncUserProfileDialog_t::OnOK()
{
    keepDevice_ = keepDeviceChoice_.isChecked();
    NoRegDialog_t::OnOK();
}

void UpdateUserProfileFromDevice(fdb::UserProfileData_t& stored, const fdb::UserProfileData_t& received)
{
    if (const auto year = received.GetBirthYear())
        stored.SetBirthYear(*year);
    if (const auto month = received.GetBirthMonth())
        stored.SetBirthMonth(*month);
    if (const auto day = received.GetBirthDay())
        stored.SetBirthDay(*day);
    if (received.GetWeight().IsSet())
        stored.SetWeight(received.GetWeight().GetValue());
    if (const auto gender = received.GetGender())
        stored.SetGender(*gender);
    stored.SetTimeStamp(received.GetTimeStamp() ? received.GetTimeStamp() : glo::Time_t{glo::GetClockSeconds()});
    stored.GetActivities().MergeFrom(received.GetActivities());
}

bool SyncUserProfile(zdx::Device_t& device, QWidget* owner)
{
    auto& front = Database_t::Instance();
    auto& fitness = dynamic_cast<fdx::Device_t&>(device);
    const thr::CancelRequestedFunctor_t cancel;
    try {
        fdb::UserProfileData_t stored = front.GetUserProfile();
        if (device.HasCapability(zdx::CapUserProfile)) {
            fdb::UserProfileData_t received;
            fitness.ReceiveUserProfile(received, cancel, nullptr);
            if (received.Matches(stored))
                return true;
            SyncUserProfileDialog_t dialog{owner};
            if (dialog.DoModal() != afx::DialogResult_t::Ok)
                throw zdx::IncompleteTransfer_t{};
            if (dialog.KeepsDeviceProfile()) {
                UpdateUserProfileFromDevice(stored, received);
                front.SaveUserProfile(stored);
            } else {
                fitness.SendUserProfile(stored, cancel, nullptr);
            }
        } else if (device.HasCapability(zdx::CapSendUserProfile)) {
            fitness.SendUserProfile(stored, cancel, nullptr);
        }
    } catch (const glo::CommunicationsError_t&) {
        return win::ShowMessageBox(win::ResourceString_t{transfers::strings::ProfileNotReceived}.GetText(),
                                   win::Buttons_t::YesNo, win::Icon_t::Question) == win::Answer_t::Yes;
    }
    return true;
}

} // namespace ko
