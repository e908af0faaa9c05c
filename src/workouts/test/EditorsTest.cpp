/*
 * Tests the dialogs that edit a workout step's duration, target and repeat count by driving their
 * real widgets, found by object name, and reading back the text shown, the sentence that describes
 * the choice and the object created. A test builds an editor on a stored value, may change some
 * fields, and compares what comes out. The distance units are state shared by the whole process,
 * so they are set before the editor that depends on them is built. Many cases sit at a limit,
 * where the shown text and the stored value could part.
 */
#include "workouts/editors/DurationDialog.h"
#include "workouts/editors/LeafDialog.h"
#include "workouts/editors/RepeatDialog.h"
#include "workouts/editors/TargetDialog.h"
#include "workouts/editors/TargetSpeedDialog.h"

#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "mat/Units.h"
#include "support/Environment.h"

#include <QApplication>
#include <QComboBox>
#include <QTimeEdit>

#include <tuple>

#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::testing::Choose;
using afx::testing::Find;
using afx::testing::TextOf;
using afx::testing::Type;

class EditorsTest : public testing::Test {
protected:
    // The units live in one shared object and outlast a test, so each test starts from statute
    // units whatever the one before it left.
    EditorsTest() { Use(mat::DistUnitsTypes_t::Statute); }

    static void Use(mat::DistUnitsTypes_t units) { mat::Units_t::Get().SetDistanceUnits(units); }

    template <class Duration>
    static Duration Created(DurationDialog_t& editor)
    {
        // The cast to a reference throws std::bad_cast when the editor creates another kind of
        // duration, which fails the test. The result is copied out because the created object
        // belongs to the local pointer and goes with it.
        const auto duration = editor.CreateDuration();
        return dynamic_cast<const Duration&>(*duration);
    }

    static fdb::TargetSpeed_t CreatedSpeed(TargetDialog_t& editor)
    {
        const auto target = editor.CreateTarget();
        return dynamic_cast<const fdb::TargetSpeed_t&>(*target);
    }

    static fdb::LeafStep_t Step(glo::AutoPtr_t<fdb::Duration_t> duration, glo::AutoPtr_t<fdb::Target_t> target)
    {
        return fdb::LeafStep_t{std::move(duration), std::move(target)};
    }
};

TEST_F(EditorsTest, DistanceIsCutToWholeMetresAfterAllowingForRounding)
{
    struct Case_t {
        mat::DistUnitsTypes_t units;
        const wchar_t* typed;
        std::uint16_t meters;
    };
    // 1.5 miles are 2414.016 m and are cut to 2414. 2.01 has no exact binary form and lies just
    // under its decimal value, so a bare cut after the conversion could give 2009. The two entries
    // of 99 stop at the field's limits first: 65 km, and 40 miles, which are 64373.76 m and give
    // 64373 where rounding would give 64374.
    for (const Case_t& c :
         {Case_t{mat::DistUnitsTypes_t::Statute, L"1.5", 2414}, Case_t{mat::DistUnitsTypes_t::Metric, L"2.01", 2010},
          Case_t{mat::DistUnitsTypes_t::Metric, L"99", 65000}, Case_t{mat::DistUnitsTypes_t::Statute, L"99", 64373}}) {
        Use(c.units);
        DurationDistanceDialog_t editor{fdb::DurationDistance_t{1000}};
        afx::testing::Activate(editor);
        Type(editor, "distance", c.typed);
        EXPECT_EQ(Created<fdb::DurationDistance_t>(editor).GetMeters(), c.meters) << c.typed;
    }
}

TEST_F(EditorsTest, AnUntouchedDistanceKeepsItsMetres)
{
    // 5000 m are 3.1069 miles and show as 3.11, which read back would be 5005 m. The editor has to
    // return the stored metres while the field is untouched.
    DurationDistanceDialog_t editor{fdb::DurationDistance_t{5000}};
    EXPECT_EQ(TextOf(editor, "distance"), L"3.11");
    EXPECT_EQ(Created<fdb::DurationDistance_t>(editor).GetMeters(), 5000);

    Use(mat::DistUnitsTypes_t::Metric);
    DurationDistanceDialog_t metric{fdb::DurationDistance_t{5000}};
    EXPECT_EQ(TextOf(metric, "distance"), L"5.00");
    EXPECT_EQ(metric.GetDescription(), L"Go 5 Kilometers.");
}

TEST_F(EditorsTest, AStoredDurationBeyondWhatTheEditorShowsIsCreatedAsShown)
{
    // 65000 m is more than the 40 miles that the field holds.
    DurationDistanceDialog_t distance{fdb::DurationDistance_t{65000}};
    EXPECT_EQ(TextOf(distance, "distance"), L"40.00");
    EXPECT_EQ(Created<fdb::DurationDistance_t>(distance).GetMeters(), 64373);

    // The longest time is 65535 s: 18 h are 64800, 12 min are 720, and 15 s remain. A value beyond
    // either end is created as the limit shown, while 45.5 s lies within the range and keeps the
    // half second that the field doesn't show.
    for (const auto& [stored, shown, created] :
         {std::tuple{70000.0, L"18:12:15", 65535.0}, std::tuple{-5.0, L"00:00:00", 0.0},
          std::tuple{45.5, L"00:00:45", 45.5}}) {
        DurationTimeDialog_t time{fdb::DurationTime_t{stored}};
        EXPECT_EQ(TextOf(time, "time"), shown) << stored;
        EXPECT_EQ(Created<fdb::DurationTime_t>(time).GetSeconds(), created) << stored;
    }
}

TEST_F(EditorsTest, TimeShowsHoursMinutesAndSecondsAndStopsAtTheLongest)
{
    DurationTimeDialog_t editor{fdb::DurationTime_t{3725}};
    EXPECT_EQ(TextOf(editor, "time"), L"01:02:05");
    EXPECT_EQ(editor.GetDescription(), L"Go for 01:02:05.");

    auto& picker = Find<QTimeEdit>(editor, "time");
    picker.setTime(QTime{23, 0});
    EXPECT_EQ(picker.time(), QTime(18, 12, 15));
    EXPECT_EQ(Created<fdb::DurationTime_t>(editor).GetSeconds(), 65535);
}

TEST_F(EditorsTest, HeartRateLevelsFollowTheirUnit)
{
    DurationHRDialog_t editor{fdb::DurationHR_t{true, fdb::HRType_t::BeatsPerMinute, 150}};
    afx::testing::Activate(editor);
    // The limit belongs to the unit: 240 for beats per minute and 100 for percent. Choosing the
    // unit applies its limit to the number already there, so 150 is cut to 100.
    Type(editor, "level", L"300");
    EXPECT_EQ(TextOf(editor, "level"), L"240");
    Type(editor, "level", L"150");
    Choose(editor, "levelUnit", L"%");
    EXPECT_EQ(TextOf(editor, "level"), L"100");

    const auto duration = Created<fdb::DurationHR_t>(editor);
    EXPECT_TRUE(duration.IsAbove());
    EXPECT_EQ(duration.GetType(), fdb::HRType_t::PercentMax);
    EXPECT_EQ(duration.GetValue(), 100);
    EXPECT_EQ(editor.GetRepeatDescription(), L"Repeat the steps below until my heart rate gets above 100%:");
}

TEST_F(EditorsTest, ZoneTargetsKeepTheirHiddenCustomRange)
{
    TargetHRDialog_t editor{fdb::TargetHR_t{3}};
    afx::testing::Activate(editor);
    EXPECT_EQ(editor.GetDescription(), L"Try to keep my heart rate in zone 3.");
    Choose(editor, "zone", L"Custom");
    EXPECT_EQ(TextOf(editor, "low"), L"80");
    EXPECT_EQ(TextOf(editor, "high"), L"90");

    TargetPowerDialog_t power{fdb::TargetPower_t{fdb::PowerType_t::Watts, 200, 250}};
    afx::testing::Activate(power);
    Type(power, "high", L"5000");
    EXPECT_EQ(TextOf(power, "high"), L"4000");
    EXPECT_EQ(power.GetDescription(), L"Try to keep my power between 200 watts and 4000 watts.");
}

TEST_F(EditorsTest, AZoneTheListLacksOpensOnTheStartingCustomRange)
{
    // A unit may send a zone number past the profile's zones.
    TargetHRDialog_t editor{fdb::TargetHR_t{9}};
    afx::testing::Activate(editor);
    EXPECT_EQ(Find<QComboBox>(editor, "zone").currentText(), "Custom");
    EXPECT_EQ(TextOf(editor, "low"), L"80");
    EXPECT_EQ(TextOf(editor, "high"), L"90");
    EXPECT_EQ(editor.GetDescription(), L"Try to keep my heart rate between 80% and 90%.");
}

TEST_F(EditorsTest, APaceRangeIsStoredAsSpeedsAndShownAsEither)
{
    TargetSpeedDialog_t editor{fdb::TargetSpeed_t{1}, fdb::MakeDefaultUserProfile(), ftx::Sport_t::Running};
    afx::testing::Activate(editor);
    Choose(editor, "zone", L"Custom");
    Find<QTimeEdit>(editor, "speedLowPace").setTime(QTime{0, 8, 0});
    Find<QTimeEdit>(editor, "speedHighPace").setTime(QTime{0, 9, 0});
    EXPECT_EQ(editor.GetDescription(), L"Try to keep my speed between 8:00 /mi and 9:00 /mi.");
    afx::testing::SavePicture(editor, "speed-target");

    fdb::TargetSpeed_t stored = CreatedSpeed(editor);
    // 1609.344 m in 480 s are 3.3528 m/s, and in 540 s 2.9803 m/s. Low and high keep the places of
    // their fields and aren't sorted by speed, so with paces the low end can be the faster one.
    EXPECT_NEAR(stored.GetLow(), 3.3528, 1e-4);
    EXPECT_NEAR(stored.GetHigh(), 2.9803, 1e-4);

    // The switch converts the held speeds: 3.3528 m/s are 7.5 mph and 2.9803 m/s are 6.67 mph. The
    // target created afterwards has the same low speed as before, so changing the form doesn't
    // shift the range.
    Choose(editor, "speedKind", L"mph");
    EXPECT_EQ(TextOf(editor, "speedLowSpeed"), L"7.50");
    EXPECT_EQ(TextOf(editor, "speedHighSpeed"), L"6.67");
    stored = CreatedSpeed(editor);
    EXPECT_EQ(stored.GetType(), fdb::SpeedType_t::Speed);
    EXPECT_NEAR(stored.GetLow(), 3.3528, 1e-4);
}

TEST_F(EditorsTest, ACustomRangeBeyondTheLimitsIsCreatedAsShownAtTheLimits)
{
    // Both ends of the stored range lie outside the limits. The slowest pace is 59:59 per mile,
    // hence 3599 s, and the slowest speed is 1 mph, hence 3600 s; they differ by about 0.00012
    // m/s, which is why the tolerance for the low end is 1e-5. The high end stops at 26.8224 m/s,
    // a mile a minute, in both forms.
    for (const auto& [kind, lowest] :
         {std::pair{fdb::SpeedType_t::Pace, 1609.344 / 3599}, std::pair{fdb::SpeedType_t::Speed, 1609.344 / 3600}}) {
        TargetSpeedDialog_t editor{fdb::TargetSpeed_t{kind, 0, 30}, fdb::MakeDefaultUserProfile(),
                                   ftx::Sport_t::Running};
        const fdb::TargetSpeed_t created = CreatedSpeed(editor);
        EXPECT_NEAR(created.GetLow(), lowest, 1e-5) << int(kind);
        EXPECT_NEAR(created.GetHigh(), 26.8224, 1e-4) << int(kind);
    }
}

TEST_F(EditorsTest, ASpeedRangeIsDescribedWithTheDecimalSignOfTheLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        TargetSpeedDialog_t editor{fdb::TargetSpeed_t{1}, fdb::MakeDefaultUserProfile(), ftx::Sport_t::Running};
        afx::testing::Activate(editor);
        Choose(editor, "zone", L"Custom");
        Find<QTimeEdit>(editor, "speedLowPace").setTime(QTime{0, 8, 0});
        Find<QTimeEdit>(editor, "speedHighPace").setTime(QTime{0, 9, 0});
        Choose(editor, "speedKind", L"mph");
        EXPECT_EQ(TextOf(editor, "speedLowSpeed"), L"7,50") << locale;
        // The description drops the closing zero that the field shows, 7,5 against 7,50. The
        // second speed is 6.666... mph, and matching the text up to 6,6 leaves its last digits
        // open.
        EXPECT_THAT(editor.GetDescription(), ::testing::StartsWith(L"Try to keep my speed between 7,5 mph and 6,6"))
            << locale;
    }
}

TEST_F(EditorsTest, MetricPacesRunFromTheFastestToTheSlowest)
{
    Use(mat::DistUnitsTypes_t::Metric);
    TargetSpeedDialog_t editor{fdb::TargetSpeed_t{1}, fdb::MakeDefaultUserProfile(), ftx::Sport_t::Running};
    auto& picker = Find<QTimeEdit>(editor, "speedLowPace");
    // The limits are those of the mile carried over to the kilometre and cut to whole seconds:
    // 1000 m at 26.8224 m/s take 37.28 s, and at 1 mph 2236.9 s, which is 37:16.
    EXPECT_EQ(picker.minimumTime(), QTime(0, 0, 37));
    EXPECT_EQ(picker.maximumTime(), QTime(0, 37, 16));
}

TEST_F(EditorsTest, NauticalMilesOfferOnlySpeed)
{
    Use(mat::DistUnitsTypes_t::NauticalMeters);
    TargetSpeedDialog_t editor{fdb::TargetSpeed_t{fdb::SpeedType_t::Pace, 3, 4}, fdb::MakeDefaultUserProfile(),
                               ftx::Sport_t::Running};
    // The stored target is a pace, a form not on offer here, so the created target changes its
    // type to Speed.
    EXPECT_EQ(Find<QComboBox>(editor, "speedKind").count(), 1);
    EXPECT_EQ(CreatedSpeed(editor).GetType(), fdb::SpeedType_t::Speed);
}

TEST_F(EditorsTest, ZonesThatTheProfileLacksAreListedByNumber)
{
    auto profile = fdb::MakeDefaultUserProfile();
    // With the running zones emptied the profile has no names to give, so the list falls back to
    // numbers. The eleven entries are the ten zones and the custom range, and zone 10 stands at
    // index 10.
    profile.GetActivities().Get(ftx::Sport_t::Running).speedZones = fdb::SpeedZones_t{};
    TargetSpeedDialog_t editor{fdb::TargetSpeed_t{10}, profile, ftx::Sport_t::Running};
    auto& zones = Find<QComboBox>(editor, "zone");
    ASSERT_EQ(zones.count(), 11);
    EXPECT_EQ(zones.itemText(10), "10");
    EXPECT_EQ(zones.currentText(), "10");
}

TEST_F(EditorsTest, EachKindKeepsItsValuesWhileAnotherIsTried)
{
    LeafDialog_t editor{Step(glo::MakeAuto<fdb::DurationTime_t>(600), glo::MakeAuto<fdb::TargetOpen_t>()),
                        fdb::MakeDefaultUserProfile(), ftx::Sport_t::Running};
    afx::testing::Activate(editor);
    EXPECT_EQ(editor.GetDescription(), L"Go for 00:10:00. ");
    Find<QTimeEdit>(editor, "time").setTime(QTime{0, 12, 0});
    Choose(editor, "durationKind", L"After I go a certain distance");
    // Each kind has fields of its own: the distance opens on its starting 1.00, and on return the
    // time still holds the 12 minutes set before.
    EXPECT_EQ(TextOf(editor, "distance"), L"1.00");
    Choose(editor, "durationKind", L"After I go for a certain amount of time");
    EXPECT_EQ(editor.GetDescription(), L"Go for 00:12:00. ");

    Choose(editor, "resting", L"Yes");
    Choose(editor, "hasCustomName", L"Yes");
    EXPECT_EQ(editor.GetDescription(), L"Go for 00:12:00. ");
    const auto step = editor.CreateStep();
    const auto& leaf = dynamic_cast<const fdb::LeafStep_t&>(*step);
    EXPECT_TRUE(leaf.IsResting());
    // A name that is switched on but left blank is present and empty, which differs from a step
    // with no name.
    ASSERT_TRUE(leaf.GetName());
    EXPECT_EQ(*leaf.GetName(), L"");
}

TEST_F(EditorsTest, TabReachesTheFieldsOfTheChosenKindsInTheirPlace)
{
    LeafDialog_t editor{Step(glo::MakeAuto<fdb::DurationOpen_t>(), glo::MakeAuto<fdb::TargetOpen_t>()),
                        fdb::MakeDefaultUserProfile(), ftx::Sport_t::Running};
    afx::testing::Activate(editor);
    Choose(editor, "durationKind", L"After I go for a certain amount of time");
    Choose(editor, "targetKind", L"Try to keep my heart rate in a certain zone");
    afx::testing::Focus(editor, "durationKind");
    const auto tab = [&editor] {
        afx::testing::PressKey(editor, Qt::Key_Tab);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString{};
    };
    EXPECT_EQ(tab(), "time");
    EXPECT_EQ(tab(), "time"); // Tab goes on to the minutes and the seconds first.
    EXPECT_EQ(tab(), "time");
    EXPECT_EQ(tab(), "targetKind");
    EXPECT_EQ(tab(), "zone");
}

TEST_F(EditorsTest, RepeatCountsStayWithinTwoToNinetyNine)
{
    for (const auto& [stored, shown] : {std::pair{1, L"2"}, std::pair{150, L"99"}}) {
        RepeatDialog_t editor{fdb::RepeatStep_t{static_cast<std::uint8_t>(stored)}};
        EXPECT_EQ(TextOf(editor, "count"), shown);
        // The fields of a duration stay disabled while the step repeats by count; the click on
        // untilDuration further down switches to them.
        EXPECT_FALSE(Find(editor, "distance").isEnabled());
    }
    RepeatDialog_t editor{fdb::RepeatStep_t{2}};
    afx::testing::Activate(editor);
    afx::testing::SavePicture(editor, "repeat-step");
    Type(editor, "count", L"123");
    EXPECT_EQ(editor.GetDescription(), L"Repeat the steps below 99 times:");
    // Digits only: a point or a sign is not taken, so what is shown is the count that is stored.
    Type(editor, "count", L"3.7");
    EXPECT_EQ(TextOf(editor, "count"), L"37");
    Type(editor, "count", L"-5");
    EXPECT_EQ(TextOf(editor, "count"), L"5");

    afx::testing::Click(editor, "untilDuration");
    Choose(editor, "durationKind", L"After I go for a certain amount of time");
    EXPECT_EQ(editor.GetDescription(), L"Repeat the steps below for 00:05:00:");
    const auto step = editor.CreateStep();
    EXPECT_EQ(step->GetDuration().GetKind(), fdb::DurationKind_t::Time);
}

} // namespace
} // namespace ko
