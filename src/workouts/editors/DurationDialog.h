#pragma once

#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "fdb/workout/step/Duration.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <QLabel>
#include <QTimeEdit>

#include <string>

// The small editors of one kind of duration, which the step editors show below their "When will this step end?"
// combo. Each reads the duration it is built from and keeps nothing of it: the values live in its controls until the
// step editor asks for a new duration. The reads throw afx::EmptyInput_t or glo::InvalidInput_t, which the fields'
// own repairs make unlikely in use.
namespace ko {

class DurationDialog_t : public afx::EmbeddedDialog_t {
public:
    using EmbeddedDialog_t::EmbeddedDialog_t;

    /// The sentence of an ordinary step that ends with this duration.
    virtual std::wstring GetDescription() = 0;
    /// The sentence of a repeat that goes on until this duration is reached.
    virtual std::wstring GetRepeatDescription() = 0;
    /// A new duration of this editor's kind from what the controls show.
    virtual glo::AutoPtr_t<fdb::Duration_t> CreateDuration() = 0;

    /// The repeat editor greys the duration while the repeat goes by count.
    void EnableControls() { setEnabled(true); }
    void DisableControls() { setEnabled(false); }
};

/// In the large unit of the user's distances, with two decimals.
class DurationDistanceDialog_t final : public DurationDialog_t {
public:
    explicit DurationDistanceDialog_t(const fdb::DurationDistance_t& duration);

    std::wstring GetDescription() override;
    std::wstring GetRepeatDescription() override;
    glo::AutoPtr_t<fdb::Duration_t> CreateDuration() override;

private:
    double ReadDistance();

    /// What was shown at the start: while the field still shows it, the stored metres stay as they were, rather
    /// than coming back rounded through the large unit, so that opening a step and leaving it changes nothing.
    std::uint16_t shownMeters_;
    /// Empty when the field showed the metres clamped: they are then taken as shown.
    std::wstring shownText_;

    afx::Ctrl_t<QLabel> label_;
    afx::EditCtrl_t distance_;
    afx::Ctrl_t<QLabel> unit_;
};

/// Hours, minutes and seconds, up to 18:12:15, the most that 16 bits of seconds hold.
class DurationTimeDialog_t final : public DurationDialog_t {
public:
    explicit DurationTimeDialog_t(const fdb::DurationTime_t& duration);

    std::wstring GetDescription() override;
    std::wstring GetRepeatDescription() override;
    glo::AutoPtr_t<fdb::Duration_t> CreateDuration() override;

private:
    /// The stored seconds while the picker shows them as they were, their fraction of a second too, so that opening
    /// a step and leaving it changes nothing; none when the picker showed them clamped.
    glo::Optional_t<double> keptSeconds_;
    QTime shownTime_;

    afx::Ctrl_t<QLabel> label_;
    afx::Ctrl_t<QTimeEdit> time_;
};

/// A level of heart rate or power, in percent or in the measure's own unit. Whether the step ends above or below it
/// is the step editor's choice of kind, which this editor passes on unchanged.
template <class Duration>
class LevelDurationDialog_t : public DurationDialog_t {
public:
    using Value_t = typename Duration::Value_t;
    using Type_t = typename Duration::Type_t;

    std::wstring GetDescription() override;
    std::wstring GetRepeatDescription() override;
    glo::AutoPtr_t<fdb::Duration_t> CreateDuration() override;

    struct Range_t {
        double minimum;
        double maximum;
    };

protected:
    /// `ranges` are those of the two unit kinds, in their order in the unit list.
    LevelDurationDialog_t(const char* name, const Duration& duration, const afx::Text_t& label,
                          const Range_t (&ranges)[2], const afx::Text_t (&units)[2]);

private:
    void OnUnitsChanged();

    bool above_;
    Type_t type_;
    Range_t ranges_[2];

    afx::Ctrl_t<QLabel> label_;
    afx::EditCtrl_t level_;
    afx::ComboBox_t<Type_t> units_;
};

class DurationHRDialog_t final : public LevelDurationDialog_t<fdb::DurationHR_t> {
public:
    explicit DurationHRDialog_t(const fdb::DurationHR_t& duration);
};

class DurationPowerDialog_t final : public LevelDurationDialog_t<fdb::DurationPower_t> {
public:
    explicit DurationPowerDialog_t(const fdb::DurationPower_t& duration);
};

class DurationCaloriesDialog_t final : public DurationDialog_t {
public:
    explicit DurationCaloriesDialog_t(const fdb::DurationCalories_t& duration);

    std::wstring GetDescription() override;
    std::wstring GetRepeatDescription() override;
    glo::AutoPtr_t<fdb::Duration_t> CreateDuration() override;

private:
    afx::Ctrl_t<QLabel> label_;
    afx::EditCtrl_t calories_;
};

/// Until the lap button: nothing to edit.
class DurationOpenDialog_t final : public DurationDialog_t {
public:
    DurationOpenDialog_t();

    std::wstring GetDescription() override;
    std::wstring GetRepeatDescription() override { return {}; }
    glo::AutoPtr_t<fdb::Duration_t> CreateDuration() override;
};

namespace DurationDialogFactory {
/// The editor of the duration's kind, showing its values.
glo::AutoPtr_t<DurationDialog_t> Create(const fdb::Duration_t& duration);
} // namespace DurationDialogFactory

} // namespace ko
