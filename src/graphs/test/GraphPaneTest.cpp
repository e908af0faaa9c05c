/*
 * Drives the graph pane the way a user does and checks what it shows, stores and publishes. The
 * fixture puts the shared settings and units back to a known state, and a helper hands the pane a
 * track and lets Qt handle its events before a test looks at anything. The tests then read the
 * scale boxes, the commands, the plot window and the graph data, or compare pixels of a grabbed
 * picture. Settings, units and palette belong to the whole process, so what one test leaves in
 * them reaches the next unless it is put back.
 */
#include "graphs/GraphCommands.h"
#include "graphs/GraphDialog.h"

#include "afx/core/Guard.h"

#include "afx/testing/User.h"
#include "fdb/graph/GraphData.h"
#include "fdb/graph/GraphKind.h"
#include "fdb/testing/SampleProfile.h"
#include "graphs/GraphWindow.h"
#include "graphs/test/SampleRides.h"
#include "mat/Units.h"
#include "plt/window/Window.h"
#include "shell/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QToolBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Keeps the order of the box, so a comparison with ElementsAre checks the order of the choices as
// well as their names.
std::vector<std::wstring> Entries(const QComboBox& combo)
{
    std::vector<std::wstring> entries;
    entries.reserve(combo.count());
    for (int index = 0; index < combo.count(); ++index)
        entries.push_back(combo.itemText(index).toStdWString());
    return entries;
}

/// The pane on screen, with the settings of a new user.
class GraphPane : public ::testing::Test {
protected:
    // The members, the pane among them, are constructed before this body runs, so the resets count
    // for what the pane reads from here on.
    GraphPane()
    {
        Registry_t& settings = Registry_t::Instance();
        for (auto* value : {&settings.leftScale, &settings.rightScale, &settings.rideRightScale, &settings.insideScale,
                            &settings.insideRightScale, &settings.bottomScale})
            value->Reset();
        // A loop of its own, as a braced list deduces one element type: the scales hold names,
        // these hold switches.
        for (auto* value : {&settings.smoothData, &settings.showZones, &settings.showSelector})
            value->Reset();
        // One of the tests switches to statute units and leaves them so; setting them here makes
        // the outcome independent of the order of the tests.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        // The receiver keeps the latest totals and counts its calls. The count tells a graph that
        // was made anew from one that was kept.
        pane.SetZoneStatisticsReceiver([this](const fdb::ZoneTotals_t& totals) {
            zones = totals;
            ++computed;
        });
        pane.resize(900, 320);
        pane.show();
    }

    // Shows a track and returns once the pane has settled. The sport goes in twice, as that of the
    // track and as the last argument. The events have to run before a test reads the pane, and
    // what they carried over is rethrown only afterwards, outside Qt's event handling.
    void Show(const fdb::FitnessTrack_t& track, glo::Optional_t<ftx::Sport_t> sport = ftx::Sport_t::Biking,
              const std::wstring& label = L"Morning Ride")
    {
        pane.SetTrack(track, sport, label, profile, sport);
        QApplication::processEvents();
        QApplication::processEvents();
        afx::RethrowCarried();
    }

    QComboBox& Combo(const char* name) { return afx::testing::Find<QComboBox>(pane, name); }
    // Updates the commands before handing one out, so that isEnabled and isChecked tell the
    // present state of the pane and not that of an earlier look.
    QAction& Command(afx::CommandId_t id)
    {
        pane.GetCommands().Update();
        return pane.GetCommands().Get(id);
    }

    // Passed along with every Show, so a test changes the profile first and shows the track
    // afterwards.
    fdb::UserProfileData_t profile = fdb::testing::MakeSampleProfile();
    fdb::ZoneTotals_t zones;
    int computed = 0;
    testing::RecordingListener_t listener;
    // Declared last and therefore destroyed first: the receiver writes to the totals and the
    // counter above, which have to outlive the pane.
    GraphDialog_t pane;
};

TEST_F(GraphPane, ShowsHeartRateAndSpeedOfARideWithTheBikingZones)
{
    using Zones_t = std::vector<std::uint8_t>;
    // The two sports get different limits, so the lowest band tells which were used: 90 would be
    // those of running, 101 those of biking.
    profile.GetActivities().Get(ftx::Sport_t::Running).heartRateZones =
        fdb::HeartRateZones_t{Zones_t{90, 110, 130, 150, 170, 190}};
    profile.GetActivities().Get(ftx::Sport_t::Biking).heartRateZones =
        fdb::HeartRateZones_t{Zones_t{101, 121, 141, 161, 181, 199}};
    const fdb::FitnessTrack_t ride = testing::MakeHillyRide();
    Show(ride);
    ASSERT_NE(pane.GetGraph(), nullptr);
    EXPECT_EQ(Combo("leftScale").currentText(), "Heart Rate (bpm)");
    EXPECT_EQ(Combo("rightScale").currentText(), "Speed");
    EXPECT_EQ(Combo("insideScale").currentText(), "None");
    EXPECT_THAT(Entries(Combo("bottomScale")), ElementsAre(L"Distance", L"Time"));
    // The right scale can be empty and offers None first; the left one starts with a series.
    EXPECT_THAT(Entries(Combo("rightScale")), ElementsAre(L"None", L"Pace", L"Speed", L"Elevation", L"Heart Rate (bpm)",
                                                          L"Cadence", L"Heart Rate (%)", L"Grade"));
    EXPECT_EQ(Entries(Combo("leftScale")).front(), L"Pace");

    const auto bands = pane.GetGraphData()->GetZoneBands(fdb::GetGraphName(fdb::GraphKind_t::HeartRate));
    // Six limits enclose five zones, 101 to 121 up to 181 to 199.
    ASSERT_THAT(bands, SizeIs(5));
    EXPECT_EQ(bands.front().low, 101);
    EXPECT_THAT(zones.heartRateTime, SizeIs(5));
    EXPECT_THAT(zones.speedDistance, SizeIs(10));
    EXPECT_TRUE(Command(commands::graph::ShowZones).isEnabled());
    EXPECT_TRUE(Command(commands::graph::ShowZones).isChecked());
    afx::testing::SavePicture(pane, "graph-pane-ride");
}

TEST_F(GraphPane, OpensWithTheSeriesOfTheSportAndNeverOneSeriesOnBothAxes)
{
    // The same course appears with and without a sport. Only the sport differs, so it alone turns
    // Pace into Speed on the left.
    const struct {
        const char* what;
        fdb::FitnessTrack_t track;
        glo::Optional_t<ftx::Sport_t> sport;
        const char* left;
        const char* right;
    } cases[] = {
        {"run", testing::MakeRun(5000), ftx::Sport_t::Running, "Heart Rate (bpm)", "Pace"},
        {"ride", testing::MakeHillyRide(), ftx::Sport_t::Biking, "Heart Rate (bpm)", "Speed"},
        {"course", testing::MakeCourse(8000), {}, "Pace", "Elevation"},
        {"ride on a course", testing::MakeCourse(8000), ftx::Sport_t::Biking, "Speed", "Elevation"},
    };
    for (const auto& [what, track, sport, left, right] : cases) {
        Show(track, sport, L"Sample");
        EXPECT_EQ(Combo("leftScale").currentText(), left) << what;
        EXPECT_EQ(Combo("rightScale").currentText(), right) << what;
    }

    // What the user chose on a ride stays for rides, and runs keep theirs.
    Show(testing::MakeHillyRide(), ftx::Sport_t::Biking, L"Chosen");
    // The choice has to land in the setting for rides. Had it gone to the one that runs read, the
    // run below would open with Cadence instead of Pace.
    afx::testing::Choose(pane, "rightScale", L"Cadence");
    Show(testing::MakeRun(4000), ftx::Sport_t::Running, L"Run");
    EXPECT_EQ(Combo("rightScale").currentText(), "Pace");
    Show(testing::MakeHillyRide(), ftx::Sport_t::Biking, L"Ride");
    EXPECT_EQ(Combo("rightScale").currentText(), "Cadence");
}

TEST_F(GraphPane, FollowsADarkPalette)
{
    // The palette belongs to the application, so the light one is kept and set again after the
    // pictures are taken.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor{0x20, 0x22, 0x25});
    dark.setColor(QPalette::Window, QColor{0x2a, 0x2c, 0x30});
    dark.setColor(QPalette::Text, QColor{0xe0, 0xe0, 0xe0});
    QApplication::setPalette(dark);
    Show(testing::MakeHillyRide());
    const QImage picture = pane.GetPlotWindow()->viewport()->grab().toImage();
    ASSERT_NE(pane.GetGraph()->GetSelector(), nullptr);
    // The text colour of the dark palette, e0e0e0, with full opacity in front.
    EXPECT_EQ(pane.GetGraph()->GetSelector()->GetStyle().lineColour.argb, 0xFFE0E0E0U) << "the cross-hair";
    QApplication::setPalette(light);
    int bright = 0;
    // A ride shows its speed, navy on white; on the dark sheet in the lighter shade of navy, not in navy itself.
    const QColor navy{0x00, 0x00, 0x80};
    // The expected shade comes from the function that lightens colours for a dark sheet, so the
    // test holds no second copy of that rule.
    const QColor lifted{QRgb{fdb::GraphData_t::ForDarkSheet(gdi::Color{0xFF000080}).argb}};
    // Adds up the differences of the three channels, which lets slightly blended pixels of a line
    // count too. Against navy, a blue of 0x96 is 22 away and counts; one of 0x98 is 24 away and
    // does not.
    const auto near = [](const QColor& one, const QColor& other) {
        return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) +
                   std::abs(one.blue() - other.blue()) <
               24;
    };
    int navyPixels = 0;
    int liftedPixels = 0;
    // Brightness is sampled at every fourth pixel both ways, which is enough for a sheet. The line
    // colours are looked for in every pixel, as a thin line could slip through that grid.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel{picture.pixel(x, y)};
            if (x % 4 == 0 && y % 4 == 0)
                bright += pixel.lightness() > 200 ? 1 : 0;
            navyPixels += near(pixel, navy) ? 1 : 0;
            liftedPixels += near(pixel, lifted) ? 1 : 0;
        }
    }
    // The samples are a sixteenth of the pixels, and less than a tenth of them may be bright. A
    // picture of 800 by 240 has 12000 samples, so 1200 bright ones would already fail.
    EXPECT_LT(bright, picture.width() * picture.height() / 16 / 10) << "no white sheet";
    EXPECT_GT(bright, 0) << "the texts are light";
    EXPECT_EQ(navyPixels, 0);
    EXPECT_GT(liftedPixels, 50);

    // Without a graph, the message stands in the colours of the sheet.
    QApplication::setPalette(dark);
    Show({}, {}, L"My Activities");
    const QImage message = afx::testing::Find<QLabel>(pane, "noGraph").grab().toImage();
    QApplication::setPalette(light);
    // A pixel next to the corner, where the background shows and no letter reaches.
    EXPECT_EQ(QColor{message.pixel(1, 1)}, dark.color(QPalette::Base)) << "no white block";
    int lightText = 0;
    for (int y = 0; y < message.height(); ++y)
        for (int x = 0; x < message.width(); ++x)
            lightText += QColor{message.pixel(x, y)}.lightness() > 160 ? 1 : 0;
    // The text colour has a lightness of 224. The limit of 160 also takes in the softened edges of
    // letters, and the dark background stays far below it.
    EXPECT_GT(lightText, 50) << "the text is light";
}

// Nobody has moved the selector yet, but the listener must already have heard from it.
TEST_F(GraphPane, SelectorPublishesFromTheFirstPaint)
{
    Show(testing::MakeHillyRide());
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_EQ(listener.heard.back().substr(0, 2), "d:");
    // The graph counts in kilometres here and the listener in metres. For a ride of 20 km the
    // total is 20000, and the selector has to stand in the middle, at 10000 give or take 200.
    const double total = pane.GetGraphData()->GetMaximumDistance() * 1000;
    EXPECT_NEAR(listener.lastValue, total / 2, total * 0.01);
}

TEST_F(GraphPane, ATrackOfTimesAndHeartRatesOffersOnlyTimeAndStoresIt)
{
    Show(testing::MakeIndoorSession(), ftx::Sport_t::Other, L"Trainer");
    EXPECT_THAT(Entries(Combo("bottomScale")), ElementsAre(L"Time"));
    // The bottom scale is written back when its stored choice is not on offer, unlike the series
    // checked below.
    EXPECT_EQ(Registry_t::Instance().bottomScale.Get(), L"Time");
    // The stored series are not offered; the first that is stands in, and the settings keep theirs.
    EXPECT_EQ(Combo("leftScale").currentText(), "Heart Rate (bpm)");
    EXPECT_EQ(Combo("rightScale").currentText(), "None");
    // The box shows None, yet the setting still says Pace, so the next run with a pace gets it
    // back.
    EXPECT_EQ(Registry_t::Instance().rightScale.Get(), L"Pace");
    ASSERT_NE(pane.GetGraph(), nullptr);
    // Nowhere on the way: the map has no point to show.
    EXPECT_EQ(listener.Last(), "clear");
}

// Three ways to have no graph: no points, a run of no length, and no points and no name. The last
// gets a message without a quoted name.
TEST_F(GraphPane, AnItemWithoutGraphShowsWhyAndDisablesEverything)
{
    // Without an item, as while the first account waits for its name, there is no name to quote.
    const struct {
        fdb::FitnessTrack_t track;
        const wchar_t* label;
        const wchar_t* message;
    } cases[]{{{}, L"My Activities", L"There is no graph for the \"My Activities\" item."},
              {testing::MakeRun(0), L"Standing Start", L"There is no graph for the \"Standing Start\" item."},
              {{}, L"", L"No Graph Available"}};
    for (const auto& c : cases) {
        // A ride comes first in every round, so the pane has a graph, enabled commands and filled
        // zones to clear away.
        Show(testing::MakeHillyRide());
        Show(c.track, {}, c.label);
        EXPECT_EQ(pane.GetGraph(), nullptr);
        EXPECT_EQ(pane.GetPlotWindow(), nullptr);
        const auto& message = afx::testing::Find<QLabel>(pane, "noGraph");
        EXPECT_TRUE(message.isVisible());
        EXPECT_EQ(message.text().toStdWString(), c.message);
        for (const char* name : {"leftScale", "rightScale", "insideScale", "insideRightScale", "bottomScale"})
            EXPECT_FALSE(Combo(name).isEnabled()) << name;
        using namespace commands::graph;
        for (const afx::CommandId_t id : {ZoomIn, ZoomOut, ZoomToFit, SmoothData, ShowZones, ShowSelector})
            EXPECT_FALSE(Command(id).isEnabled()) << id.GetName();
        // Only the receiver writes these totals, so the pane must have sent empty ones after those
        // of the ride.
        EXPECT_THAT(zones.heartRateTime, IsEmpty());
    }
}

TEST_F(GraphPane, AProfileWithoutTheSportShowsTheGraphWithoutZones)
{
    Show(testing::MakeHillyRide(), ftx::Sport_t::Biking, L"Morning Ride");
    // Track, sport and label stay the same for the second Show. The profile alone has to be reason
    // enough to make the graph anew.
    profile = fdb::UserProfileData_t{};
    Show(testing::MakeHillyRide(), ftx::Sport_t::Biking, L"Morning Ride");
    ASSERT_NE(pane.GetGraph(), nullptr);
    EXPECT_TRUE(pane.GetGraphData()->GetZoneBands(L"Heart Rate (bpm)").empty());
    EXPECT_FALSE(Command(commands::graph::ShowZones).isEnabled());
    // Without the sport's data in the profile, the heart rate in percent is not offered either.
    EXPECT_THAT(Entries(Combo("leftScale")), ::testing::Not(::testing::Contains(L"Heart Rate (%)")));
}

TEST_F(GraphPane, ACourseHasNoZones)
{
    // Switched on explicitly, so an unchecked command below comes from the missing sport and not
    // from the setting.
    Registry_t::Instance().showZones.Set(true);
    Show(testing::MakeRun(8000), {}, L"Lake Loop");
    ASSERT_NE(pane.GetGraph(), nullptr);
    EXPECT_FALSE(Command(commands::graph::ShowZones).isEnabled());
    EXPECT_FALSE(Command(commands::graph::ShowZones).isChecked());
    EXPECT_TRUE(Command(commands::graph::SmoothData).isEnabled());
}

TEST_F(GraphPane, ShowingTheSameItemAgainKeepsTheGraphAndItsZoom)
{
    const fdb::FitnessTrack_t ride = testing::MakeHillyRide();
    Show(ride);
    pane.GetPlotWindow()->ZoomIn();
    // Another track object with equal points: the pane has to compare what the track holds, not
    // where it lies.
    Show(fdb::FitnessTrack_t{ride});
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(pane.GetPlotWindow()->CanZoomOut());

    // Another label, another sport, other units or other points each make a new graph.
    Show(ride, ftx::Sport_t::Biking, L"Evening Ride");
    EXPECT_EQ(computed, 2);
    // The new graph starts with its whole range in view; the zoom belonged to the old one.
    EXPECT_FALSE(pane.GetPlotWindow()->CanZoomOut());
    Show(ride, ftx::Sport_t::Running, L"Evening Ride");
    EXPECT_EQ(computed, 3);
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    // Nothing in the arguments has changed since the last Show, only the units set the line
    // before.
    Show(ride, ftx::Sport_t::Running, L"Evening Ride");
    EXPECT_EQ(computed, 4);
    EXPECT_EQ(Combo("bottomScale").currentText(), "Distance");
    Show(testing::MakeRun(5000), ftx::Sport_t::Running, L"Evening Ride");
    EXPECT_EQ(computed, 5);
}

TEST_F(GraphPane, TheSameSeriesTwiceGetsItsOwnScaleAndAnotherOneLinesUpWithTheLeft)
{
    // Heart rate is what the left scale shows by default, so this puts one series on both sides.
    // Settings are written before Show, which reads them as it builds the graph.
    Registry_t::Instance().rideRightScale.Set(L"Heart Rate (bpm)");
    Registry_t::Instance().insideScale.Set(L"Elevation");
    Show(testing::MakeHillyRide());
    const std::vector<const plt::ScaleIntf_t*> scales = pane.GetGraph()->GetVerticalScales();
    ASSERT_THAT(scales, SizeIs(3));
    // Right, then inside left.
    EXPECT_EQ(scales[1]->Size(), scales[0]->Size());
    EXPECT_EQ(scales[2]->Size(), scales[0]->Size());
    EXPECT_EQ(scales[1]->GetMinimum(), scales[0]->GetMinimum());
    EXPECT_NE(scales[2]->GetMinimum(), scales[0]->GetMinimum());
}

TEST_F(GraphPane, ChoicesAreStoredAndTogglesRebuild)
{
    Show(testing::MakeHillyRide());
    afx::testing::Choose(pane, "insideScale", L"Elevation");
    EXPECT_EQ(Registry_t::Instance().insideScale.Get(), L"Elevation");
    afx::testing::Choose(pane, "bottomScale", L"Time");
    EXPECT_EQ(Registry_t::Instance().bottomScale.Get(), L"Time");
    // Changing the bottom scale must leave the chosen series alone.
    EXPECT_EQ(Combo("insideScale").currentText(), "Elevation");
    EXPECT_EQ(listener.Last().substr(0, 2), "t:");

    // Kept for its address only. The toggle replaces the graph, so this pointer must not be
    // followed afterwards.
    const GraphWindow_t* graph = pane.GetGraph();
    Command(commands::graph::ShowSelector).trigger();
    EXPECT_FALSE(Registry_t::Instance().showSelector.Get());
    EXPECT_NE(pane.GetGraph(), graph);
    EXPECT_EQ(pane.GetGraph()->GetSelector(), nullptr);
    // With the selector gone the listener is told to clear, or the last point would stay marked.
    EXPECT_EQ(listener.Last(), "clear");
    Command(commands::graph::SmoothData).trigger();
    EXPECT_FALSE(Registry_t::Instance().smoothData.Get());
    EXPECT_FALSE(Command(commands::graph::SmoothData).isChecked());
}

TEST_F(GraphPane, ZoomCommandsFollowTheGraph)
{
    Show(testing::MakeHillyRide());
    EXPECT_TRUE(Command(commands::graph::ZoomIn).isEnabled());
    EXPECT_FALSE(Command(commands::graph::ZoomOut).isEnabled());
    Command(commands::graph::ZoomIn).trigger();
    EXPECT_TRUE(Command(commands::graph::ZoomOut).isEnabled());
    // One step back to the whole range, after which there is nothing left to zoom out of.
    Command(commands::graph::ZoomToFit).trigger();
    EXPECT_FALSE(Command(commands::graph::ZoomOut).isEnabled());
}

TEST_F(GraphPane, AShortRowCutsTheSeriesNamesBeforeTheToolButtons)
{
    Show(testing::MakeHillyRide());
    auto& toolBar = afx::testing::Find<QToolBar>(pane, "graphToolBar");
    const std::array<QComboBox*, 4> combos{&Combo("leftScale"), &Combo("insideScale"), &Combo("insideRightScale"),
                                           &Combo("rightScale")};
    // Two widths: the least has the boxes at their minimum, the wanted one has them at full
    // length. With a tool bar of 200 and four boxes of 50 at least and 130 at best, they are 460
    // and 720.
    int least = toolBar.sizeHint().width() + 60;
    int wanted = toolBar.sizeHint().width();
    for (const QComboBox* combo : combos) {
        least += combo->minimumWidth();
        wanted += combo->sizeHint().width();
    }
    // If the boxes could not shrink, the narrow row would prove nothing.
    ASSERT_LT(least, wanted);
    // Counts what can be seen, as a tool bar hides the widgets for which it has no room.
    // Separators are left out, and so are actions without a widget.
    const auto buttonsShown = [&] {
        return std::ranges::count_if(toolBar.actions(), [&](QAction* action) {
            const QWidget* button = toolBar.widgetForAction(action);
            return !action->isSeparator() && button && button->isVisible();
        });
    };

    // Room for every button and the pictures of the series, not for their whole names.
    pane.resize(least, 320);
    // The new size reaches the boxes and the tool bar through the layout, which needs the events
    // to run.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(buttonsShown(), 7); // six commands and the axis combo
    for (const QComboBox* combo : combos)
        EXPECT_GE(combo->width(), combo->minimumWidth());

    // Narrower still, the tool bar keeps what fits behind its arrow.
    pane.resize(toolBar.sizeHint().width() / 2, 320);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LT(buttonsShown(), 7);

    // With room again, the names come back whole.
    pane.resize(wanted + 200, 320);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(buttonsShown(), 7);
    for (const QComboBox* combo : combos)
        EXPECT_GE(combo->width(), combo->sizeHint().width());
}

} // namespace
} // namespace ko
