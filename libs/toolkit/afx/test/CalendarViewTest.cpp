/*
 * Drives a grid of six weeks through its scroll bar, its lookups by time and point, and the lists
 * in its cells. The fixture holds the clock at 18 March 2009 in Berlin time, so the expected dates
 * are fixed and the six weeks span a clock change. What the days report is written as words into
 * one list, which the last test compares in order. Two tests stand outside the fixture, one for
 * another zone and one for a process of its own.
 */
#include "afx/calendar/CalendarView.h"

#include "afx/testing/User.h"
#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <QTest>
#include <gmock/gmock.h>

namespace afx::testing {
namespace {

struct View_t : CalendarView_t {
    int GetFirstDayOfWeek() const override { return firstDayOfWeek; }
    void OnDaySelectionChanged(CalendarDay_t&) override { heard.push_back("select"); }
    void OnDayDoubleClicked(CalendarDay_t&) override { heard.push_back("open"); }
    void OnDayDeleteKey(CalendarDay_t&) override { heard.push_back("delete"); }
    void OnDayBeginDrag(CalendarDay_t&, int item) override { heard.push_back("drag " + std::to_string(item)); }

    int firstDayOfWeek = 0;
    std::vector<std::string> heard;
};

class CalendarView : public ::testing::Test {
protected:
    CalendarView()
    {
        view.resize(700, 480);
        Activate(view);
    }

    QDate FirstDay() const { return ToLocalDate(view.GetRange().first); }
    QScrollBar& Bar() const { return Find<QScrollBar>(view, "weeks"); }

    support::ScopedTimeZone_t zone{"Europe/Berlin"};
    glo::FixedClock_t clock{glo::Time_t{2009, 3, 18}};
    View_t view;
};

TEST_F(CalendarView, StartsWithTheWeekThatHoldsTheFirstOfTheMonth)
{
    // 1 March 2009 is a Sunday: in a week from Monday (0) it comes last, after 23 February; in a
    // week from Sunday (6) it is itself the first cell.
    EXPECT_EQ(FirstDay(), QDate(2009, 2, 23));
    view.firstDayOfWeek = 6;
    view.OnUpdate();
    EXPECT_EQ(FirstDay(), QDate(2009, 3, 1));
}

TEST_F(CalendarView, ALineDownMovesEveryCellSevenDaysAcrossTheClockChange)
{
    // Cells are reused for other dates, so an item left from the old date would show on the wrong
    // day.
    view.GetDays()[3]->GetList().addItem("Intervals");
    Bar().triggerAction(QScrollBar::SliderSingleStepAdd);
    QDate expected{2009, 3, 2};
    for (const auto& day : view.GetDays()) {
        // Berlin's clocks go forward on 29 March. Seven days counted as seconds would put the
        // cells from there on at 13:00 instead of noon.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(day->GetDate().GetSeconds()), QDateTime(expected, {12, 0}));
        EXPECT_EQ(day->GetList().count(), 0);
        expected = expected.addDays(1);
    }
}

TEST_F(CalendarView, PagesBySixWeeksAndTheThumbReturnsToTheMiddle)
{
    Bar().triggerAction(QScrollBar::SliderPageStepSub);
    EXPECT_EQ(FirstDay(), QDate(2009, 1, 12));

    Bar().setSliderDown(true);
    // The thumb's position counts weeks from where the drag began, 12 January: 3 and then 2 ends
    // on 26 January, whereas adding both would end on 16 February.
    Bar().setSliderPosition(3);
    Bar().setSliderPosition(2);
    Bar().setSliderDown(false);
    EXPECT_EQ(FirstDay(), QDate(2009, 1, 26));
    EXPECT_EQ(Bar().value(), 0);
}

TEST_F(CalendarView, StopsAtTheEndsOfTime)
{
    view.ScrollWeeks(-5000);
    view.ScrollWeeks(-1);
    // 1 January 1970 is a Thursday, so the first whole week from Monday begins on the 5th. At the
    // other end signed 32-bit seconds run out on Tuesday 19 January 2038, which makes the 17th the
    // last Sunday.
    EXPECT_EQ(FirstDay(), QDate(1970, 1, 5));
    view.ScrollWeeks(5000);
    EXPECT_EQ(ToLocalDate(view.GetRange().second), QDate(2038, 1, 17));
}

TEST_F(CalendarView, TodayNearTheEndsOfTimeShowsTheWeeksNearestToIt)
{
    // The usual grid for this month would run from 28 December 2037 to 7 February 2038, past the
    // end.
    clock.Set(glo::Time_t{2038, 1, 10});
    view.ShowToday();
    EXPECT_EQ(ToLocalDate(view.GetRange().second), QDate(2038, 1, 17));
    clock.Set(glo::Time_t{1970, 1, 3});
    view.ShowToday();
    EXPECT_EQ(FirstDay(), QDate(1970, 1, 5));
}

TEST(CalendarViewOfAZone, ThatSkippedADayShowsEachDayOnce)
{
    const support::ScopedTimeZone_t zone{"Pacific/Apia"};
    const glo::FixedClock_t clock{glo::Time_t{2011, 12, 20}};
    View_t view;
    view.ShowToday();
    const auto& days = view.GetDays();
    for (std::size_t cell = 1; cell < days.size(); ++cell)
        EXPECT_LT(ToLocalDate(days[cell - 1]->GetDate()), ToLocalDate(days[cell]->GetDate())) << cell;
    // Samoa had no 30 December 2011. From Monday 28 November, 42 calendar dates would end on 8
    // January; with one left out the grid reaches the 9th.
    EXPECT_EQ(ToLocalDate(days.back()->GetDate()), QDate(2012, 1, 9));
}

TEST(CalendarViewLog, EachDayOfTheGridIsAdjustedToNoonWithItsLines)
{
    // The debug log reads its switch once in a process.
    support::InFreshProcess([] {
        const auto config = support::MakeFolder();
        support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
        const support::ScopedTimeZone_t zone{"Europe/Berlin"};
        const glo::FixedClock_t clock{glo::Time_t{2009, 3, 18}};
        View_t view;
        view.ShowToday();
        const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
        // The first day, then the day after each of the 42.
        EXPECT_EQ(std::ranges::count(log, '\n') - 1, 3 * 43);
        const std::string stepToMarch2 =
            "Before Adjustment: " +
            std::to_string(QDateTime{QDate{2009, 3, 1}, QTime{12, 0}}.toSecsSinceEpoch() + 86'400) + "\n";
        EXPECT_NE(log.find(stepToMarch2), std::string::npos);
    });
}

TEST_F(CalendarView, ADayNameTooWideForItsBoxLeavesTheBoxLinesWhole)
{
    view.resize(120, 300);
    const QImage picture = view.grab().toImage();
    const int margin = view.GetDays().front()->geometry().top();
    const int width = view.GetDays().front()->width();
    const QRgb line = view.palette().color(QPalette::Mid).rgb();
    // The last box ends under the scroll bar, since the days are rounded up to whole pixels.
    for (int column = 0; column + 1 < CalendarView_t::DaysPerWeek; ++column) {
        const int right = margin + (column + 1) * width - 1;
        for (int y = 0; y < margin; ++y)
            ASSERT_EQ(picture.pixel(right, y), line) << "day " << column << ", row " << y;
    }
}

TEST_F(CalendarView, FindsADayByTimeAndByPoint)
{
    CalendarDay_t& day = view.GetDay(AdjustTime(glo::Time_t{2009, 3, 29, 0, 30, 0}));
    EXPECT_EQ(TextOf(day, "number"), L"29");
    EXPECT_EQ(&view.DayAtPoint(day.geometry().center()), &day);
    EXPECT_THROW(view.DayAtPoint({25, 100}), glo::Assert_t);
    EXPECT_THROW(view.GetDay(glo::Time_t{2009, 5, 1}), glo::Assert_t);
}

TEST_F(CalendarView, ADayPassesOnWhatTheUserDoesInItsList)
{
    QListWidget& list = view.GetDays()[10]->GetList();
    list.addItems({"Tempo", "Easy"});
    const QPoint second = list.visualItemRect(list.item(1)).center();
    // The list sorts its items, which puts "Tempo" in row 1, the number that the drag reports.
    EXPECT_EQ(list.item(1)->text(), "Tempo");

    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, second);
    SavePicture(view, "calendar");
    // One pixel is still a click; only the second move exceeds the drag distance, so one drag is
    // heard.
    for (const int distance : {1, 30}) {
        QMouseEvent move{QEvent::MouseMove, second + QPoint{distance, 0}, {}, Qt::NoButton, Qt::LeftButton, {}};
        QApplication::sendEvent(list.viewport(), &move);
    }
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, second);
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_Delete);

    const QPoint empty = list.viewport()->rect().bottomRight() - QPoint{2, 2};
    // The click on empty space clears the selection, hence the second "select"; Backspace has
    // added nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, empty);
    EXPECT_THAT(view.heard, ::testing::ElementsAre("select", "drag 1", "delete", "select", "open"));
}

} // namespace
} // namespace afx::testing
