#pragma once

// Before a transfer the account's profile and the unit's are made one. User-interface thread only.

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QLabel>
#include <QRadioButton>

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

/// Takes into the stored profile what the unit's profile knows: its body values, its time stamp (now when it has
/// none) and its settings of the sports that both have. What the unit does not know stays as stored.
void UpdateUserProfileFromDevice(fdb::UserProfileData_t& stored, const fdb::UserProfileData_t& received);

/// With a unit that keeps a profile (capability 20): nothing when the two match; otherwise the user chooses,
/// and the chosen side is written to the other. The account's profile is updated from the unit's, never
/// replaced by it, so that what the unit lacks (a birth date, other sports) stays. A unit that only takes a
/// profile (41) is sent the stored one. Cancel raises zdx::IncompleteTransfer_t with nothing saved or sent.
/// After a communication error the user may go on (true) or give up (false).
bool SyncUserProfile(zdx::Device_t& device, QWidget* owner = nullptr);

} // namespace ko
