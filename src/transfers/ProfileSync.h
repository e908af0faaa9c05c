#pragma once

// Before a transfer the account's profile and the unit's are made one. User-interface thread only.

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <set>
#include <string>

namespace fdb {
class UserProfileData_t;
}
namespace zdx {
class Device_t;
}

namespace ko {

/// Asks which of two differing profiles to keep.
class SyncUserProfileDialog_t : public afx::NoRegDialog_t {
public:
    explicit SyncUserProfileDialog_t(QWidget* owner = nullptr);

    /// After OK: true to keep the unit's profile.
    bool KeepsDeviceProfile() const { return keepDevice_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    afx::Ctrl_t<QLabel> message_;
    afx::Ctrl_t<QRadioButton> keepDeviceChoice_;
    afx::Ctrl_t<QRadioButton> keepProgramChoice_;
    bool keepDevice_ = true;
};

/// Tells which values of the unit's profile were corrected because this program could not use them.
class InvalidProfileDialog_t : public afx::NoRegDialog_t {
public:
    InvalidProfileDialog_t(std::set<std::wstring> fields, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    std::set<std::wstring> fieldTexts_;
    afx::Ctrl_t<QLabel> message_;
    afx::Ctrl_t<QListWidget> fields_;
    afx::Ctrl_t<QLabel> review_;
};

/// Takes into the stored profile what the unit's profile knows: its body values, its time stamp (now when it has
/// none) and its settings of the sports that both have. What the unit does not know stays as stored.
void UpdateUserProfileFromDevice(fdb::UserProfileData_t& stored, const fdb::UserProfileData_t& received);

/// Makes the account's profile and the unit's one before a transfer; `receiving` for Receive from Device.
///
/// With a unit that keeps a profile (capability 20): when the two match, nothing is written, unless the unit's
/// profile lacks zones, which the account's then gives it. Otherwise the bikes' odometers are merged, and when that
/// does not make them match the user chooses, and the chosen side is written to the other. The account's profile
/// is updated from the unit's, never replaced by it, so that what the unit lacks (a birth date, other sports)
/// stays; values of the unit's that cannot be used are corrected first and listed for the user. A unit that only
/// takes a profile (41) is sent the stored one. A send is told when the account holds New Leaf data that the unit
/// cannot take. A unit without a profile gives an empty one, which matches and changes nothing.
///
/// Cancel raises zdx::IncompleteTransfer_t with nothing saved or sent. After a communication error the user may go
/// on (true) or give up (false); what was saved before it stays.
bool SyncUserProfile(zdx::Device_t& device, bool receiving, QWidget* owner = nullptr);

} // namespace ko
