/*
 * Deletes a saved activity, reopens the database and checks that the track row left behind goes
 * only after the watched window is shown.
 */
#include "shell/frame/SweepAfterPaint.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace ko {
namespace {

using SweepAfterPaint = fdi::DatabaseTest_t;

TEST_F(SweepAfterPaint, ClearsWhatDeletedItemsLeftOnlyOnceTheWindowHasPainted)
{
    fdi::Activity_t run = fdi::sample::MakeRun();
    fdi::SaveActivity(run);
    fdi::DeleteActivity(run.row.id);

    SweepAfterPaint_t sweep;
    QWidget window;
    sweep.Watch(window);
    Restart();
    ASSERT_EQ(CountRows("Tracks"), 1) << "the opening leaves the deleted activity's track";
    QApplication::processEvents();
    // The events just processed reached no visible window, so a sweep that waited merely for the
    // event loop would fail here.
    EXPECT_EQ(CountRows("Tracks"), 1) << "cleared before the window painted";

    // Exposure may come before the sweep is done, so the count is polled.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountRows("Tracks") == 0; }));
}

} // namespace
} // namespace ko
