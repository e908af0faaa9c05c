/*
 * Runs the comparison dialog on sample tracks and checks its scales, units, choices, stored
 * settings and selector. Each test gives Run two tracks and a step; Run shows the dialog, lets the
 * step examine it and closes it. The dialog works on the shared registry, so the fixture resets
 * the settings that these tests depend on before each one. What the dialog has stored is read
 * after Run returns.
 */
#include "graphs/ComparisonGraphDialog.h"
#include "graphs/GraphCommands.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/testing/SampleProfile.h"
#include "graphs/GraphDataList.h"
#include "graphs/GraphWindow.h"
#include "graphs/test/SampleRides.h"
#include "mat/Units.h"
#include "plt/window/Window.h"
#include "shell/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ko {
namespace {

using ::testing::ElementsAre;

// Gives the entries in the order shown, so that a test can compare the whole list and notices a
// missing, extra or misplaced one.
std::vector<std::wstring> Entries(const QComboBox& combo)
{
    std::vector<std::wstring> entries;
    entries.reserve(combo.count());
    for (int index = 0; index < combo.count(); ++index)
        entries.push_back(combo.itemText(index).toStdWString());
    return entries;
}

class Comparison : public ::testing::Test {
protected:
    Comparison()
    {
        Registry_t& settings = Registry_t::Instance();
        // There are two loops because a braced list needs one element type, and the settings that
        // hold texts differ in type from those that hold flags.
        for (auto* value : {&settings.compareLeftScale, &settings.compareBottomScale})
            value->Reset();
        for (auto* value : {&settings.compareSmoothData, &settings.compareShowZones, &settings.compareShowSelector,
                            &settings.smoothData})
            value->Reset();
        // The expected distances are in kilometres, so the tests must not depend on the units in
        // force before.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    }

    /// Runs the dialog on the two tracks, with `step` while it is on screen.
    void Run(const fdb::FitnessTrack_t& first, const fdb::FitnessTrack_t& second,
             const std::function<void(ComparisonGraphDialog_t&)>& step)
    {
        ComparisonGraphDialog_t dialog{
            {first, L"Tempo Run", ftx::Sport_t::Running}, {second, L"Long Run", ftx::Sport_t::Running}, profile};
        afx::testing::ModalScript_t script;
        script.Then<ComparisonGraphDialog_t>([&](ComparisonGraphDialog_t& shown) {
            // Lets the pending layout and painting happen before the step looks: a selector gets
            // its point only at the first paint.
            QApplication::processEvents();
            step(shown);
            // Lets DoModal return. A failed ASSERT in the step leaves only the step, so the dialog
            // is closed even then.
            shown.close();
        });
        dialog.DoModal();
    }

    fdb::UserProfileData_t profile = fdb::testing::MakeSampleProfile();
    testing::RecordingListener_t listener;
};

TEST_F(Comparison, TheScaleCoversTheLongerTrackAndTheShorterLineEndsEarlier)
{
    Run(testing::MakeRun(5000), testing::MakeRun(10000), [&](ComparisonGraphDialog_t& dialog) {
        ASSERT_NE(dialog.GetGraph(), nullptr);
        EXPECT_THAT(Entries(afx::testing::Find<QComboBox>(dialog, "compareAxis")), ElementsAre(L"Distance", L"Time"));
        EXPECT_THAT(Entries(afx::testing::Find<QComboBox>(dialog, "compareSeries")),
                    ElementsAre(L"Pace", L"Speed", L"Heart Rate (bpm)", L"Heart Rate (%)"));
        // The 10,000 m of the longer run make 10 km on the shared scale, while the series of the
        // shorter run still ends at its own 5 km.
        EXPECT_EQ(dialog.GetGraph()->GetHorizontalScale().GetDataMaximum(), 10);
        const GraphDataList_t& list = dialog.GetSeriesList();
        EXPECT_EQ(list.At(0).GetXSeries(L"Heart Rate (bpm)")->GetMaximum(), 5);
        EXPECT_EQ(afx::testing::Find<QTreeWidget>(dialog, "legend").topLevelItemCount(), 2);
        afx::testing::SavePicture(dialog, "comparison");
    });
    // The selector of a comparison never shows a point on the map.
    EXPECT_THAT(listener.heard, ::testing::Each(std::string{"clear"}));
}

TEST_F(Comparison, TracksOfDifferentLengthAreShownInTheSameUnits)
{
    const fdb::FitnessTrack_t shortRun = testing::MakeRun(800);
    const fdb::FitnessTrack_t longRun = testing::MakeRun(10000);
    const ComparisonShowingDistance_t showingDistance;
    // On its own the 800 m run is measured in the minor unit. Beside the 10,000 m run, in the
    // dialog below, both must use the major one, since the two lines share an axis.
    GraphDataList_t alone{{shortRun.MakeGraphData(profile, {}, L"Short", &showingDistance)}};
    EXPECT_EQ(alone.At(0).GetDistanceKind(), plt::UnitKind_t::Minor);
    EXPECT_EQ(alone.CreateGraphWindow(L"Pace", true, true, true, 0, {}), nullptr);

    Run(shortRun, longRun, [&](ComparisonGraphDialog_t& dialog) {
        EXPECT_EQ(dialog.GetSeriesList().At(0).GetDistanceKind(), plt::UnitKind_t::Major);
        EXPECT_EQ(dialog.GetSeriesList().At(1).GetDistanceKind(), plt::UnitKind_t::Major);
        // Brings the commands up to date first, because a disabled action ignores its trigger.
        dialog.GetCommands().Update();
        dialog.GetCommands().Get(commands::graph::SmoothData).trigger();
    });
    // The command turned off the comparison's own flag, which is on after the reset, and left the
    // separate flag smoothData as it was.
    EXPECT_FALSE(Registry_t::Instance().compareSmoothData.Get());
    EXPECT_TRUE(Registry_t::Instance().smoothData.Get());
}

TEST_F(Comparison, OnTheTimeAxisTheScaleEndsAtTheLongerTime)
{
    // Must be set before Run makes the dialog, which starts from the stored axis.
    Registry_t::Instance().compareBottomScale.Set(L"Time");
    Run(testing::MakeRun(5000), testing::MakeIndoorSession(), [&](ComparisonGraphDialog_t& dialog) {
        ASSERT_NE(dialog.GetGraph(), nullptr);
        // The indoor session has no distance, so time is the only axis that both tracks can use.
        EXPECT_THAT(Entries(afx::testing::Find<QComboBox>(dialog, "compareAxis")), ElementsAre(L"Time"));
        EXPECT_EQ(dialog.GetGraph()->GetHorizontalScale().GetDataMaximum(), 1800);
    });
}

TEST_F(Comparison, ANotOfferedAxisFallsBackAndIsStoredAtOnce)
{
    // Neither track offers this series, so the dialog has to fall back to one that both have.
    Registry_t::Instance().compareLeftScale.Set(L"Cadence");
    Run(testing::MakeIndoorSession(), testing::MakeRun(5000), [&](ComparisonGraphDialog_t& dialog) {
        EXPECT_EQ(afx::testing::Find<QComboBox>(dialog, "compareSeries").currentText(), "Heart Rate (bpm)");
        EXPECT_NE(dialog.GetGraph(), nullptr);
    });
    // The two settings are treated differently. The axis that the dialog fell back to is stored,
    // but the series is not, so the earlier choice of Cadence is still there for tracks that have
    // it.
    EXPECT_EQ(Registry_t::Instance().compareBottomScale.Get(), L"Time");
    EXPECT_EQ(Registry_t::Instance().compareLeftScale.Get(), L"Cadence");
}

TEST_F(Comparison, WithNothingInCommonItSaysSo)
{
    // The first has only time, the second only distance; then both have time but no series in common.
    fdb::FitnessTrack_t distanceOnly;
    {
        fdb::TrackSegment_t segment;
        // A point every 5 seconds for ten minutes, at 3 metres a second: 121 points, from 0 to
        // 1800 m.
        for (int second = 0; second <= 600; second += 5) {
            fdb::TrackPoint_t point;
            point.distance = static_cast<float>(second * 3);
            segment.Insert(glo::Time_t{1'300'000'000 + second}, point);
        }
        distanceOnly.AppendSegment(std::move(segment));
    }
    fdb::FitnessTrack_t cadenceOnly;
    {
        fdb::TrackSegment_t segment;
        for (int second = 0; second <= 600; second += 5) {
            fdb::TrackPoint_t point;
            // The cadence is the one value set here, and the indoor session has none to match it.
            point.cadence = ftx::Cadence_t{90};
            segment.Insert(glo::Time_t{1'300'000'000 + second}, point);
        }
        cadenceOnly.AppendSegment(std::move(segment));
    }
    // Both pairs must end alike: the message in place of a graph, no choice of series and nothing
    // to zoom.
    for (const auto* second : {&distanceOnly, &cadenceOnly}) {
        Run(testing::MakeIndoorSession(), *second, [&](ComparisonGraphDialog_t& dialog) {
            EXPECT_EQ(dialog.GetGraph(), nullptr);
            EXPECT_TRUE(afx::testing::Find<QLabel>(dialog, "noGraph").isVisible());
            EXPECT_EQ(afx::testing::TextOf(dialog, "noGraph"), L"No Graph Available");
            EXPECT_FALSE(afx::testing::Find<QComboBox>(dialog, "compareSeries").isEnabled());
            dialog.GetCommands().Update();
            EXPECT_FALSE(dialog.GetCommands().Get(commands::graph::ZoomToFit).isEnabled());
        });
    }
}

TEST_F(Comparison, TheSelectorMovesToTheLineOfTheChosenLegendRow)
{
    Run(testing::MakeRun(5000), testing::MakeRun(10000), [&](ComparisonGraphDialog_t& dialog) {
        auto& legend = afx::testing::Find<QTreeWidget>(dialog, "legend");
        // After a row is chosen this pointer is only compared and never followed, as the dialog
        // may have replaced the graph by then.
        const MultiLineGraphWindow_t* before = dialog.GetGraph();
        ASSERT_NE(before->GetSelector(), nullptr);
        // The selector starts in the middle of its line: 2.5 for the run of 5 km, and 5 for the
        // run of 10 km once its row is chosen. The tolerance of 0.05 is 50 m.
        EXPECT_NEAR(before->GetSelector()->GetSelection()->x, 2.5, 0.05);
        legend.setCurrentItem(legend.topLevelItem(1));
        // The new graph has to be painted first; until then its selector has no point to read.
        QApplication::processEvents();
        ASSERT_NE(dialog.GetGraph(), before);
        EXPECT_NEAR(dialog.GetGraph()->GetSelector()->GetSelection()->x, 5, 0.05);
    });
}

} // namespace
} // namespace ko
