/*
 * Edits the settings of one sport on a tab where a combo box chooses which panel of zones is in
 * front. The constructor stacks the panels and OnInitDialog fills the combo in the same order,
 * because the two are linked by index alone. Zones and gear weight stay in their controls until
 * Apply checks and stores them, while a confirmed bike list is stored at once.
 */
#include "dialogs/profile/ActivityPage.h"

#include "dialogs/Strings.h"
#include "dialogs/profile/BikeDataDialog.h"
#include "glo/Assert.h"
#include "mat/Units.h"

namespace ko {
namespace {

// The limit applies to the number in the field, in the unit on show, not to the stored base unit.
constexpr double MostWeight = 65535;
constexpr int WeightDigits = 7;

const mat::UnitConverterIntf_t& Weight()
{
    return *mat::Units_t::Get().GetWeightConverter();
}

} // namespace

ActivityPage_t::ActivityPage_t(const char* name, const win::String_t& caption,
                               const fdb::UserProfileActivity_t& activity, RestingHeartRateSource_t restingHeartRate)
    : PropertyPage_t(name, caption),
      activity_(activity),
      gearWeight_("gearWeight", {.fixed = true, .decimals = 1, .minimum = 0, .maximum = MostWeight}),
      heartRate_(activity, activity.GetSportOrOther(), std::move(restingHeartRate)),
      speed_(activity, activity.GetSportOrOther()),
      bikes_("bikes", dialogs::strings::Bikes)
{
    namespace strings = dialogs::strings;
    // The power panel exists only for biking. For other sports, and when no sport is named, power_
    // stays null, so each use of it has to check first.
    if (IsBiking())
        power_ = std::make_unique<PowerZonesPage_t>(activity_);
    afx::SetWidthInDigits(gearWeight_, WeightDigits);
    zonePages_.addWidget(&heartRate_);
    zonePages_.addWidget(&speed_);
    if (power_)
        zonePages_.addWidget(power_.get());

    SetForm(
        afx::Column({afx::Row({strings::Zones, zones_, afx::Stretch(), strings::GearWeight, gearWeight_, weightUnit_}),
                     afx::Grow(zonePages_), afx::Row({afx::Stretch(), bikes_})}),
        afx::Margins_t::Standard);
    afx::OnChoose(zones_, [this] { OnZonesChosen(); });
    afx::OnClick(bikes_, [this] { OnBikes(); });
    // A refused value elsewhere brings its panel to the front; the choice follows.
    afx::Connect(zonePages_, &QStackedWidget::currentChanged, *this,
                 [this](int index) { zones_.setCurrentIndex(index); });
}

// The stack is declared after the panels and so is destroyed before them, when it would delete any
// that are still its children. Taking away a panel's parent also removes it from the stack, so the
// count falls and the loop ends.
ActivityPage_t::~ActivityPage_t()
{
    // The panels are members, not children that the stack may delete.
    while (zonePages_.count() > 0)
        zonePages_.widget(0)->setParent(nullptr);
}

void ActivityPage_t::OnInitDialog()
{
    namespace strings = dialogs::strings;
    heartRate_.Create();
    speed_.Create();
    if (power_)
        power_->Create();
    zones_.addItem(afx::Text_t{strings::HeartRate});
    zones_.addItem(afx::Text_t{strings::Speed});
    if (power_)
        zones_.addItem(afx::Text_t{strings::Power});
    zones_.setCurrentIndex(0);
    OnZonesChosen();

    // An absent weight shows as 0, and Apply then stores it as a present 0.
    gearWeight_.SetValue(static_cast<float>(Weight().BaseToMajor(activity_.gearWeight.GetValueOrZero())));
    weightUnit_.SetText(Weight().GetMajorUnitLabel());
    bikes_.setVisible(IsBiking());
    // OnBikes reads the bike list without checking that there is one. Disabling the button is what
    // keeps it from running when the list is absent.
    bikes_.setEnabled(activity_.bikes.IsPresent());
}

void ActivityPage_t::OnZonesChosen()
{
    const int chosen = zones_.currentIndex();
    // The combo's index is -1 while nothing is chosen.
    glo::Assert(chosen >= 0);
    if (chosen >= zonePages_.count())
        throw glo::OutOfRange_t{};
    zonePages_.setCurrentIndex(chosen);
}

void ActivityPage_t::OnBikes()
{
    // The dialog works on its own list, so Cancel leaves the stored bikes as they were.
    BikeDataDialog_t dialog{activity_.bikes->bikes, this};
    if (dialog.DoModal() == afx::DialogResult_t::Ok)
        activity_.bikes->bikes = dialog.GetBikes();
}

bool ActivityPage_t::Apply()
{
    // All panels are checked before the first value is written, so a refusal leaves activity_
    // unchanged. The checks stop at the first panel that refuses.
    if (!heartRate_.Validate() || !speed_.Validate())
        return false;
    if (power_) {
        if (!power_->Validate())
            return false;
        // The span only points into this vector, which therefore has to live until PowerZones_t is
        // built.
        const std::vector<fdb::PowerZone_t> powerZones = power_->GetZones();
        activity_.powerData = fdb::PowerData_t{.functionalThresholdPower = power_->GetFtp(),
                                               .zones = fdb::PowerZones_t{std::span{powerZones}}};
        activity_.powerType = power_->GetPowerType();
    }
    activity_.maximumHeartRate = heartRate_.GetMaxHeartRate();
    activity_.heartRateType = heartRate_.GetHrType();
    const std::vector<fdb::HeartRateZone_t> heartRateZones = heartRate_.GetZones();
    activity_.heartRateZones = fdb::HeartRateZones_t{std::span{heartRateZones}};
    activity_.speedType = speed_.GetSpeedType();
    const std::vector<fdb::SpeedZone_t> speedZones = speed_.GetZones();
    activity_.speedZones = fdb::SpeedZones_t{std::span{speedZones}};
    activity_.gearWeight = fdb::Weight_t{static_cast<float>(Weight().MajorToBase(SettleValue<float>(gearWeight_)))};
    return true;
}

} // namespace ko
