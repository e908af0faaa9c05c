#include "shell/list/ItemSport.h"
#include "shell/list/ListDialog.h"

#include "fds/nodes/Nodes.h"

#include "afx/testing/User.h"
#include "glo/SmartPtr.h"
#include "mat/Units.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace ko {
namespace {

/// The columns of the list, by their place.
constexpr int AverageSpeed = 4;
constexpr int AveragePace = 5;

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

std::vector<fds::TotalsInfo_t> Activity(ftx::Sport_t sport)
{
    return {Row(fds::NodeType_t::Activity, sport, 3), Row(fds::NodeType_t::Lap, {}, 3),
            Row(fds::NodeType_t::Lap, {}, 3)};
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

TEST(ListPage, ShowsEachRowsTotalsInTheUnitsOfTheMomentWithTheSelectedItemsOwnInBold)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    ListDialog_t page{L"ListPageTest"};
    page.show();
    std::vector<fds::TotalsInfo_t> rows = Activity(ftx::Sport_t::Running);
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
    page.Reformat();
    EXPECT_EQ(list.topLevelItem(1)->text(1), "3.11") << "in miles after a change of units";
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
}

TEST(ListPage, LeavesOutTheZoneRowsOfWhatTheActivityDidNotRecord)
{
    ListDialog_t page{L"ListPageTest"};
    page.show();
    const auto& zones = afx::testing::Find<QTreeWidget>(page, "zoneList");
    const ListDialog_t::ZoneTable_t unrecorded(10);
    ListDialog_t::ZoneTable_t speeds(10);
    speeds[2] = L"12:00";
    page.SetZoneStatistics(unrecorded, unrecorded, speeds, speeds);
    ASSERT_FALSE(zones.isHidden());
    ASSERT_EQ(zones.topLevelItemCount(), 2);
    EXPECT_EQ(zones.topLevelItem(0)->text(0), "Speed (Time)");
    EXPECT_EQ(zones.topLevelItem(0)->text(3), "12:00");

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
    EXPECT_EQ(GetMotionSport(course, courseRow(6.5)), ftx::Sport_t::Biking);
    EXPECT_EQ(GetMotionSport(course, courseRow(3, 150)), ftx::Sport_t::Biking) << "power is measured on a bike";
    EXPECT_EQ(GetMotionSport(course, courseRow(3)), ftx::Sport_t::Running);
    std::vector<fds::TotalsInfo_t> untimed = courseRow(1);
    untimed.front().totals->averageSpeed = {};
    EXPECT_FALSE(GetMotionSport(course, untimed));

    const fds::Folder_t folder{7, L"Spring", false};
    EXPECT_EQ(GetMotionSport(folder, {Row(fds::NodeType_t::Folder, {}, 3),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Biking, 7),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Running, 3),
                                      Row(fds::NodeType_t::Activity, ftx::Sport_t::Biking, 7)}),
              ftx::Sport_t::Biking);
    EXPECT_FALSE(GetMotionSport(folder, {Row(fds::NodeType_t::Folder, {}, 3)}));
}

} // namespace
} // namespace ko
