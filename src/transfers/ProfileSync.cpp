/*
 * Reconciles the account's user profile with the one in a connected unit before a transfer starts.
 * SyncUserProfile reads the unit's profile where it can, compares it with a copy of the account's,
 * and asks through the dialogs defined here when the two still differ. The outcome travels in that
 * copy: it reaches the account through SaveUserProfile and the unit through SendUserProfile, with
 * saving placed before sending. A true result lets the transfer go on, false ends it, and a
 * cancelled choice leaves as an exception.
 */
#include "transfers/ProfileSync.h"

#include "accounts/Database.h"
#include "afx/dialog/Layout.h"
#include "fdb/profile/UserProfileActivity.h"
#include "fdb/profile/UserProfileData.h"
#include "fdx/Device.h"
#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/win/MessageBox.h"
#include "thr/CancelRequested.h"
#include "transfers/Strings.h"
#include "zdx/Device.h"
#include "zdx/Exception.h"

namespace ko {

namespace {

constexpr int FormCharacters = 64;
// The list's fixed height is measured for this many lines, so a longer list of fields scrolls
// instead of stretching the dialog.
constexpr int ListedFields = 5;

} // namespace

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
    // The unit's profile is preselected, in step with the initial value of keepDevice_.
    keepDeviceChoice_.setChecked(true);
    keepProgramChoice_.setChecked(false);
}

void SyncUserProfileDialog_t::OnOK()
{
    // The choice is copied out of the button before the base class handles OK, so that
    // KeepsDeviceProfile answers from a plain member. After Cancel that member still holds true,
    // so callers must check the result of DoModal first.
    keepDevice_ = keepDeviceChoice_.isChecked();
    NoRegDialog_t::OnOK();
}

InvalidProfileDialog_t::InvalidProfileDialog_t(std::set<std::wstring> fields, QWidget* owner)
    : NoRegDialog_t(transfers::strings::InvalidProfileTitle, owner),
      fieldTexts_(std::move(fields)),
      message_("message", transfers::strings::ProfileRepaired),
      fields_("fields"),
      review_("review", transfers::strings::ReviewRepairs)
{
    setObjectName("invalidProfileDialog");
    message_.setWordWrap(true);
    review_.setWordWrap(true);
    fields_.setSortingEnabled(true);
    // Room for a line of the message, and for a few fields; a profile seldom needs more corrected.
    message_.setMinimumWidth(afx::TextSize(message_, FormCharacters).width());
    fields_.setFixedHeight(afx::TextSize(fields_, FormCharacters, ListedFields).height());
    SetForm(afx::Column({message_, fields_, review_, Buttons(QDialogButtonBox::Ok)}));
}

void InvalidProfileDialog_t::OnInitDialog()
{
    for (const std::wstring& text : fieldTexts_)
        fields_.addItem(QString::fromStdWString(text));
}

void UpdateUserProfileFromDevice(fdb::UserProfileData_t& stored, const fdb::UserProfileData_t& received)
{
    // Each body value is copied only when the unit gives one. With a birth year but no birth day
    // from the unit, for example, the stored year changes and the stored day stays.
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
    // The stamp is always rewritten, even when no body value was taken over: with the unit's own,
    // or with the current time when the unit gives none.
    stored.SetTimeStamp(received.GetTimeStamp() ? received.GetTimeStamp() : glo::Time_t{glo::GetClockSeconds()});
    stored.GetActivities().MergeFrom(received.GetActivities());
}

namespace {

bool HasBikes(const fdb::UserProfileData_t& profile)
{
    // Find gives a null pointer for a profile without biking settings, hence the test before bikes
    // is read.
    const fdb::UserProfileActivity_t* biking = profile.GetActivities().Find(ftx::Sport_t::Biking);
    return biking && biking->bikes;
}

/// What the profiles' comparison is for both sides of a transfer.
bool IsSameUserProfile(const fdb::UserProfileData_t& a, const fdb::UserProfileData_t& b)
{
    return a.Matches(b);
}

} // namespace

bool SyncUserProfile(zdx::Device_t& device, bool receiving, QWidget* owner)
{
    auto& front = Database_t::Instance();
    // This cast throws std::bad_cast for a unit without the fitness interface, and it stands
    // outside the try block. ChooseDevice passes on only units that have the interface.
    auto& fitness = dynamic_cast<fdx::Device_t&>(device);
    const thr::CancelRequestedFunctor_t cancel;
    try {
        // This is a working copy. Changes made to it below, such as merged odometers, reach the
        // account only through SaveUserProfile, so a Cancel in the dialog leaves the account as it
        // was.
        fdb::UserProfileData_t stored = front.GetUserProfile();
        if (device.HasCapability(zdx::CapUserProfile)) {
            fdb::UserProfileData_t received;
            fitness.ReceiveUserProfile(received, cancel, nullptr);
            if (IsSameUserProfile(received, stored)) {
                // A unit that lacks zones is given the account's: what it holds is taken into the stored
                // profile, which is not replaced. A unit without a profile gives an empty one and changes nothing.
                if (received != fdb::UserProfileData_t{} && !received.GetActivities().AreZonesSet()) {
                    // The unit's values go in first, so that FillMissingZones has to supply only
                    // what neither side knows. Saving precedes sending: if the unit then fails,
                    // the account keeps the completed profile.
                    UpdateUserProfileFromDevice(stored, received);
                    stored.FillMissingZones();
                    front.SaveUserProfile(stored);
                    fitness.SendUserProfile(stored, cancel, nullptr);
                }
            } else {
                if (HasBikes(stored) && HasBikes(received)) {
                    // When the odometers were the whole difference, the merged profile now
                    // matches; it is saved to the account and the user is not asked.
                    stored.MergeBikeOdometers(received);
                    if (IsSameUserProfile(received, stored)) {
                        front.SaveUserProfile(stored);
                        return true;
                    }
                }
                SyncUserProfileDialog_t dialog{owner};
                // RunTransfer catches this exception and ends the transfer before its dialog
                // opens.
                if (dialog.DoModal() != afx::DialogResult_t::Ok)
                    throw zdx::IncompleteTransfer_t{};
                if (dialog.KeepsDeviceProfile()) {
                    // The answer is kept because FillMissingZones changes it, and the decision to
                    // send further down needs the state as received.
                    const bool valid = received.GetActivities().AreZonesSet();
                    if (!valid) {
                        // The names must be collected before the zones are filled, since
                        // afterwards none would be missing and the list would be empty.
                        InvalidProfileDialog_t repaired{received.GetMissingZoneNames(), owner};
                        received.FillMissingZones();
                        repaired.DoModal();
                    }
                    if (front.HasUserProfile()) {
                        UpdateUserProfileFromDevice(stored, received);
                        front.SaveUserProfile(stored);
                    }
                    // The unit already holds the profile that was kept, so it is written to only
                    // when the account has calorie burn data or the unit's zones had to be
                    // corrected.
                    if (stored.GetActivities().HasCalorieBurnData() || !valid)
                        fitness.SendUserProfile(stored, cancel, nullptr);
                } else {
                    fitness.SendUserProfile(stored, cancel, nullptr);
                }
            }
        } else if (device.HasCapability(zdx::CapSendUserProfile)) {
            // Nothing is read from such a unit to compare with, so the stored profile is sent at
            // every transfer, a receive included.
            fitness.SendUserProfile(stored, cancel, nullptr);
        }
        // While an imported assessment waits to be sent, the send that follows tells of a unit that cannot take it
        // (SendAssessedProfile), as it tries: telling it here as well would show the same message twice.
        if (stored.GetActivities().HasCalorieBurnData() && !device.HasCapability(zdx::CapSendNewLeaf) && !receiving &&
            !front.GetForceProfileTransfer())
            win::ShowMessageBox(win::ResourceString_t{transfers::strings::NewLeafNotSupported}.GetText(),
                                win::Buttons_t::Ok, win::Icon_t::Information);
    } catch (const glo::CommunicationsError_t&) {
        // Errors from receiving and from sending both arrive here. Yes continues with the transfer
        // although the profiles may still differ.
        return win::ShowMessageBox(win::ResourceString_t{transfers::strings::ProfileNotReceived}.GetText(),
                                   win::Buttons_t::YesNo, win::Icon_t::Question) == win::Answer_t::Yes;
    }
    return true;
}

} // namespace ko
