/*
 * Checks what the workout dialogs and the calendars leave in a real account: a test drives a
 * dialog or a calendar, then reads the result back from the database as well as from the widgets.
 * The base fixture opens an account with a repeated, scheduled workout and a plain one without
 * dates, and the fixtures derived from it add the Berlin time zone, a document and the views. Much
 * of it turns on one rule: a planned day is stored as noon UTC, yet has to show as the same date
 * in every zone tried. Dialogs are modal, so their script is queued before the call that opens
 * them.
 */
#include "workouts/CalendarView.h"
#include "workouts/DuplicateWorkoutDialog.h"
#include "workouts/WorkoutCalendar.h"
#include "workouts/WorkoutSchedule.h"
#include "workouts/Workouts.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/controls/ComboBox.h"
#include "afx/drawing/Icon.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/history/History.h"
#include "fdb/profile/Defaults.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "glo/win/LocalizedTime.h"
#include "ko2/Workouts.h"
#include "mat/Units.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/ImageFactory.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTreeWidget>

#include <memory>

#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::testing::Choose;
using afx::testing::Click;
using afx::testing::Find;
using afx::testing::ModalScript_t;
using afx::testing::Type;
using ::testing::ElementsAre;

/// An open account with two workouts, which the tests edit through the real dialogs and read back from its file.
class StoredWorkoutTest : public fdi::DatabaseTest_t {
protected:
    StoredWorkoutTest()
    {
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        const std::string guid =
            fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
        Database_t::Instance().OpenUser(guid);

        // Intervals covers the nested case: six rounds of 800 m in speed zone 3 followed by 120 s
        // of rest, planned on two Mondays a week apart.
        fdb::Workout_t intervals;
        intervals.SetName(L"Intervals");
        auto repeat = glo::MakeAuto<fdb::RepeatStep_t>(6, glo::MakeAuto<fdb::DurationOpen_t>());
        repeat->GetSteps().push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationDistance_t>(800),
                                                                    glo::MakeAuto<fdb::TargetSpeed_t>(3)));
        repeat->GetSteps().push_back(glo::MakeAuto<fdb::LeafStep_t>(
            glo::MakeAuto<fdb::DurationTime_t>(120), glo::MakeAuto<fdb::TargetOpen_t>(), ftx::Intensity_t::Resting));
        intervals.GetSteps().push_back(std::move(repeat));
        intervals.SetSchedule({glo::Time_t{2026, 3, 2, 12, 0, 0}, glo::Time_t{2026, 3, 9, 12, 0, 0}});
        Add(intervals, ftx::Sport_t::Running);

        fdb::Workout_t tempo;
        tempo.SetName(L"Tempo");
        tempo.GetSteps().push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(1200),
                                                                  glo::MakeAuto<fdb::TargetHR_t>(3)));
        // Tempo stays without dates, so tests can plan it without clearing anything first. Its id
        // comes from the return value, while Add notes the id of Intervals by itself.
        tempoId_ = Add(tempo, ftx::Sport_t::Running);
    }

    fds::Id_t Add(const fdb::Workout_t& workout, ftx::Sport_t sport)
    {
        fdb::WorkoutData_t data;
        data.Add(workout, sport);
        const fds::Id_t id = Database_t::Instance().AddWorkouts(data);
        if (workout.GetName() == L"Intervals")
            intervalsId_ = id;
        return id;
    }

    TreeNodePtr_t Node(fds::Id_t id) { return Database_t::Instance().MakeTreeNode(id, fds::NodeType_t::Workout); }

    fdb::FitWorkoutData_t Stored(fds::Id_t id)
    {
        // Copies the workout out, since the collection read from the database is local and ends
        // with this call. It takes the first entry and so needs an id that exists.
        const fdb::WorkoutData_t data = Database_t::Instance().GetWorkoutData(Node(id));
        return *data.begin();
    }

    fds::Id_t intervalsId_ = 0;
    fds::Id_t tempoId_ = 0;
};

TEST_F(StoredWorkoutTest, TheSportsAreListedInOrderWithTheIconsThatTheTreesShowForThem)
{
    const afx::ListImages_t& images = afx::ImageListReference_t::Instance();
    // Called for its effect alone, before an icon is looked up by number in the shared image list.
    ImageFactory_t::Instance();
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        auto& sports = afx::testing::Find<afx::ComboBox_t<int>>(dialog, "sport");
        const struct {
            const char* name;
            int image;
        } listed[]{{"Running", 4}, {"Biking", 6}, {"Other", 8}};
        ASSERT_EQ(sports.count(), 3);
        for (int sport = 0; sport < 3; ++sport) {
            EXPECT_EQ(sports.itemText(sport), listed[sport].name);
            EXPECT_EQ(sports.GetValue(sport), sport);
            // Equal cache keys mean that the icon is the very one in the shared list, not a
            // lookalike drawn again.
            EXPECT_EQ(sports.itemIcon(sport).cacheKey(), images.GetIcon(listed[sport].image).cacheKey()) << sport;
        }
        Click(dialog, "cancel");
    });
    EXPECT_FALSE(EditStoredWorkout(Node(intervalsId_)));
}

TEST_F(StoredWorkoutTest, ANestedWorkoutSurvivesASportChangeAndTheDatabase)
{
    const fdb::FitWorkoutData_t before = Stored(intervalsId_);
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        Choose(dialog, "sport", L"Biking");
        Type(dialog, "notes", L"Track");
        Click(dialog, "ok");
    });
    ASSERT_TRUE(EditStoredWorkout(Node(intervalsId_)));

    const fdb::FitWorkoutData_t after = Stored(intervalsId_);
    EXPECT_EQ(after.GetSport(), ftx::Sport_t::Biking);
    EXPECT_EQ(after.GetWorkout().GetNotes(), L"Track");
    EXPECT_EQ(after.GetWorkout().GetSteps(), before.GetWorkout().GetSteps());
    EXPECT_EQ(after.GetSchedule(), before.GetSchedule());
}

TEST_F(StoredWorkoutTest, AnotherWorkoutsNameIsRefusedAndCancelKeepsTheStoredOne)
{
    const fdb::FitWorkoutData_t before = Stored(tempoId_);
    ModalScript_t script;
    // Both answers are queued up front because the boxes open while the dialog's step is still
    // running: OK raises the box about the name and leaves the dialog open, then Cancel asks
    // whether to discard. The second question quotes the name typed, Intervals, and not the stored
    // Tempo.
    script
        .Then([](QWidget& dialog) {
            Type(dialog, "name", L"Intervals");
            Choose(dialog, "sport", L"Other");
            Click(dialog, "ok");
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Yes);
    EXPECT_FALSE(EditStoredWorkout(Node(tempoId_)));
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"A workout with the name you specified already exists. Please enter a different name.",
                            L"Discard the changes to the workout \"Intervals\"?"));
    const fdb::FitWorkoutData_t after = Stored(tempoId_);
    EXPECT_EQ(after.GetWorkout(), before.GetWorkout());
    EXPECT_EQ(after.GetSport(), ftx::Sport_t::Running);
}

TEST_F(StoredWorkoutTest, ClickingADayAddsOrRemovesIt)
{
    // Days count from 0 for Monday, so 3 gives Thursday.
    Database_t::Instance().SetWeekStartDay(3);
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        auto& calendar = Find<QCalendarWidget>(dialog, "calendar");
        EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Thursday);
        EXPECT_EQ(calendar.palette().color(QPalette::Base), dialog.palette().color(QPalette::Button));
        // The dialog opens on the current month and not on the planned one, so the page is turned
        // to March 2026 before dates are clicked.
        EXPECT_EQ(QDate(calendar.yearShown(), calendar.monthShown(), 1),
                  QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        calendar.setCurrentPage(2026, 3);
        EXPECT_EQ(calendar.dateTextFormat(QDate{2026, 3, 2}).fontWeight(), QFont::Bold);
        // A click toggles: 2 March was planned and goes, while 16 March and 1 April are new. With
        // the untouched 9 March, three dates are left.
        calendar.clicked(QDate{2026, 3, 2});
        calendar.clicked(QDate{2026, 3, 16});
        calendar.clicked(QDate{2026, 4, 1}); // Shown with March, and bold there too.
        EXPECT_EQ(calendar.dateTextFormat(QDate{2026, 3, 2}).fontWeight(), QFont::Normal);
        EXPECT_EQ(calendar.dateTextFormat(QDate{2026, 4, 1}).fontWeight(), QFont::Bold);
        afx::testing::SavePicture(dialog, "workout-schedule");
        Click(dialog, "ok");
    });
    ASSERT_TRUE(ScheduleStoredWorkout(Node(intervalsId_)));
    std::vector<QDate> dates;
    // Held in a variable because a temporary in the head of the loop could be destroyed before the
    // loop has read its schedule.
    const fdb::FitWorkoutData_t scheduled = Stored(intervalsId_);
    for (const glo::Time_t time : scheduled.GetSchedule())
        dates.push_back(ToDate(time));
    EXPECT_THAT(dates, ElementsAre(QDate(2026, 3, 9), QDate(2026, 3, 16), QDate(2026, 4, 1)));
    ASSERT_TRUE(Database_t::Instance().CanUndo());
    Database_t::Instance().Undo(); // The whole change at once.
    EXPECT_EQ(Stored(intervalsId_).GetSchedule(),
              fdb::Schedule_t({glo::Time_t{2026, 3, 2, 12, 0, 0}, glo::Time_t{2026, 3, 9, 12, 0, 0}}));
    // Redo brings back the three dates, from which the second round starts.
    Database_t::Instance().Redo();

    // From the keyboard: Space takes the day away or adds it, and Enter presses OK.
    script.Then([](QWidget& dialog) {
        auto& calendar = Find<QCalendarWidget>(dialog, "calendar");
        calendar.setSelectedDate(QDate{2026, 3, 9});
        afx::testing::Focus(dialog, "calendar");
        // Space must act on the calendar and leave the dialog open. 9 March goes, the right arrow
        // moves on to 10 March, and the second Space adds it.
        afx::testing::PressKey(dialog, Qt::Key_Space);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(calendar.dateTextFormat(QDate{2026, 3, 9}).fontWeight(), QFont::Normal);
        afx::testing::PressKey(dialog, Qt::Key_Right);
        afx::testing::PressKey(dialog, Qt::Key_Space);
        afx::testing::PressKey(dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(ScheduleStoredWorkout(Node(intervalsId_)));
    dates.clear();
    const fdb::FitWorkoutData_t rescheduled = Stored(intervalsId_);
    for (const glo::Time_t time : rescheduled.GetSchedule())
        dates.push_back(ToDate(time));
    EXPECT_THAT(dates, ElementsAre(QDate(2026, 3, 10), QDate(2026, 3, 16), QDate(2026, 4, 1)));
}

TEST(WorkoutScheduleTest, WeeksStartOnTheDayOfTheSetting)
{
    EXPECT_EQ(ToQtDayOfWeek(0), Qt::Monday);
    EXPECT_EQ(ToQtDayOfWeek(6), Qt::Sunday);
    // 25 October 2026 is the day on which summer time ends in much of Europe, so the trip to a
    // stored time and back is tried on a day that can have 25 hours.
    EXPECT_EQ(ToDate(ToScheduleTime(QDate{2026, 10, 25})), QDate(2026, 10, 25));
}

} // namespace
} // namespace ko

namespace ko {
namespace {

class WorkoutCalendarTest : public StoredWorkoutTest {
protected:
    WorkoutCalendarTest()
    {
        calendar_.resize(900, 700);
        afx::testing::Activate(calendar_);
        // To the weeks around the change to summer time in Berlin, on 29 March 2026.
        while (calendar_.GetRange().first > afx::AdjustTime(glo::Time_t{2026, 3, 1, 12, 0, 0}))
            calendar_.ScrollWeeks(-1);
    }

    // The date's noon, put through AdjustTime to match the times by which the calendar knows its
    // days.
    static glo::Time_t Day(int month, int day) { return afx::AdjustTime(glo::Time_t{2026, month, day, 12, 0, 0}); }

    std::vector<std::wstring> Names(glo::Time_t day)
    {
        // Keeps the order of the list, so a comparison with ElementsAre checks the sorting as
        // well.
        std::vector<std::wstring> names;
        QListWidget& list = calendar_.GetDay(day).GetList();
        names.reserve(list.count());
        for (int i = 0; i < list.count(); ++i)
            names.push_back(list.item(i)->text().toStdWString());
        return names;
    }

    void Drop(QMimeData& data, glo::Time_t day, Qt::KeyboardModifiers modifiers = {})
    {
        // The overload below works in the calendar's own coordinates, so the centre of the cell is
        // mapped from the cell to the calendar.
        const afx::CalendarDay_t& cell = calendar_.GetDay(day);
        Drop(data, cell.mapTo(&calendar_, cell.rect().center()), modifiers);
    }

    void Drop(QMimeData& data, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // Offers all three actions, which leaves the choice to the calendar, going by the data and
        // the modifier keys. The enter event goes first, as in a real drag, and both are handled
        // before this returns because sendEvent doesn't queue.
        const auto actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter{point, actions, &data, Qt::LeftButton, modifiers};
        QApplication::sendEvent(&calendar_, &enter);
        QDropEvent drop{point, actions, &data, Qt::LeftButton, modifiers};
        QApplication::sendEvent(&calendar_, &drop);
    }

    /// What the workouts tree gives when the workout's item is dragged out of it.
    QMimeData* FromTree(fds::Id_t id)
    {
        // The order matters: the tree is opened and refreshed along the workout's ancestors so
        // that its item is there to be selected, and the data is then taken from the current
        // index. The caller owns the object that mimeData returns.
        tree_.OpenTree();
        tree_.Refresh(nullptr, Database_t::Instance().GetAncestorNodes(*Node(id)->GetNode()));
        tree_.SelectNode(Node(id));
        QMimeData* data = tree_.model()->mimeData({tree_.currentIndex()});
        EXPECT_NE(data, nullptr);
        return data;
    }

    // Declared before the calendar and the tree, so the zone is in force when they are built and
    // is held until they are gone.
    support::ScopedTimeZone_t zone_{"Europe/Berlin"};
    Document_t document_;
    WorkoutCalendar_t calendar_;
    WorkoutsTree_t tree_;
};

TEST_F(WorkoutCalendarTest, TheDaysListTheirWorkoutsByName)
{
    Database_t::Instance().ScheduleWorkout(*Node(tempoId_)->GetNode(), {Day(3, 9)});
    document_.UpdateAllViews();
    EXPECT_THAT(Names(Day(3, 9)), ElementsAre(L"Intervals", L"Tempo"));
    EXPECT_THAT(Names(Day(3, 2)), ElementsAre(L"Intervals"));
    EXPECT_THAT(Names(Day(3, 3)), ::testing::IsEmpty());
    afx::testing::SavePicture(calendar_, "workout-calendar");
}

TEST_F(WorkoutCalendarTest, DropsScheduleAWorkoutOnceAcrossTheChangeOfTime)
{
    const std::unique_ptr<QMimeData> fromTree{FromTree(tempoId_)};
    QMimeData& tempo = *fromTree;
    // The tree's format carries what an occurrence carries, so that any reader of either finds the workout.
    const auto payload = WorkoutPayload_t::FromBytes(tempo.data(WorkoutsTree_t::WorkoutFormat));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->id, tempoId_);
    EXPECT_EQ(payload->name, L"Tempo");
    EXPECT_EQ(payload->sport, ftx::Sport_t::Running);

    // Dropped twice on one day, the workout is planned once. 31 March lies after the change to
    // summer time and 27 March before it, so both offsets are met.
    Drop(tempo, Day(3, 31));
    Drop(tempo, Day(3, 31));
    EXPECT_THAT(Names(Day(3, 31)), ElementsAre(L"Tempo"));

    QMimeData occurrence;
    occurrence.setData(WorkoutOccurrenceFormat, WorkoutPayload_t{tempoId_, L"Tempo", ftx::Sport_t::Running}.ToBytes());
    // With Control held the occurrence is copied: 27 March is added and 31 March stays.
    Drop(occurrence, Day(3, 27), Qt::ControlModifier);
    EXPECT_THAT(Names(Day(3, 27)), ElementsAre(L"Tempo"));
    EXPECT_THAT(Names(Day(3, 31)), ElementsAre(L"Tempo"));

    Drop(tempo, QPoint{5, 5}); // The header band.
    EXPECT_EQ(Stored(tempoId_).GetSchedule().size(), 2u);
}

TEST_F(WorkoutCalendarTest, OneOccurrenceIsSelectedAndCanBeRemoved)
{
    QListWidget& first = calendar_.GetDay(Day(3, 2)).GetList();
    QListWidget& second = calendar_.GetDay(Day(3, 9)).GetList();
    first.item(0)->setSelected(true);
    ASSERT_TRUE(calendar_.GetSelection());
    EXPECT_TRUE(calendar_.GetCommand(commands::calendar::RemoveWorkout).isEnabled());
    // Each day has a list of its own, so a selection made in one has to be cleared from the other
    // by the calendar.
    second.item(0)->setSelected(true);
    EXPECT_FALSE(first.item(0)->isSelected());
    EXPECT_EQ(calendar_.GetSelection()->day, Day(3, 9));

    calendar_.GetCommand(commands::calendar::RemoveWorkout).trigger();
    EXPECT_FALSE(calendar_.GetSelection());
    EXPECT_FALSE(calendar_.GetCommand(commands::calendar::RemoveWorkout).isEnabled());
    EXPECT_THAT(Names(Day(3, 9)), ::testing::IsEmpty());
    EXPECT_EQ(Stored(intervalsId_).GetSchedule().size(), 1u);
}

TEST_F(WorkoutCalendarTest, TheSelectionOutlivesPagesThatDoNotShowItsWorkout)
{
    Database_t::Instance().ScheduleWorkout(*Node(tempoId_)->GetNode(), {Day(6, 1)});
    calendar_.GetDay(Day(3, 2)).GetList().item(0)->setSelected(true);
    // Twelve weeks on, 2 March is off the grid, and the selection has to survive an update of the
    // views without a list item on show.
    calendar_.ScrollWeeks(12); // To June, where only Tempo is planned.
    document_.UpdateAllViews();
    ASSERT_TRUE(calendar_.GetSelection());
    EXPECT_EQ(calendar_.GetSelection()->day, Day(3, 2));

    calendar_.ScrollWeeks(-12);
    EXPECT_TRUE(calendar_.GetDay(Day(3, 2)).GetList().item(0)->isSelected());

    calendar_.ScrollWeeks(12);
    // The command works on the kept selection although its day isn't on the page.
    calendar_.GetCommand(commands::calendar::RemoveWorkout).trigger();
    EXPECT_FALSE(calendar_.GetSelection());
    EXPECT_EQ(Stored(intervalsId_).GetSchedule().size(), 1u);
}

TEST_F(WorkoutCalendarTest, PagesOnlyWithinTheYears1971To2036)
{
    // The division below cuts, so the calendar stops on the first week start not before 1 January
    // 1971. From 23 February 2026, for example, it is 20142 days, or 2877 weeks and 3 days, which
    // ends on 4 January 1971; one more week back would begin in 1970.
    const QDate first = afx::ToLocalDate(calendar_.GetRange().first);
    // To the first week that begins in 1971, which is allowed, and from there one week into 1970, which is not.
    calendar_.ScrollWeeks(-static_cast<int>(QDate{1971, 1, 1}.daysTo(first) / 7));
    const auto earliest = calendar_.GetRange();
    EXPECT_EQ(afx::ToLocalDate(earliest.first).year(), 1971);
    calendar_.ScrollWeeks(-1);
    EXPECT_EQ(calendar_.GetRange(), earliest);

    // Beyond the end of 2036 the grid stays where it was.
    calendar_.ScrollWeeks(static_cast<int>(afx::ToLocalDate(earliest.first).daysTo(QDate{2037, 1, 7}) / 7));
    // That jump would have begun between 1 and 7 January 2037. It is refused as a whole rather
    // than shortened to the last allowed week, whereas the next one begins between 25 November and
    // 1 December 2036 and is taken.
    EXPECT_EQ(calendar_.GetRange(), earliest);
    calendar_.ScrollWeeks(static_cast<int>(afx::ToLocalDate(earliest.first).daysTo(QDate{2036, 12, 1}) / 7));
    EXPECT_EQ(afx::ToLocalDate(calendar_.GetRange().first).year(), 2036);
}

/// Noon of the day in the zone in force, as the calendar holds its days.
glo::Time_t LocalNoon(int month, int day)
{
    // QDateTime takes the date and time in the local zone, so the same day gives another instant
    // once a test changes the zone.
    return glo::Time_t{QDateTime{QDate{2026, month, day}, QTime{12, 0}}.toSecsSinceEpoch()};
}

QFont::Weight WeightOf(const QCalendarWidget& calendar, int month, int day)
{
    return static_cast<QFont::Weight>(calendar.dateTextFormat(QDate{2026, month, day}).fontWeight());
}

TEST_F(WorkoutCalendarTest, ADayChosenIsTheDayStoredShownAndWrittenInEveryTimeZone)
{
    // The workout keeps its days at 12:00 UTC.
    const fdb::Schedule_t planned{glo::Time_t{2026, 3, 2}, glo::Time_t{2026, 3, 9}};
    // Noon UTC on 2 March is 02:00 on 3 March in Kiritimati, at UTC+14, and 00:00 on 2 March in
    // Etc/GMT+12, whose sign is reversed and means UTC-12. Read as a local time, the plan would
    // slip by a day in the far east, which is why 3 March is checked to be empty.
    ASSERT_EQ(Stored(intervalsId_).GetSchedule(), planned);
    for (const char* zone : {"Etc/GMT+12", "America/New_York", "UTC", "Europe/Berlin", "Asia/Tokyo", "Pacific/Auckland",
                             "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        const support::ScopedTimeZone_t local{zone};
        const glo::FixedClock_t clock{glo::Time_t{2026, 3, 15}};
        // The zone and the clock are set first, so the calendar lays out its days anew around 15
        // March in the zone under test.
        calendar_.ShowToday();
        EXPECT_THAT(Names(LocalNoon(3, 2)), ElementsAre(L"Intervals"));
        EXPECT_THAT(Names(LocalNoon(3, 3)), ::testing::IsEmpty());

        // Dropped from the tree onto the day on which Berlin changes its clocks.
        const std::unique_ptr<QMimeData> tempo{FromTree(tempoId_)};
        Drop(*tempo, LocalNoon(3, 29));
        EXPECT_EQ(Stored(tempoId_).GetSchedule(), (fdb::Schedule_t{glo::Time_t{2026, 3, 29}}));

        // Days added on the changes of New York and Auckland, and one taken away.
        ModalScript_t script;
        script.Then([](QWidget& dialog) {
            auto& calendar = Find<QCalendarWidget>(dialog, "calendar");
            calendar.setCurrentPage(2026, 3);
            EXPECT_EQ(WeightOf(calendar, 3, 2), QFont::Bold);
            EXPECT_EQ(WeightOf(calendar, 3, 9), QFont::Bold);
            EXPECT_EQ(WeightOf(calendar, 3, 3), QFont::Normal);
            EXPECT_EQ(WeightOf(calendar, 3, 10), QFont::Normal);
            calendar.clicked(QDate{2026, 3, 8});
            calendar.clicked(QDate{2026, 4, 5});
            calendar.clicked(QDate{2026, 3, 9});
            Click(dialog, "ok");
        });
        ASSERT_TRUE(ScheduleStoredWorkout(Node(intervalsId_)));
        const fdb::FitWorkoutData_t chosen = Stored(intervalsId_);
        EXPECT_EQ(chosen.GetSchedule(),
                  (fdb::Schedule_t{glo::Time_t{2026, 3, 2}, glo::Time_t{2026, 3, 8}, glo::Time_t{2026, 4, 5}}));
        document_.UpdateAllViews();
        EXPECT_THAT(Names(LocalNoon(3, 8)), ElementsAre(L"Intervals"));
        EXPECT_THAT(Names(LocalNoon(3, 9)), ::testing::IsEmpty());
        EXPECT_THAT(Names(LocalNoon(4, 5)), ElementsAre(L"Intervals"));
        EXPECT_THAT(Names(LocalNoon(3, 29)), ElementsAre(L"Tempo"));
        fdb::IncludeSchedule_t include = true;
        EXPECT_THAT(chosen.ToKwx(include).scheduledOn,
                    ElementsAre(glo::Date_t{2026, 3, 2}, glo::Date_t{2026, 3, 8}, glo::Date_t{2026, 4, 5}));

        // As it was, for the next zone.
        script.Then([](QWidget& dialog) {
            auto& calendar = Find<QCalendarWidget>(dialog, "calendar");
            // The same three clicks undo the change, since each toggles its day. Without this the
            // next zone would start from another plan.
            for (const QDate date : {QDate{2026, 3, 8}, QDate{2026, 4, 5}, QDate{2026, 3, 9}})
                calendar.clicked(date);
            Click(dialog, "ok");
        });
        ASSERT_TRUE(ScheduleStoredWorkout(Node(intervalsId_)));
        EXPECT_EQ(Stored(intervalsId_).GetSchedule(), planned);
        // The drop of Tempo is taken back too, because the next round expects 29 March to be its
        // sole date.
        Database_t::Instance().UnscheduleWorkout(*Node(tempoId_)->GetNode(), LocalNoon(3, 29));
        EXPECT_TRUE(Stored(tempoId_).GetSchedule().empty());
    }
}

TEST(WorkoutPayloadTest, ReadsBackWhatItWritesAndRefusesShortBytes)
{
    // The id needs more than 32 bits, so a payload that cut it would not read back.
    const WorkoutPayload_t payload{1234567890123, L"Côte 5x", ftx::Sport_t::Biking};
    const QByteArray bytes = payload.ToBytes();
    // The seven characters of the name make eight bytes of UTF-8. The total is 22, and the leading
    // four bytes hold 18, hex 12, the number of bytes after them, lowest byte first.
    EXPECT_EQ(bytes.size(), 4 + 8 + 8 + 1 + 1); // "ô" takes two bytes.
    EXPECT_EQ(bytes.left(4), QByteArray("\x12\x00\x00\x00", 4));
    const auto read = WorkoutPayload_t::FromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, payload.id);
    EXPECT_EQ(read->name, payload.name);
    EXPECT_EQ(read->sport, ftx::Sport_t::Biking);
    // One byte fewer contradicts the leading count, and nothing is returned rather than a part.
    EXPECT_FALSE(WorkoutPayload_t::FromBytes(bytes.left(bytes.size() - 1)));
}

} // namespace
} // namespace ko

namespace ko {
namespace {

class HistoryCalendarTest : public StoredWorkoutTest {
protected:
    fds::Id_t StoreRun(glo::Time_t start)
    {
        // Goes the way of an import: FIT bytes are read through a stream into a history, which is
        // then added to the account. The bytes have a name so that they live as long as the stream
        // over them.
        const glo::Bytes_t bytes = testing::MakeFitRun(start, 600, 200);
        bin::imemstream stream{bytes};
        fdb::History_t history;
        EXPECT_EQ(Database_t::BuildFdbActivitiesFromFit(history, stream), ImportResult_t::Stored);
        return Database_t::Instance().AddActivities(history, true);
    }

    static glo::Time_t Local(QDate date, int hour, int minute, int second)
    {
        // Counts elapsed seconds from local midnight, which match the clock on a day without a
        // change of time, such as 28 or 30 March. On 29 March, six hours after midnight it is
        // 07:00 in Berlin.
        return GetLocalDayBounds(date).first + glo::TimeSpan_t{static_cast<double>(hour * 3600 + minute * 60 + second)};
    }

    support::ScopedTimeZone_t zone_{"Europe/Berlin"};
    Document_t document_;
    ActivitiesTree_t tree_;
};

TEST_F(HistoryCalendarTest, ActivitiesAreBoldOnTheirLocalDayAndAClickSelectsTheFirst)
{
    // One run starts in the last second of 28 March and another in the first of 30 March, so 29
    // March must stay plain. In UTC the latter starts at 22:00 on 29 March, so dates taken in UTC
    // would make that day bold.
    const fds::Id_t late = StoreRun(Local(QDate{2026, 3, 28}, 23, 59, 59));
    StoreRun(Local(QDate{2026, 3, 30}, 0, 0, 0));
    const fds::Id_t second = StoreRun(Local(QDate{2026, 3, 28}, 6, 0, 0));
    tree_.OpenTree();

    CalendarView_t view{[this]() -> AbstractTree_t& { return tree_; }};
    afx::testing::Activate(view);
    view.GetCalendar().setCurrentPage(2026, 3);
    EXPECT_TRUE(view.GetBoldDates().contains(QDate(2026, 3, 28)));
    EXPECT_FALSE(view.GetBoldDates().contains(QDate(2026, 3, 29)));
    EXPECT_TRUE(view.GetBoldDates().contains(QDate(2026, 3, 30)));
    afx::testing::SavePicture(view, "history-calendar");

    view.GetCalendar().clicked(QDate{2026, 3, 28});
    ASSERT_TRUE(tree_.GetSelectedNode());
    // Two runs share the day, and the one expected is chosen by the lower id and not by its time
    // of day.
    EXPECT_EQ(tree_.GetSelectedNode()->GetNode()->GetId(), std::min(late, second));

    const TreeNodePtr_t before = tree_.GetSelectedNode();
    // A day without activities leaves the selection alone. The three runs fall on two days and
    // give two bold dates.
    view.GetCalendar().clicked(QDate{2026, 3, 29});
    EXPECT_EQ(tree_.GetSelectedNode()->GetNode()->GetId(), before->GetNode()->GetId());
    EXPECT_EQ(view.GetBoldDates().size(), 2u);
}

TEST_F(HistoryCalendarTest, TheMonthLiesOnTheFaceColourAlsoAfterThePaletteChanges)
{
    CalendarView_t view{[this]() -> AbstractTree_t& { return tree_; }};
    EXPECT_EQ(view.GetCalendar().palette().color(QPalette::Base).rgb(), view.palette().color(QPalette::Button).rgb());
    // The new colour is set on the view alone, and the calendar inside has to take it over as its
    // background.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Button, QColor{0x30, 0x30, 0x30});
    view.setPalette(dark);
    EXPECT_EQ(view.GetCalendar().palette().color(QPalette::Base).rgb(), qRgb(0x30, 0x30, 0x30));
}

/// A time as the calendar's lines write it: the local date and time of day, each followed by a blank.
std::string LogText(glo::Time_t time)
{
    const win::LocalizedTime_t local{time};
    return glo::ToUtf8(local.FormatDate() + L" " + local.FormatTime() + L" ");
}

TEST_F(HistoryCalendarTest, TheDebugLogFollowsAnUpdateToTheSelectedDayAndTheWeeksOnShow)
{
    InProcessWithDebugLog([this] {
        const glo::Time_t start = Local(QDate{2026, 3, 28}, 6, 0, 0);
        StoreRun(start);
        tree_.OpenTree();
        CalendarView_t view{[this]() -> AbstractTree_t& { return tree_; }};
        afx::testing::Activate(view);
        view.GetCalendar().clicked(QDate{2026, 3, 28}); // Selects the run.
        ASSERT_TRUE(tree_.GetSelectedNode());
        document_.UpdateAllViews(); // The view follows the tree to the run's day.
        ASSERT_EQ(view.GetCalendar().monthShown(), 3) << ReadDebugLog();

        // The log gives the span of the whole grid, from the start of its first day to the end of
        // its last, which reaches beyond March.
        const auto [firstDay, lastDay] = view.GetCalendar().GetShownDates();
        const std::string first = LogText(GetLocalDayBounds(firstDay).first);
        const std::string last = LogText(GetLocalDayBounds(lastDay).second);
        // One unbroken block, so the order of the lines counts too: OnSelectChange and
        // UpdateDatesRange run inside the update, between the lines before and after
        // MCN_SELCHANGE. Lines logged earlier may stand in front.
        const std::string update = "ko::CalendarView_t::OnUpdate\n"
                                   "UpdateSelectedDay: Node Start Time: " +
                                   LogText(start) + "\nko::CalendarView_t::DebugMonthRange: Month Start: " + first +
                                   "\nko::CalendarView_t::DebugMonthRange: Month End: " + last +
                                   "\nOn Update Before MCN_SELCHANGE\n"
                                   "OnSelectChange: Begin\n"
                                   "UpdateDatesRange: Begin\n"
                                   "UpdateDatesRange: Month Start: " +
                                   first + "\nUpdateDatesRange: Month End: " + last +
                                   "\nUpdateDatesRange: End\n"
                                   "OnSelectChange: End\n"
                                   "On Update After MCN_SELCHANGE\n"
                                   "ko::CalendarView_t::DebugMonthRange: Month Start: " +
                                   first + "\nko::CalendarView_t::DebugMonthRange: Month End: " + last +
                                   "\nko:: End ko::CalendarView_t::OnUpdate\n";
        const std::string log = ReadDebugLog();
        EXPECT_THAT(support::WithoutLineTimes(log), ::testing::HasSubstr(update)) << log;
    });
}

} // namespace
} // namespace ko

namespace ko {
namespace {

TEST_F(StoredWorkoutTest, ADuplicateHasTheStepsAndNoDates)
{
    // Made before the dialog opens, so that its list of folders has Track in it.
    const TreeNodePtr_t folder = Database_t::Instance().AddFolder(
        Database_t::Instance().MakeTreeNode(fdi::folder_id::MyWorkouts, fds::NodeType_t::Folder), L"Track");
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Duplicate \"Intervals\"");
            EXPECT_EQ(afx::testing::TextOf(dialog, "name"), L"Intervals 1");
            EXPECT_EQ(Find<QLabel>(dialog, "nameLabel").text(), "Name of new workout:");
            EXPECT_EQ(Find<QLabel>(dialog, "folderLabel").text(), "Folder for new workout:");
            afx::testing::SavePicture(dialog, "duplicate-workout");
            auto& folders = Find<QTreeWidget>(dialog, "folders");
            ASSERT_TRUE(folders.currentItem());
            EXPECT_EQ(folders.currentItem()->text(0), "My Workouts");
            // Folders carry the closed folder's icon, and the open one while chosen, as in the other trees.
            const QIcon icon = folders.currentItem()->icon(0);
            const QIcon closed = ImageFactory_t::Instance().GetIcon(ImageFactory_t::Folder);
            const QIcon open = ImageFactory_t::Instance().GetIcon(ImageFactory_t::FolderOpen);
            const QSize size = closed.availableSizes().value(0);
            ASSERT_FALSE(icon.isNull());
            // The icons are separate objects, so their pictures are compared, at one size that the
            // closed icon offers.
            EXPECT_EQ(icon.pixmap(size).toImage(), closed.pixmap(size).toImage());
            EXPECT_EQ(icon.pixmap(size, QIcon::Selected).toImage(), open.pixmap(size).toImage());
            // OK is refused twice, for the taken name and for the empty one, and the dialog stays
            // open each time; the two queued answers dismiss those boxes. The third OK goes
            // through with Track chosen.
            Type(dialog, "name", L"Intervals");
            Click(dialog, "ok");
            Type(dialog, "name", L"");
            Click(dialog, "ok");
            Type(dialog, "name", L"Intervals 1");
            folders.setCurrentItem(folders.findItems("Track", Qt::MatchExactly | Qt::MatchRecursive).value(0));
            Click(dialog, "ok");
        })
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Ok);
    const TreeNodePtr_t copy = DuplicateStoredWorkout(Node(intervalsId_));
    ASSERT_TRUE(copy);
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"A workout with the name you specified already exists. Please enter a different name.",
                            L"Please enter a name for the workout."));
    const fdb::FitWorkoutData_t stored = Stored(copy->GetNode()->GetId());
    EXPECT_EQ(stored.GetName(), L"Intervals 1");
    EXPECT_EQ(stored.GetWorkout().GetSteps(), Stored(intervalsId_).GetWorkout().GetSteps());
    EXPECT_TRUE(stored.GetSchedule().empty());
    const auto tree = Database_t::Instance().GetFolderTree(fdi::SectionType_t::Workouts);
    // Walks from My Workouts to Track to show that the copy is in the chosen folder and that
    // nothing else is.
    const auto mine = std::ranges::find(tree, fdi::folder_id::MyWorkouts, &fdi::TransferItem_t::id);
    ASSERT_NE(mine, tree.end());
    const auto track = std::ranges::find(mine->children, folder->GetNode()->GetId(), &fdi::TransferItem_t::id);
    ASSERT_NE(track, mine->children.end());
    ASSERT_EQ(track->children.size(), 1u);
    EXPECT_EQ(track->children[0].id, copy->GetNode()->GetId());
}

} // namespace
} // namespace ko

namespace ko {
namespace {

TEST_F(StoredWorkoutTest, ANewWorkoutHasAFreeNameAndOneStep)
{
    std::wstring proposed;
    ModalScript_t script;
    script.Then([&proposed](QWidget& dialog) {
        // The proposed name is carried out of the dialog by reference, to be compared after
        // closing with the name stored.
        proposed = afx::testing::TextOf(dialog, "name");
        EXPECT_TRUE(Database_t::Instance().IsWorkoutNameFree(proposed));
        Click(dialog, "ok");
    });
    const TreeNodePtr_t created = CreateStoredWorkout({});
    ASSERT_TRUE(created);
    const fdb::FitWorkoutData_t stored = Stored(created->GetNode()->GetId());
    EXPECT_EQ(stored.GetName(), proposed);
    EXPECT_EQ(stored.GetSport(), ftx::Sport_t::Other);
    EXPECT_EQ(stored.GetWorkout().CountSteps(), 1);

    // Cancelling gives back no node.
    script.ThenClick("cancel");
    EXPECT_FALSE(CreateStoredWorkout({}));
}

} // namespace
} // namespace ko
