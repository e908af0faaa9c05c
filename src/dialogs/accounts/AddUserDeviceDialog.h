#pragma once

#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "dialogs/devices/DeviceChooser.h"
#include "glo/Optional.h"

#include <QLineEdit>

#include <memory>
#include <string>

namespace ko {

/// "Add User Device": registers a connected device for the account chosen in the dialog, which it opens when it is
/// not the open one. The list leaves out the devices that the account has already. OK needs a device that can be
/// registered; the caller brings the main window's device box up to date afterwards, as the dialogs know no main
/// window.
class AddUserDeviceDialog_t : public afx::Dialog_t {
public:
    AddUserDeviceDialog_t(const glo::Optional_t<std::string>& guid, const glo::Optional_t<std::uint32_t>& unitId,
                          QWidget* owner = nullptr);
    ~AddUserDeviceDialog_t() override;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnUserChanged();
    void OnDeviceSelectionChanged();

    glo::Optional_t<std::string> guid_;
    std::unique_ptr<DeviceChooserIntf_t> chooser_;
    afx::ComboBox_t<std::string> user_{"user"};
    afx::Static_t nickNameLabel_;
    afx::Ctrl_t<QLineEdit> nickName_{"nickName"};
};

/// The unit ids of the devices of the account, or of the open account.
std::set<std::uint32_t> GetUnitIdsOfUserOrCurrent(const glo::Optional_t<std::string>& guid);

/// Runs the dialog for the open account; true after OK. Without an open account there is none to start from, and
/// the dialog is not run.
bool AddUserDevice(const glo::Optional_t<std::uint32_t>& unitId = {});

} // namespace ko
