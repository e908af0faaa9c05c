#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "fdb/profile/BikeData.h"
#include "glo/Optional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <vector>

namespace ko {

/// "Bike Details": the name, odometer, weight and wheel of each bike, one bike at a time. It edits a copy of the
/// list, which the caller takes over after OK. Choosing another bike keeps what was typed for the one shown.
class BikeDataDialog_t : public afx::NoRegDialog_t {
public:
    static constexpr int NameLimit = 16;

    explicit BikeDataDialog_t(std::vector<fdb::BikeData_t> bikes, QWidget* owner = nullptr);

    const std::vector<fdb::BikeData_t>& GetBikes() const { return bikes_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    bool HasSelection() const { return selected_ && *selected_ >= 0 && *selected_ < static_cast<int>(bikes_.size()); }
    void SaveShownBike();
    void LoadShownBike();
    void OnBikeChosen();
    void OnNameEdited();
    void OnAutoWheelSize();
    void OnResetOdometer();

    std::vector<fdb::BikeData_t> bikes_;
    /// The names as edited, by position: the combo's own text is already the next bike's when the choice changes.
    std::vector<std::wstring> names_;
    /// The text of the name field before the user's last edit of it.
    QString shownName_;
    glo::Optional_t<int> selected_;
    afx::Ctrl_t<QComboBox> name_{"bikeName"};
    afx::EditCtrl_t odometer_;
    afx::Static_t odometerUnit_{"odometerUnit"};
    afx::Ctrl_t<QPushButton> resetOdometer_;
    afx::Ctrl_t<QSpinBox> weight_{"bikeWeight"};
    afx::Static_t weightUnit_{"bikeWeightUnit"};
    afx::Ctrl_t<QSpinBox> wheelSize_{"wheelSize"};
    afx::Ctrl_t<QCheckBox> autoWheelSize_;
};

} // namespace ko
