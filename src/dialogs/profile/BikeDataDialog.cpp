#include "dialogs/profile/BikeDataDialog.h"

#include "afx/controls/ComboBox.h"
#include "dialogs/Strings.h"
#include "dialogs/profile/Fields.h"
#include "mat/Units.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace ko {
namespace {

constexpr double LongestOdometer = 42949672.95; ///< Metres.
constexpr double HeaviestBike = 45;             ///< Kilograms.
constexpr int LargestWheel = 9999;              ///< Millimetres.
constexpr int OdometerDigits = 10;

const mat::UnitConverterIntf_t& Distance()
{
    return *mat::Units_t::Get().GetDistanceConverter();
}

const mat::UnitConverterIntf_t& Weight()
{
    return *mat::Units_t::Get().GetWeightConverter();
}

/// What an edit of the name leaves, as an edit box with a limit on its text has it: what is typed or pasted is cut so
/// that the name grows no longer than the limit, and a name that is already at the limit or past it takes nothing
/// more. A longer stored name is shown whole and can still be shortened: cutting it to the limit at the first key
/// would take away more than the user deleted.
QString LimitTyping(const QString& before, const QString& after, int& cursor)
{
    const qsizetype limit = BikeDataDialog_t::NameLimit;
    if (after.size() <= limit || after.size() <= before.size())
        return after;
    // What the edit put in lies between the start and the end that the two texts share.
    qsizetype start = 0;
    while (start < before.size() && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < before.size() - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const qsizetype kept = start + end;
    if (kept >= limit) {
        cursor = static_cast<int>(std::min(static_cast<qsizetype>(cursor), before.size()));
        return before;
    }
    const qsizetype room = limit - kept;
    cursor = static_cast<int>(start + room);
    return after.left(start + room) + after.right(end);
}

} // namespace

BikeDataDialog_t::BikeDataDialog_t(std::vector<fdb::BikeData_t> bikes, QWidget* owner)
    : NoRegDialog_t(dialogs::strings::BikeDetails, owner),
      bikes_(std::move(bikes)),
      odometer_("odometer", {.fixed = true,
                             .decimals = 1,
                             .minimum = Distance().BaseToMajor(0),
                             .maximum = Distance().BaseToMajor(LongestOdometer)}),
      resetOdometer_("resetOdometer", dialogs::strings::ResetOdometer),
      autoWheelSize_("autoWheelSize", dialogs::strings::AutoWheelSize)
{
    namespace strings = dialogs::strings;
    name_.setEditable(true);
    name_.setInsertPolicy(QComboBox::NoInsert);
    afx::SetWidthInDigits(odometer_, OdometerDigits);
    weight_.setAlignment(Qt::AlignRight);
    wheelSize_.setAlignment(Qt::AlignRight);
    SetForm(afx::Column({afx::Form({{strings::BikeName, name_},
                                    {strings::Odometer, afx::Row({odometer_, odometerUnit_, resetOdometer_})},
                                    {strings::BikeWeight, afx::Row({weight_, weightUnit_, afx::Stretch()})},
                                    {strings::WheelSize, afx::Row({wheelSize_, strings::Millimetres, afx::Stretch()})},
                                    {autoWheelSize_}}),
                         Buttons()}));
    afx::Connect(name_, &QComboBox::currentIndexChanged, *this, [this] { OnBikeChosen(); });
    afx::Connect(*name_.lineEdit(), &QLineEdit::textEdited, *this, [this] { OnNameEdited(); });
    afx::OnClick(autoWheelSize_, [this] { OnAutoWheelSize(); });
    afx::OnClick(resetOdometer_, [this] { OnResetOdometer(); });
}

void BikeDataDialog_t::OnInitDialog()
{
    weight_.setRange(1, static_cast<int>(Weight().BaseToMajor(HeaviestBike)));
    wheelSize_.setRange(0, LargestWheel);
    odometerUnit_.SetText(Distance().GetMajorUnitLabel());
    weightUnit_.SetText(Weight().GetMajorUnitLabel());

    names_.clear();
    selected_.Reset();
    {
        const QSignalBlocker loading{name_};
        name_.clear();
        for (const fdb::BikeData_t& bike : bikes_) {
            names_.push_back(bike.name);
            name_.addItem(afx::Text_t{bike.name});
        }
    }
    afx::SetComboDroppedWidth(name_);
    OnBikeChosen();
}

void BikeDataDialog_t::SaveShownBike()
{
    if (!HasSelection())
        return;
    fdb::BikeData_t& bike = bikes_[*selected_];
    bike.name = names_[*selected_];
    bike.odometer = Distance().MajorToBase(SettleValue<double>(odometer_));
    bike.weight = Weight().MajorToBase(weight_.value());
    bike.wheel.size = static_cast<std::uint32_t>(wheelSize_.value());
    bike.wheel.isAutomatic = autoWheelSize_.isChecked();
}

void BikeDataDialog_t::LoadShownBike()
{
    if (!HasSelection())
        return;
    const fdb::BikeData_t& bike = bikes_[*selected_];
    autoWheelSize_.setChecked(bike.wheel.isAutomatic);
    wheelSize_.setEnabled(!bike.wheel.isAutomatic);
    weight_.setValue(static_cast<int>(std::round(Weight().BaseToMajor(bike.weight))));
    wheelSize_.setValue(static_cast<int>(bike.wheel.size));
    odometer_.SetValue(Distance().BaseToMajor(bike.odometer));
    shownName_ = name_.lineEdit()->text();
}

void BikeDataDialog_t::OnBikeChosen()
{
    SaveShownBike();
    selected_ = std::max(name_.currentIndex(), 0);
    LoadShownBike();
}

void BikeDataDialog_t::OnNameEdited()
{
    QLineEdit& edit = *name_.lineEdit();
    int cursor = edit.cursorPosition();
    const QString text = LimitTyping(shownName_, edit.text(), cursor);
    shownName_ = text;
    if (text != edit.text()) {
        edit.setText(text);
        edit.setCursorPosition(cursor);
    }
    // An emptied name is not taken, and OK stores the name under which the list shows the bike, not the emptied
    // text: a bike without a name would be a blank line here and wherever bikes are chosen by name.
    if (!HasSelection() || text.isEmpty())
        return;
    names_[*selected_] = text.toStdWString();
    {
        const QSignalBlocker renaming{name_};
        name_.setItemText(*selected_, text);
    }
    edit.setText(text);
    edit.setCursorPosition(cursor);
}

void BikeDataDialog_t::OnAutoWheelSize()
{
    wheelSize_.setEnabled(!autoWheelSize_.isChecked());
    if (HasSelection())
        bikes_[*selected_].wheel.isAutomatic = autoWheelSize_.isChecked();
}

void BikeDataDialog_t::OnResetOdometer()
{
    if (!HasSelection())
        return;
    bikes_[*selected_].odometer = 0;
    odometer_.SetValue(Distance().BaseToMajor(0));
}

void BikeDataDialog_t::OnOK()
{
    SaveShownBike();
    NoRegDialog_t::OnOK();
}

} // namespace ko
