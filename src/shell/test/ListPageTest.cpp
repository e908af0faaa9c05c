/*
 * Fills a list page with made-up totals rows, shows it and checks what a user would see: the
 * contrast of its hint, the columns it keeps when room is short, the texts of its cells and its
 * zone table. Two small builders make the rows, so the figures expected follow from a distance of
 * 5000 metres and a chosen speed. Events are processed after a page is shown or filled, because
 * layout and painting come from the event loop. The units and the palette belong to the whole
 * program, so tests set the units they rely on and put back what they change midway.
 */
#include "shell/list/ItemSport.h"
#include "shell/list/ListDialog.h"

#include "fds/nodes/Nodes.h"

#include "afx/testing/User.h"
#include "glo/SmartPtr.h"
#include "mat/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace ko {
namespace {

/// The columns of the list, by their place.
constexpr int AverageSpeed = 4;
constexpr int AveragePace = 5;

// Time follows from the speed, so a row's figures agree with each other: at 3 m/s the 5000 metres
// take 1666.7 seconds, which the list shows as 27:47.
fds::TotalsInfo_t Row(fds::NodeType_t type, glo::Optional_t<ftx::Sport_t> sport, double metresPerSecond,
                      glo::Optional_t<std::uint16_t> power = {})
{
    auto totals = glo::MakeSmart<fdb::Totals_t>();
    totals->totalDistance = 5000;
    totals->totalTime = 5000 / metresPerSecond;
    totals->averageSpeed = metresPerSecond;
    totals->averagePower = power;
    return {.name = L"Item", .nodeType = type, .sportCategory = sport, .totals = totals};
}

// Only the activity's own row carries the sport; its two laps leave it empty, as a page must cope
// with.
std::vector<fds::TotalsInfo_t> Activity(ftx::Sport_t sport)
{
    return {Row(fds::NodeType_t::Activity, sport, 3), Row(fds::NodeType_t::Lap, {}, 3),
            Row(fds::NodeType_t::Lap, {}, 3)};
}

/// The contrast of two colours as the guidelines for readable text reckon it: 1 for none, 21 for black on white.
double Contrast(const QColor& one, const QColor& other)
{
    // The three weights add up to 1, so black has luminance 0 and white 1. The 0.05 added to both
    // sides below then gives 1.05 / 0.05 = 21 for that pair and keeps the division from meeting a
    // zero.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // By value: std::minmax of two temporaries would give references to them.
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TEST(ListPage, TheHintOfAnEmptyFolderCanBeReadInADarkScheme)
{
    ListDialog_t page{L"Test"};
    page.SetRows({}, L"There are no activities in this folder.");
    page.resize(600, 300);
    page.show();
    // A desktop's dark scheme, which names no colour for placeholders.
    const QPalette light = QApplication::palette();
    // The dark palette starts as a copy of the light one, so its placeholder colour stays that of
    // the light scheme. A hint painted in that colour would hardly show on the dark background.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor{42, 46, 50});
    dark.setColor(QPalette::WindowText, QColor{239, 240, 241});
    dark.setColor(QPalette::Base, QColor{27, 30, 32});
    dark.setColor(QPalette::Text, QColor{252, 252, 252});
    for (const QPalette& scheme : {light, dark}) {
        QApplication::setPalette(scheme);
        QApplication::processEvents();
        const QLabel& label = afx::testing::Find<QLabel>(page, "emptyText");
        const QImage hint = page.grab({label.mapTo(&page, QPoint{}), label.size()}).toImage();
        // The corner pixel stands for the background, which holds as long as the text leaves that
        // corner free. The strongest contrast found in the picture is then that of the text, since
        // smoothed edges of letters come out weaker.
        const QColor background{hint.pixel(0, 0)};
        double best = 1;
        for (int y = 0; y < hint.height(); ++y)
            for (int x = 0; x < hint.width(); ++x)
                best = std::max(best, Contrast(QColor{hint.pixel(x, y)}, background));
        // A ratio of 4.5 is the least that the guidelines accept for text of normal size. The
        // second check sets the upper bound: the hint must still look fainter than ordinary window
        // text.
        EXPECT_GE(best, 4.5) << scheme.color(QPalette::Window).name().toStdString();
        EXPECT_LT(best, Contrast(scheme.color(QPalette::WindowText), background)) << "dimmer than text";
    }
    // The palette is the application's, so a dark one left here would colour the pages of later
    // tests.
    QApplication::setPalette(light);
}

TEST(ListPage, ARunKeepsItsPaceAndARideItsSpeedWhereNotAllColumnsFit)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    ListDialog_t page{L"ListPageTest"};
    page.resize(640, 300);
    page.show();
    QApplication::processEvents();
    const QHeaderView& header = *page.GetList().header();

    struct Case_t {
        ftx::Sport_t sport;
        bool paceShown;
        bool speedShown;
    };
    // Running comes a second time on purpose: the ride in between has hidden the pace column, and
    // this last case proves that it comes back.
    for (const auto& [sport, paceShown, speedShown] :
         {Case_t{ftx::Sport_t::Running, true, false}, Case_t{ftx::Sport_t::Biking, false, true},
          Case_t{ftx::Sport_t::Running, true, false}}) {
        SCOPED_TRACE(static_cast<int>(sport));
        page.SetRows(Activity(sport), {}, sport);
        QApplication::processEvents();
        EXPECT_EQ(!header.isSectionHidden(AveragePace), paceShown);
        EXPECT_EQ(!header.isSectionHidden(AverageSpeed), speedShown);
    }
}

/// The width of the columns on show; more than the list's room means that some need scrolling.
int ShownWidth(const QHeaderView& header)
{
    int width = 0;
    for (int index = 0; index < header.count(); ++index)
        width += header.isSectionHidden(index) ? 0 : header.sectionSize(index);
    return width;
}

TEST(ListPage, ColumnsFittedToOneWidthAreFittedAgainToTheNextOneButThoseTheUserSizedStay)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    // The three pages share nothing but this name, so whatever one takes over from another went
    // through the settings stored under it. The inner blocks destroy a page before the next one is
    // made.
    const std::wstring settings = L"ListPageFitted";
    {
        ListDialog_t page{settings};
        page.resize(1600, 300);
        page.show();
        page.SetRows(Activity(ftx::Sport_t::Running), {}, ftx::Sport_t::Running);
        QApplication::processEvents();
    }
    // The next run opens at half the width, as on a small screen or at twice the scale.
    {
        ListDialog_t page{settings};
        page.resize(620, 300);
        page.show();
        page.SetRows(Activity(ftx::Sport_t::Running), {}, ftx::Sport_t::Running);
        QApplication::processEvents();
        const QHeaderView& header = *page.GetList().header();
        const int room = page.GetList().viewport()->width();
        EXPECT_LE(ShownWidth(header), room);
        // Even at this width a run keeps its pace; other columns have to give way first.
        EXPECT_FALSE(header.isSectionHidden(AveragePace));
        // What the name takes beyond its share would hold none of the columns that gave way.
        const int share = std::max(std::min(260, room / 3), std::min(200, room / 2));
        // Counting starts at 1 because column 0 holds the name. A hidden column passes if its
        // heading with a margin of 28 pixels is wider than what the name has beyond its share, so
        // hiding it wasted no usable room.
        for (int index = 1; index < header.count(); ++index)
            if (header.isSectionHidden(index))
                EXPECT_GT(header.fontMetrics().horizontalAdvance(page.GetList().headerItem()->text(index)) + 28,
                          header.sectionSize(0) - share)
                    << index;
        page.GetList().header()->resizeSection(0, 400); // As the user drags it.
    }
    ListDialog_t page{settings};
    page.resize(900, 300);
    page.show();
    QApplication::processEvents();
    // Fitting to 900 pixels would be free to choose another width, so the exact 400 shows that a
    // width set by hand wins over the fitting.
    EXPECT_EQ(page.GetList().header()->sectionSize(0), 400);
}

TEST(ListPage, ShowsEachRowsTotalsInTheUnitsOfTheMomentWithTheSelectedItemsOwnInBold)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    ListDialog_t page{L"ListPageTest"};
    page.show();
    std::vector<fds::TotalsInfo_t> rows = Activity(ftx::Sport_t::Running);
    // This row has no totals object at all, which is a different case from totals with empty
    // figures.
    rows.push_back({.name = L"Untimed", .nodeType = fds::NodeType_t::Lap});
    page.SetRows(rows);
    QApplication::processEvents();
    const QTreeWidget& list = page.GetList();
    ASSERT_EQ(list.topLevelItemCount(), 4);
    EXPECT_TRUE(list.topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(list.topLevelItem(1)->font(0).bold());
    EXPECT_EQ(list.topLevelItem(1)->text(0), "Item");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "27:47");
    EXPECT_EQ(list.topLevelItem(1)->textAlignment(2), int{Qt::AlignRight | Qt::AlignVCenter});
    EXPECT_EQ(list.topLevelItem(1)->text(1), "5.00");
    EXPECT_EQ(list.topLevelItem(3)->text(0), "Untimed");
    EXPECT_TRUE(list.topLevelItem(3)->text(1).isEmpty()) << "a row without totals has no figures";

    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    // The rows are not set again: the page has to keep the plain values and format them anew. 5000
    // metres are 5000 / 1609.344 = 3.107 miles, shown as 3.11.
    page.Reformat();
    EXPECT_EQ(list.topLevelItem(1)->text(1), "3.11") << "in miles after a change of units";
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
}

TEST(ListPage, LeavesOutTheZoneRowsOfWhatTheActivityDidNotRecord)
{
    ListDialog_t page{L"ListPageTest"};
    page.show();
    const auto& zones = afx::testing::Find<QTreeWidget>(page, "zoneList");
    // Ten empty texts mean a quantity that was not recorded. Filling a single zone is enough to
    // keep the rows of that quantity, and zone index 2 appears in column 3 because column 0 holds
    // the row's label.
    const ListDialog_t::ZoneTable_t unrecorded(10);
    ListDialog_t::ZoneTable_t speeds(10);
    speeds[2] = L"12:00";
    page.SetZoneStatistics(unrecorded, unrecorded, speeds, speeds);
    ASSERT_FALSE(zones.isHidden());
    ASSERT_EQ(zones.topLevelItemCount(), 2);
    EXPECT_EQ(zones.topLevelItem(0)->text(0), "Speed (Time)");
    EXPECT_EQ(zones.topLevelItem(0)->text(3), "12:00");

    // An empty table counts as unrecorded just like one of ten empty texts, and with no row left
    // the whole zone list goes.
    page.SetZoneStatistics(unrecorded, unrecorded, unrecorded, {});
    EXPECT_TRUE(zones.isHidden());
}

TEST(ListPage, TakesTheSportOfTheItemOfACourseByItsPowerAndSpeedAndOfAFolderByMostOfItsRows)
{
    const fds::Activity_t run{1, {}, glo::Time_t{1'000'000}, ftx::Sport_t::Running};
    EXPECT_EQ(GetMotionSport(run, Activity(ftx::Sport_t::Running)), ftx::Sport_t::Running);

    const fds::Course_t course{2, L"Loop"};
    const auto courseRow = [](double speed, glo::Optional_t<std::uint16_t> power = {}) {
        return std::vector{Row(fds::NodeType_t::Course, {}, speed, power)};
    };
    // Without power the speed decides: 6.5 m/s is 23.4 km/h and counts as a ride, 3 m/s is 10.8
    // km/h and counts as a run. With a power of 150 the same 3 m/s becomes a ride.
    EXPECT_EQ(GetMotionSport(course, courseRow(6.5)), ftx::Sport_t::Biking);
    EXPECT_EQ(GetMotionSport(course, courseRow(3, 150)), ftx::Sport_t::Biking) << "power is measured on a bike";
    EXPECT_EQ(GetMotionSport(course, courseRow(3)), ftx::Sport_t::Running);
    std::vector<fds::TotalsInfo_t> untimed = courseRow(1);
    // With neither speed nor power there is nothing to judge by, so the answer is empty instead of
    // a default sport.
    untimed.front().totals->averageSpeed = {};
    EXPECT_FALSE(GetMotionSport(course, untimed));

    const fds::Folder_t folder{7, L"Spring", false};
    // The folder's own row has no sport and casts no vote; two rides then outweigh one run. With
    // that row alone, as below, no sport results.
    EXPECT_EQ(GetMotionSport(folder, {Row(fds::NodeType_t::Folder, {}, 3),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Biking, 7),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Running, 3),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Biking, 7)}),
              ftx::Sport_t::Biking);
    EXPECT_FALSE(GetMotionSport(folder, {Row(fds::NodeType_t::Folder, {}, 3)}));
}

} // namespace
} // namespace ko
