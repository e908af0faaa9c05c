#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QLabel>
#include <QRadioButton>

#include <cstdint>
#include <string>

namespace ko {

/// Shown at a start for a device that the launcher named and that no account knows: it asks whether the device gets
/// a new account of its own or joins the open one. It only tells the choice; AddUnknownDevice acts on it.
class UnknownDeviceDialog_t : public afx::NoRegDialog_t {
public:
    enum class Choice_t {
        NewAccount = 0,  ///< "Add New User Account" with the device.
        OpenAccount = 1, ///< "Add User Device" for the open account.
    };

    UnknownDeviceDialog_t(std::uint32_t unitId, const std::wstring& openUser, QWidget* owner = nullptr);

    /// After OK.
    Choice_t GetChoice() const { return choice_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    afx::Ctrl_t<QLabel> message_;
    afx::Ctrl_t<QRadioButton> newAccount_;
    afx::Ctrl_t<QRadioButton> openAccount_;
    Choice_t choice_ = Choice_t::NewAccount;
};

/// Asks with UnknownDeviceDialog_t, then runs the dialog chosen with the device offered first. True when the device
/// now belongs to an account.
bool AddUnknownDevice(std::uint32_t unitId, QWidget* owner = nullptr);

} // namespace ko
