#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "dialogs/devices/DeviceChooser.h"
#include "glo/Optional.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cstdint>
#include <memory>

namespace fdb {
class UserProfileData_t;
}

namespace ko {

/// "Add New User Account": the only way to a new account. On OK it creates the account with the default profile and
/// the built-in workouts, opens it, and registers the device chosen for it, whose own profile then seeds the
/// account's. The caller brings the main window's title and device box up to date afterwards.
class NewUserDialog_t : public afx::Dialog_t {
public:
    struct Options_t {
        /// The device to offer first; its presence ticks "Add a device".
        glo::Optional_t<std::uint32_t> unitId;
        /// The second button reads "Exit Application".
        bool exitButton = false;
        bool hideLegacy = false;
        bool legacyPreset = false;
        /// Whether any legacy account exists; the caller asks once.
        bool hasLegacyUsers = false;
    };

    explicit NewUserDialog_t(const Options_t& options, QWidget* owner = nullptr);
    ~NewUserDialog_t() override;

    /// After OK: the user asked to merge legacy data into the new account.
    bool WantsLegacyMerge() const { return wantsLegacyMerge_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    bool IsLegacyOffered() const { return options_.hasLegacyUsers && !options_.hideLegacy; }
    void OnAddDeviceClicked();
    void OnDeviceSelectionChanged();

    Options_t options_;
    std::unique_ptr<DeviceChooserIntf_t> chooser_;
    afx::Ctrl_t<QLineEdit> name_{"name"};
    afx::Ctrl_t<QCheckBox> addDevice_;
    afx::Static_t nickNameLabel_;
    afx::Ctrl_t<QLineEdit> nickName_{"nickName"};
    afx::Ctrl_t<QWidget> legacyPanel_{"legacyPanel"};
    afx::Ctrl_t<QCheckBox> legacy_{"legacy"};
    afx::Static_t legacyText_;
    bool wantsLegacyMerge_ = false;
};

/// Copies what a device's profile knows into the profile of a new account.
void TakeDeviceProfile(fdb::UserProfileData_t& profile, const fdb::UserProfileData_t& device);

} // namespace ko
