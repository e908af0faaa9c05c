#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "afx/dialog/PropertySheet.h"
#include "dialogs/profile/ActivityPage.h"
#include "dialogs/profile/Validation.h"
#include "fdb/profile/UserProfileData.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace ko {

/// "User Profile": the athlete's name, gender, birth date, weight and resting heart rate, and below them a tab for each
/// sport. It edits a copy of the profile; the caller stores it, and the name when it changed, after OK.
///
/// The resting heart rate is one for all sports: it is shown from Running, written to every sport, and checked
/// against the zones and maximum heart rates of all three tabs, when the user leaves it and on OK.
class UserProfileDialog_t : public afx::Dialog_t {
public:
    UserProfileDialog_t(const fdb::UserProfileData_t& profile, const std::wstring& name, QWidget* owner = nullptr);
    ~UserProfileDialog_t() override;

    /// After OK: the edited copy, and the name as typed.
    const fdb::UserProfileData_t& GetProfile() const { return profile_; }
    const std::wstring& GetName() const { return name_; }
    const std::wstring& GetOldName() const { return oldName_; }

    /// What the field shows now; absent when it is empty or unreadable.
    glo::Optional_t<std::uint8_t> GetRestingHeartRate() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    /// Also the close box. The sheet keeps its place and size however it is left.
    void OnCancel() override;

private:
    ActivityPage_t* Pages(std::size_t index);
    void OnRestingHeartRateEdited();
    bool ValidateRestingHeartRate();

    std::wstring oldName_;
    std::wstring name_;
    fdb::UserProfileData_t profile_;
    afx::ModelessPropertySheet_t sheet_{"sports"};
    ActivityPage_t running_;
    ActivityPage_t biking_;
    ActivityPage_t other_;
    afx::Ctrl_t<QLineEdit> nameEdit_{"name"};
    afx::Ctrl_t<QDateEdit> birthDate_{"birthDate"};
    afx::EditCtrl_t weight_;
    afx::Static_t weightUnit_{"weightUnit"};
    afx::Ctrl_t<QRadioButton> male_;
    afx::Ctrl_t<QRadioButton> female_;
    afx::EditCtrl_t restingHeartRate_;
    Validation_t validation_;
};

/// Runs the profile sheet for the open user and, after OK, stores the profile and then the name when it changed.
/// False when no user is open or the user cancelled; nothing is stored then.
bool ShowUserProfile();

} // namespace ko
