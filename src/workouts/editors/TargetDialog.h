#pragma once

#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/step/Target.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"

#include <QLabel>
#include <QWidget>

#include <string>

// The small editors of one kind of target, which the step editor shows below its "What is your target for this
// step?" combo. Like the duration editors they read the target they start from, keep its values in their controls,
// and make a new target when asked. No editor orders the two ends of a range.
namespace ko {

class TargetDialog_t : public afx::EmbeddedDialog_t {
public:
    using EmbeddedDialog_t::EmbeddedDialog_t;

    /// The target's half of the step's sentence; empty for no target.
    virtual std::wstring GetDescription() = 0;
    /// A new target of this editor's kind from what the controls show.
    virtual glo::AutoPtr_t<fdb::Target_t> CreateTarget() = 0;
};

/// One of the profile's zones of heart rate or power, or a custom range in percent or in the measure's own unit.
/// The range stays in its hidden fields while a zone is chosen.
template <class Target>
class ZoneTargetDialog_t : public TargetDialog_t {
public:
    using Value_t = typename Target::Value_t;
    using Type_t = typename Target::Type_t;

    std::wstring GetDescription() override;
    glo::AutoPtr_t<fdb::Target_t> CreateTarget() override;

    struct Range_t {
        double minimum;
        double maximum;
    };

protected:
    ZoneTargetDialog_t(const char* name, const Target& target, const Range_t (&ranges)[2],
                       const afx::Text_t (&units)[2], Value_t startLow, Value_t startHigh);

private:
    void OnZoneChanged();
    void OnUnitsChanged();

    int zone_;
    Range_t ranges_[2];

    afx::Ctrl_t<QLabel> zoneLabel_;
    afx::ComboBox_t<int> zones_;
    QWidget range_; ///< The custom range, shown only for "Custom".
    afx::EditCtrl_t low_;
    afx::Ctrl_t<QLabel> to_;
    afx::EditCtrl_t high_;
    afx::ComboBox_t<Type_t> units_;
};

class TargetHRDialog_t final : public ZoneTargetDialog_t<fdb::TargetHR_t> {
public:
    explicit TargetHRDialog_t(const fdb::TargetHR_t& target);
};

class TargetPowerDialog_t final : public ZoneTargetDialog_t<fdb::TargetPower_t> {
public:
    explicit TargetPowerDialog_t(const fdb::TargetPower_t& target);
};

/// Revolutions per minute, whole numbers up to 255.
class TargetCadenceDialog_t final : public TargetDialog_t {
public:
    explicit TargetCadenceDialog_t(const fdb::TargetCadence_t& target);

    std::wstring GetDescription() override;
    glo::AutoPtr_t<fdb::Target_t> CreateTarget() override;

private:
    float low_;
    float high_;

    afx::Ctrl_t<QLabel> label_;
    afx::EditCtrl_t lowField_;
    afx::Ctrl_t<QLabel> to_;
    afx::EditCtrl_t highField_;
    afx::Ctrl_t<QLabel> unit_;
};

class TargetOpenDialog_t final : public TargetDialog_t {
public:
    TargetOpenDialog_t();

    std::wstring GetDescription() override { return {}; }
    glo::AutoPtr_t<fdb::Target_t> CreateTarget() override;
};

namespace TargetDialogFactory {
/// The editor of the target's kind, showing its values. A speed target's zones are those of the sport in the
/// profile, which the editor copies; throws glo::OutOfRange_t when the profile lacks the sport.
glo::AutoPtr_t<TargetDialog_t> Create(const fdb::Target_t& target, const fdb::UserProfileData_t& profile,
                                      ftx::Sport_t sport);
} // namespace TargetDialogFactory

} // namespace ko
