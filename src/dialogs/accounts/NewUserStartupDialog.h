#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QRadioButton>

namespace ko {

/// "New User Startup": shown at a start without a usable account while legacy accounts exist, it asks how to get a
/// first account. It only tells the choice; StartWithoutUser acts on it.
class NewUserStartupDialog_t : public afx::NoRegDialog_t {
public:
    enum class Choice_t {
        NewAccount = 0,         ///< A new, empty account.
        FromLegacyAccounts = 1, ///< One new account for each legacy account chosen.
        MergeLegacyIntoNew = 2, ///< A new account, and then legacy data merged into it.
    };

    explicit NewUserStartupDialog_t(QWidget* owner = nullptr);

    /// After OK.
    Choice_t GetChoice() const { return choice_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    afx::Ctrl_t<QRadioButton> newAccount_;
    afx::Ctrl_t<QRadioButton> fromLegacy_;
    afx::Ctrl_t<QRadioButton> mergeLegacy_;
    Choice_t choice_ = Choice_t::NewAccount;
};

} // namespace ko
