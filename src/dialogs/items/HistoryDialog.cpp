/*
 * Takes an activity typed in by hand and stores it as one run with one lap. The start time lives
 * in startTime_, which OnStartTimeChange keeps in step with the date and time control; the other
 * values stay in their controls until OnOK reads them. Distance and speed are typed in the user's
 * units and converted to base units there. After storing, OnOK refreshes the history tree and
 * selects the new activity.
 */
#include "dialogs/items/HistoryDialog.h"

#include "accounts/Database.h"
#include "accounts/LocalTime.h"
#include "afx/drawing/Icon.h"
#include "dialogs/Strings.h"
#include "dialogs/items/SportNames.h"
#include "dialogs/profile/Fields.h"
#include "fdb/creator/Creator.h"
#include "fdb/history/History.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/folders/SystemFolders.h"
#include "ftx/Lap.h"
#include "glo/Assert.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Registry.h"
#include "mat/Units.h"

#include <QDateEdit>

#include <cmath>

namespace ko {
namespace {

constexpr double MostDistanceOrSpeed = 9999.99;
// This limit and the next are the largest values of std::uint16_t and std::uint8_t, the types into
// which OnOK reads these fields. A higher limit would need a wider type there.
constexpr double MostCalories = 65535;
constexpr double MostHeartRate = 255;
constexpr int NumberDigits = 8;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;

const glo::Time_t EarliestStart{1971, 1, 1, 0, 0, 0};
const glo::Time_t LatestStart{2036, 12, 31, 0, 0, 0};

afx::EditCtrl_t::Options_t Whole(double maximum)
{
    return {.fixed = true, .decimals = 0, .minimum = 0, .maximum = maximum};
}

afx::EditCtrl_t::Options_t Hundredths(double maximum)
{
    return {.fixed = true, .decimals = 2, .minimum = 0, .maximum = maximum};
}

// The unit label and the conversion in OnOK must come from the same converter, or a number would
// be stored in another unit than the one shown beside it. The same holds for Speed().
const mat::UnitConverterIntf_t& Distance()
{
    return *mat::Units_t::Get().GetDistanceConverter();
}

const mat::UnitConverterIntf_t& Speed()
{
    return *mat::Units_t::Get().GetSpeedConverter();
}

bool UsesLocalTime()
{
    return win::Registry_t::Get().useLocalTime.Get();
}

// Zero means that nothing was entered: the lap then carries no value, instead of a measured zero.
template <class Number>
glo::Optional_t<Number> NonZero(Number value)
{
    return value != 0 ? glo::Optional_t<Number>{value} : glo::Optional_t<Number>{};
}

} // namespace

glo::TimeSpan_t HistoryUserUtcOffset_t::GetUtcOffset(const glo::Time_t& time) const
{
    // The zone's offset is asked for the time in question and not for the present, since daylight
    // saving changes it over the year. The fixed offset ignores the time.
    if (UsesLocalTime())
        return glo::Time_t::GetLocalUtcOffsetAt(time.ToLocalTm());
    return win::Registry_t::Get().userUtcOffset.Get();
}

glo::TimeSpan_t HistoryUserUtcOffset_t::GetUtcOffset(const std::tm& shownFields) const
{
    // The fields are already as the user sees them, so they go in without the conversion that the
    // other overload needs.
    if (UsesLocalTime())
        return glo::Time_t::GetLocalUtcOffsetAt(shownFields);
    return win::Registry_t::Get().userUtcOffset.Get();
}

HistoryDialog_t::HistoryDialog_t(glo::Time_t startTime, const std::wstring& caption, ViewsIntf_t* views, QWidget* owner)
    : NoRegDialog_t(caption, owner),
      views_(views),
      startTime_(startTime),
      distance_("distance", Hundredths(MostDistanceOrSpeed)),
      calories_("calories", Whole(MostCalories)),
      averageHeartRate_("averageHeartRate", Whole(MostHeartRate)),
      maximumHeartRate_("maximumHeartRate", Whole(MostHeartRate)),
      maximumSpeed_("maximumSpeed", Hundredths(MostDistanceOrSpeed))
{
    namespace strings = dialogs::strings;
    for (afx::EditCtrl_t* field : {&distance_, &calories_, &averageHeartRate_, &maximumHeartRate_, &maximumSpeed_})
        afx::SetWidthInDigits(*field, NumberDigits);
    totalTime_.setDisplayFormat("HH:mm:ss");
    totalTime_.setAlignment(Qt::AlignRight);
    SetForm(afx::Column(
        {afx::Form({{strings::StartTime, start_},
                    {strings::TotalDistance, afx::Row({distance_, distanceUnit_, afx::Stretch()})},
                    {strings::TotalTime, afx::Row({totalTime_, strings::HoursMinutesSeconds, afx::Stretch()})},
                    {strings::SportLabel, afx::Row({sport_, afx::Stretch()})},
                    {strings::TotalCalories, afx::Row({calories_, strings::Calories, afx::Stretch()})},
                    {strings::AverageHeartRate, afx::Row({averageHeartRate_, strings::Bpm, afx::Stretch()})},
                    {strings::MaximumHeartRate, afx::Row({maximumHeartRate_, strings::Bpm, afx::Stretch()})},
                    {strings::MaximumSpeed, afx::Row({maximumSpeed_, speedUnit_, afx::Stretch()})}}),
         Buttons()}));
    start_.OnChange([this] { OnStartTimeChange(); });
}

afx::DateTimeCtrl_t::Zone_t HistoryDialog_t::GetZone() const
{
    // Follows the same setting as offsets_, so the control's zone and the offsets it is given
    // agree.
    return UsesLocalTime() ? afx::DateTimeCtrl_t::Zone_t::System : afx::DateTimeCtrl_t::Zone_t::UserOffset;
}

void HistoryDialog_t::OnInitDialog()
{
    start_.Init(GetZone(), EarliestStart, LatestStart, startTime_);
    start_.SetFormat({});
    totalTime_.setTime(QTime{0, 0});
    // Emptied before filling, so that a repeated initialisation does not double the sports.
    sport_.Clear();
    FillSportCombo(sport_);
    sport_.setCurrentIndex(0);
    distance_.SetValue(0.0F);
    // The type of each zero is the one that OnOK later reads from the same field.
    calories_.SetValue(std::uint16_t{0});
    averageHeartRate_.SetValue(std::uint8_t{0});
    maximumHeartRate_.SetValue(std::uint8_t{0});
    maximumSpeed_.SetValue(0.0F);
    distanceUnit_.SetText(Distance().GetMajorUnitLabel());
    speedUnit_.SetText(Speed().GetMajorUnitLabel());
}

void HistoryDialog_t::OnStartTimeChange()
{
    auto& date = dynamic_cast<QDateEdit&>(afx::GetDlgItemChecked(start_, "date"));
    auto& time = dynamic_cast<QTimeEdit&>(afx::GetDlgItemChecked(start_, "time"));
    // Must be taken before SetTime below, which may rewrite both fields; read afterwards, they
    // would show no difference.
    const std::pair shown{date.date(), time.time()};
    startTime_ = start_.GetTime();
    // Puts the accepted time back, so that the fields show exactly what startTime_ holds.
    start_.SetTime(GetZone(), startTime_);
    // The control keeps the time within its range; a time that it had to move is told. Its date picker offers only
    // the days of the range, and neither typing nor stepping leaves them, so what can be moved is a time of day on
    // the first or the last day. A time of day that the clocks skip, in the hour that daylight saving begins, comes
    // back as another time of day without leaving the range: that is not told.
    const bool atLimit = startTime_ == EarliestStart || startTime_ == LatestStart;
    // Both conditions are needed, because the user may type the limit itself, which changes
    // nothing on display. Where the last limit shows as midnight, 10:00 typed on that day comes
    // back as 00:00 and is told; 00:00 typed there is not.
    if (atLimit && std::pair{date.date(), time.time()} != shown)
        win::ShowMessageBox(win::ResourceString_t{dialogs::strings::StartTimeOutOfRange}.Format(
            {LocalTime_t{EarliestStart}.Format(), LocalTime_t{LatestStart}.Format()}));
}

void HistoryDialog_t::OnOK()
{
    const QTime total = totalTime_.time();
    // For example, 01:02:03 gives 3 + 60 * 2 + 3600 * 1 = 3723 seconds.
    const double totalSeconds = total.second() + SecondsPerMinute * total.minute() + SecondsPerHour * total.hour();
    const auto calories = SettleValue<std::uint16_t>(calories_);
    const float distance = static_cast<float>(Distance().MajorToBase(SettleValue<float>(distance_)));
    const auto averageHeartRate = SettleValue<std::uint8_t>(averageHeartRate_);
    const auto maximumHeartRate = SettleValue<std::uint8_t>(maximumHeartRate_);
    const float maximumSpeed = static_cast<float>(Speed().MajorToBase(SettleValue<float>(maximumSpeed_)));
    const auto sport = static_cast<ftx::Sport_t>(sport_.GetSelected());

    // Either value alone is enough. Returning without the base class's OnOK keeps the dialog open
    // with everything that was typed.
    if (distance == 0 && totalSeconds == 0) {
        win::ShowMessageBox(win::ResourceString_t{dialogs::strings::TimeOrDistanceNeeded}.GetText());
        return;
    }

    fdb::History_t history;
    // The run goes in before its lap, and both are given the same startTime_, by which AddRunLap
    // is told the run that the lap belongs to.
    history.AddRun(sport, fdb::Run_t{startTime_, {}, fdb::RunWorkout_t{}, fdb::Creator_t::ThisApplication()});
    ftx::Lap_t record;
    record.startTime = startTime_;
    record.totalTime = glo::TimeSpan_t{totalSeconds};
    record.distance = distance;
    record.calories = calories;
    // Heart rates and speed may be absent from a lap, so zeros are left out; distance, time and
    // calories are stored even when zero.
    record.averageHeartRate = NonZero(averageHeartRate);
    record.maximumSpeed = NonZero(maximumSpeed);
    record.maximumHeartRate = NonZero(maximumHeartRate);
    history.AddRunLap(startTime_, fdb::Lap_t{record, 1});

    // The selected folder, or the folder of the selected week; without a selection, "My Activities".
    auto& front = Database_t::Instance();
    TreeNodePtr_t folder;
    if (const NodeDataPtr_t selected = front.GetSelectedNode(); selected && selected->GetNode()->IsFolderOrWeek())
        folder = front.MakeTreeNode(selected->GetNode()->GetId(), fds::NodeType_t::Folder);
    // Still empty without a fitting selection, and also when no folder came back for the selected
    // node.
    if (!folder)
        folder = front.MakeTreeNode(front.GetSystemFolderId(fdi::folder_id::MyActivities), fds::NodeType_t::Folder);
    glo::Assert(static_cast<bool>(folder));

    // Stored before any view is touched, and whether or not there are views: null ones skip only
    // the display below.
    const fds::Id_t id = front.AddActivities(history, true, folder->GetNode());
    // Only the folder that took it is read again, open down to it: the rest of the tree stays as the user left it.
    if (const TreeNodePtr_t added = front.MakeTreeNode(id, fds::NodeType_t::Activity); added && views_) {
        views_->RefreshNode(TreeKind_t::History, *folder->GetNode(), front.GetAncestorNodes(*added->GetNode()));
        // Comes after the refresh, which reads the folder again and so brings the new activity
        // into the tree.
        views_->SelectNode(TreeKind_t::History, added, folder, true);
        views_->UpdateNodeSelect();
    }
    NoRegDialog_t::OnOK();
}

} // namespace ko
