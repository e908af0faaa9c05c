/*
 * Tests how a recorded track becomes graph data: the series over distance or time, the splits, the
 * zone bands and totals, the units, the scales and the styles. Most tests build a small track from
 * hand-written samples, turn it into graph data through the fixture, and compare the numbers with
 * ones that can be worked out on paper. The fixture is also the functor that tells the data which
 * axis is showing, so flipping its flag changes the answers without a new computation. Distance
 * units live in a process-wide singleton that several tests change, so code that depends on them
 * has to set them first. The last test runs a whole FIT file through the same path and checks that
 * the displayed totals add up.
 */
#include "fdb/graph/GraphData.h"

#include "fdb/activity/Lap.h"
#include "fdb/history/History.h"
#include "fdb/profile/Defaults.h"
#include "fdb/testing/SampleCourses.h"
#include "fdb/track/FitnessTrack.h"
#include "fit/MessageParser.h"
#include "glo/win/DebugServer.h"
#include "mat/Units.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fdb {
namespace {

using ::testing::DoubleEq;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One recorded point, with its time in seconds after a fixed base. Distance is the running total
// in metres and speed is in metres per second. A field left as {} means that the point has no such
// reading, which differs from a reading of zero.
struct Sample_t {
    int second;
    glo::Optional_t<float> distance{};
    glo::Optional_t<std::uint8_t> heartRate{};
    glo::Optional_t<float> speed{};
};

// Each inner list becomes a segment of its own, so the time between the last sample of one list
// and the first of the next is a pause.
FitnessTrack_t MakeTrack(const std::vector<std::vector<Sample_t>>& segments)
{
    FitnessTrack_t track;
    for (const auto& samples : segments) {
        TrackSegment_t segment;
        for (const Sample_t& sample : samples) {
            TrackPoint_t point;
            point.distance = sample.distance;
            point.heartRate = sample.heartRate;
            point.speed = sample.speed;
            segment.Insert(glo::Time_t{1'000'000 + sample.second}, point);
        }
        track.AppendSegment(segment);
    }
    return track;
}

// Walks the series from Begin to End and dereferences it without a check, so the name looked up
// has to be a known one. A known graph without readings gives an empty vector, while an unknown
// name gives a null series.
std::vector<double> ValuesOf(const plt::SeriesIntf_t* series)
{
    std::vector<double> values;
    for (auto value = series->Begin(); value != series->End(); ++value)
        values.push_back(value->GetValue());
    return values;
}

// The tolerance is absolute, 0.01 in whatever unit the value has, which absorbs float speeds and
// unit conversions.
auto About(double value)
{
    return DoubleNear(value, 0.01);
}

class GraphData : public ::testing::Test, public ShowingDistanceFunctorBase_t {
protected:
    GraphData()
    {
        // The units are shared by all tests in the process and some tests leave them on Statute,
        // so they are set again for each test.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        // With a maximum of 200 a percentage is half the bpm, so 160 bpm is 80 %. The six bounds
        // below enclose five zones.
        Running().maximumHeartRate = std::uint8_t{200};
        Running().heartRateZones = HeartRateZones_t{std::vector<std::uint8_t>{100, 120, 140, 160, 180, 200}};
        // Eleven bounds from 0 to 10 m/s make ten zones, each 1 m/s wide. A name belongs to the
        // zone that ends at its bound: "Walk" on the bound of 1 m/s labels the zone from 0 to 1.
        std::vector<SpeedBoundary_t> speeds{{0}, {1, L"Walk"}};
        for (int speed = 2; speed <= 10; ++speed)
            speeds.push_back({static_cast<float>(speed)});
        Running().speedZones = SpeedZones_t{speeds};
    }

    bool operator()() const override { return overDistance; }

    // Returns a reference into the fixture's profile, so a test can change the settings, but has
    // to call Compute afterwards to see them in the data.
    UserProfileActivity_t& Running() { return profile.GetActivities().Get(ftx::Sport_t::Running); }
    void Compute(const FitnessTrack_t& track, glo::Optional_t<ftx::Sport_t> sport = ftx::Sport_t::Running)
    {
        // Passes the fixture itself as the axis functor. The assignment gives up the earlier
        // result, so series pointers taken from that one have to be fetched again.
        data = track.MakeGraphData(profile, sport, L"Run", this);
    }
    std::vector<double> X(const std::wstring& name) const { return ValuesOf(data->GetXSeries(name)); }
    std::vector<double> Y(const std::wstring& name) const { return ValuesOf(data->GetYSeries(name)); }

    // Consulted when a series is asked for, not when the data is computed, so tests switch between
    // the axes after Compute.
    bool overDistance = true;
    UserProfileData_t profile = MakeDefaultUserProfile();
    glo::SmartPtr_t<GraphData_t> data;
};

// An axis needs an interval, and therefore two points. With none or one, the known graphs exist
// but are empty.
TEST_F(GraphData, HasNothingForASinglePointOrAnUnknownName)
{
    for (const FitnessTrack_t& track : {FitnessTrack_t{}, MakeTrack({{{0, 5, 120}}})}) {
        Compute(track);
        EXPECT_FALSE(data->HasDistanceAxis() || data->HasTimeAxis());
        EXPECT_THAT(Y(L"Heart Rate (bpm)"), IsEmpty());
        EXPECT_EQ(data->GetMaximumDistance(), 0);
        EXPECT_THAT(data->GetZoneTotals().heartRateTime, IsEmpty());
    }
    // Compares the raw pointers, since the X and Y helpers would dereference the null series.
    EXPECT_FALSE(data->GetXSeries(L"None") || data->GetYSeries(L"None") || data->MakeYScale(L"None", true));
}

TEST_F(GraphData, PlotsATrackWithoutDistanceOverTimeOnlyAndLeavesZonesNeverEnteredBlank)
{
    Compute(MakeTrack({{{0, {}, 100}, {60, {}, 160}}}));
    // The heart rates exist, but without distance there is nowhere to put them while the distance
    // axis is showing. They appear once the flag is flipped.
    EXPECT_FALSE(data->HasHeartRate() || data->HasDistanceAxis());
    overDistance = false;
    EXPECT_FALSE(data->HasPace());
    EXPECT_THAT(X(L"Heart Rate (bpm)"), ElementsAre(0, 60));
    EXPECT_THAT(Y(L"Heart Rate (%)"), ElementsAre(50, 80));
    // The line climbs 60 bpm in 60 s, which is 20 s for each zone of 20 bpm. It ends exactly at
    // 160, touching the fourth zone for no time, so that total is blank rather than "0:00".
    EXPECT_THAT(data->GetZoneTotals().heartRateTime, ElementsAre(L"0:20", L"0:20", L"0:20", L"", L""));
}

TEST_F(GraphData, SplitsByTheKilometreAndLeavesPausesOut)
{
    Compute(MakeTrack({{{0, 700}, {300, 1700}, {450, 2200}}, {{1050, 2200}, {1250, 2700}, {1370, 3200}}}));
    EXPECT_THAT(X(L"Split Pace"), ElementsAre(0, About(1), 1, About(2), 2, About(2.5)));
    // Distances count from the first point, so 700 m becomes 0. The second kilometre takes 150 s
    // before the pause and 200 s after it, 350 s in all, without the 600 s in between. The last
    // half kilometre takes 120 s, which is a pace of 240 s per km.
    EXPECT_THAT(Y(L"Split Pace"), ElementsAre(About(300), About(300), About(350), About(350), About(240), About(240)));
    EXPECT_EQ(data->GetMaximumDistance(), 2.5);

    overDistance = false;
    // The second segment continues at 450, where the first one stopped: 450 + 200 = 650, and 650 +
    // 120 = 770.
    EXPECT_THAT(X(L"Pace"), ElementsAre(0, 300, 450, 650, 770));
    EXPECT_EQ(data->GetSegmentMap(), (SegmentMap_t{{0, 0.0}, {770, {}}}));
}

TEST_F(GraphData, MapsTheStretchesThatCoverDistance)
{
    Compute(MakeTrack({{{0, 0}, {10, 50}, {15, {}, 120}}, {{100, {}, 120}, {105, 50}, {125, 150}}}));
    // Keys are seconds without pauses; a number opens a stretch that covers distance and an empty
    // value closes it. The first segment has distance up to 10 s and ends at 15. The second goes
    // on from there, so its first distance, 5 s in, falls at 20 and its last at 40. The number at
    // 20 is not the distance reached, which is 50 m.
    EXPECT_EQ(data->GetSegmentMap(), (SegmentMap_t{{0, 0.0}, {10, {}}, {20, 10.0}, {40, {}}}));
}

TEST_F(GraphData, PrefersRecordedSpeedsCapsThePaceAndSkipsSpikes)
{
    Compute(MakeTrack({{{0, 0}, {10, 50, {}, 4}, {20, 100, {}, 0}, {120, 101}, {121, 601}}}));
    EXPECT_THAT(X(L"Speed"), ElementsAre(0, 50, 100, 101));
    // The recorded 4 m/s is 14.4 km/h, although 50 m in 10 s would give 18. The recorded 0 is kept
    // as it is. Without a recorded speed, 1 m in 100 s gives 0.036 km/h. The last step, 500 m in
    // one second, is left out as a spike.
    EXPECT_THAT(Y(L"Speed"), ElementsAre(About(14.4), About(14.4), 0, About(0.036)));
    // A recorded speed of 0 has no pace, so the third value comes from the distance instead: 50 m
    // in 10 s is 200 s per km. The fourth would be 100,000 s per km and is held at 59:59 per mile,
    // converted to kilometres.
    EXPECT_THAT(Y(L"Pace"), ElementsAre(About(250), About(250), About(200), About(3599 / 1.609344)));
}

TEST_F(GraphData, PutsTheReadingsOfAnIntervalAtItsEnd)
{
    Compute(MakeTrack({{{0, 0, 100}, {5, {}, 110}, {10, 50, 120}, {20, 90, 130}}}));
    // The point at 5 s has no distance, so the first interval runs from 0 to 10 s and all three of
    // its readings land at 50 m. The reading of 120 closes that interval and opens the next one,
    // so it appears again at 90 m.
    EXPECT_THAT(X(L"Heart Rate (bpm)"), ElementsAre(50, 50, 50, 90, 90));
    EXPECT_THAT(Y(L"Heart Rate (bpm)"), ElementsAre(100, 110, 120, 120, 130));
}

TEST_F(GraphData, PlacesEachReadingWhereItWasTakenWhenOthersComeAndGo)
{
    TrackSegment_t segment;
    for (int second = 0; second < 5; ++second) {
        TrackPoint_t point;
        point.distance = 10.0F * static_cast<float>(second);
        point.heartRate = static_cast<std::uint8_t>(100 + second);
        // Cadence stops after the second point, power starts at the third and altitude is missing
        // at the third only. Each series therefore needs its own x values; sharing one list would
        // shift the readings.
        if (second < 2)
            point.cadence = ftx::Cadence_t{80};
        if (second >= 2)
            point.power = std::uint16_t{200};
        if (second != 2)
            point.altitude = 5.0;
        segment.Insert(glo::Time_t{1'000'000 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(segment);
    Compute(track);

    EXPECT_THAT(X(L"Heart Rate (bpm)"), ElementsAre(10, 10, 20, 20, 30, 30, 40, 40));
    EXPECT_THAT(X(L"Heart Rate (%)"), ElementsAre(10, 10, 20, 20, 30, 30, 40, 40));
    // An interval contributes its first and last reading, both placed at its end. Cadence exists
    // at 0 s and 1 s, so the first interval gives 10 twice and the second, which has only its
    // starting reading, gives 20 once.
    EXPECT_THAT(X(L"Cadence"), ElementsAre(10, 10, 20));
    EXPECT_THAT(X(L"Power"), ElementsAre(20, 30, 30, 40, 40));
    EXPECT_THAT(X(L"Elevation"), ElementsAre(10, 10, 20, 30, 40, 40));
    EXPECT_THAT(Y(L"Heart Rate (%)"), ElementsAre(50, 50.5, 50.5, 51, 51, 51.5, 51.5, 52));
    data->SetDistanceKind(plt::UnitKind_t::Major);
    EXPECT_THAT(X(L"Heart Rate (bpm)").back(), DoubleEq(0.04));
    EXPECT_THAT(X(L"Cadence").back(), DoubleEq(0.02));
    EXPECT_THAT(X(L"Pace").back(), DoubleEq(0.04));

    overDistance = false;
    // Over time a reading stands at its own second and appears once, so there are no doubled
    // values here.
    EXPECT_THAT(X(L"Heart Rate (bpm)"), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(X(L"Cadence"), ElementsAre(0, 1));
    EXPECT_THAT(X(L"Power"), ElementsAre(2, 3, 4));
    EXPECT_THAT(X(L"Elevation"), ElementsAre(0, 1, 3, 4));
    EXPECT_THAT(Y(L"Power"), ElementsAre(200, 200, 200));
    data->SetTimeKind(TimeKind_t::HoursMinutesSeconds);
    EXPECT_THAT(X(L"Elevation"), ElementsAre(0, 1, 3, 4));
    EXPECT_THAT(X(L"Pace"), ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(GraphData, GivesASteadyClimbOneGrade)
{
    Compute(testing::MakeSampleCourseTrack());
    ASSERT_TRUE(data->HasGrade());
    overDistance = false;
    ASSERT_TRUE(data->HasGrade());
    EXPECT_THAT(Y(L"Grade"), Each(About(4)));
    // The arguments are the two altitudes and then the distance between them. No distance gives a
    // grade of 0 instead of a division by zero, and a drop of 10 m over 1 m, which is -1000 %, is
    // held at -100.
    EXPECT_EQ(GradePercent(0, 10, 0), 0);
    EXPECT_EQ(GradePercent(10, 0, 1), -100);
}

TEST_F(GraphData, ChoosesUnitsByLengthAndRebuildsItsAxesInPlace)
{
    // These values lie just above the switch to the larger units, and those of the next track
    // below it. A time of exactly 3600 s still counts as minutes and seconds.
    Compute(MakeTrack({{{0, 0}, {3601, 1001}}}));
    EXPECT_EQ(data->GetDistanceKind(), plt::UnitKind_t::Major);
    EXPECT_EQ(data->GetTimeUnitsLabel(), L"hr:min:sec");

    Compute(MakeTrack({{{0, 0}, {3600, 800}}}));
    // The pointer is kept across the change of units on purpose: the series has to be rebuilt
    // within the same object, as whoever draws it may still hold it.
    const plt::SeriesIntf_t* distances = data->GetXSeries(L"Pace");
    EXPECT_EQ(distances->GetMaximum(), 800);
    data->SetDistanceKind(plt::UnitKind_t::Major);
    EXPECT_THAT(distances->GetMaximum(), DoubleEq(0.8));

    overDistance = false;
    const plt::SeriesIntf_t* times = data->GetXSeries(L"Pace");
    EXPECT_EQ(times->GetUnitsLabel(), L"min:sec");
    data->SetTimeKind(TimeKind_t::HoursMinutesSeconds);
    EXPECT_EQ(times->GetUnitsLabel(), L"hr:min:sec");
    // Only the label depends on the time kind; the values stay in seconds.
    EXPECT_THAT(X(L"Pace"), ElementsAre(0, 3600));
    EXPECT_EQ(data->GetMaximumTime(), 3600);
}

TEST_F(GraphData, ACopyChangesItsUnitsAloneAndOutlivesItsOriginal)
{
    Compute(MakeTrack({{{0, 0}, {3600, 800}}}));
    // A copy needs axes of its own. If it shared them with the original, the change of units below
    // would show in both.
    glo::SmartPtr_t<GraphData_t> copy = glo::MakeSmart<GraphData_t>(*data);
    copy->SetDistanceKind(plt::UnitKind_t::Major);
    copy->SetTimeKind(TimeKind_t::HoursMinutesSeconds);
    EXPECT_EQ(data->GetXSeries(L"Pace")->GetMaximum(), 800);
    EXPECT_THAT(copy->GetXSeries(L"Pace")->GetMaximum(), DoubleEq(0.8));
    overDistance = false;
    EXPECT_EQ(data->GetXSeries(L"Pace")->GetUnitsLabel(), L"min:sec");
    EXPECT_EQ(copy->GetXSeries(L"Pace")->GetUnitsLabel(), L"hr:min:sec");

    // An assignment is as deep, and leaves the count of holders as it was.
    glo::SmartPtr_t<GraphData_t> again = data;
    *data = *copy;
    // The two holders are data and again. Had the assignment copied the count along with the
    // contents, the object would be released too early or not at all.
    EXPECT_EQ(data->GetRefCount(), 2);
    copy->SetTimeKind(TimeKind_t::MinutesSeconds);
    EXPECT_EQ(data->GetXSeries(L"Pace")->GetUnitsLabel(), L"hr:min:sec");

    // Both holders have to let go before the original is destroyed. Only then does reading the
    // copy show that it refers to nothing inside the original.
    again.Reset();
    data.Reset();
    EXPECT_THAT(ValuesOf(copy->GetXSeries(L"Pace")), ElementsAre(0, 3600));
}

TEST_F(GraphData, ShowsAndSumsSpeedZonesInTheSameUnit)
{
    Compute(MakeTrack({{{0, 0}, {100, 250}}}));
    const auto bands = data->GetZones(L"Speed");
    ASSERT_EQ(bands.size(), 10U);
    EXPECT_EQ(bands[0].label, L"Speed Zone 1 - Walk");
    EXPECT_EQ(bands[2].label, L"Speed Zone 3");
    EXPECT_THAT(bands[2].high, About(10.8));
    // 250 m in 100 s is 2.5 m/s, which lies in the third zone, from 2 to 3 m/s. The bound of 3 m/s
    // is shown as 10.8 km/h, the unit of the speed series.
    EXPECT_EQ(data->GetZoneTotals().speedTime.at(2), L"1:40");
    EXPECT_EQ(data->GetZoneTotals().speedDistance.at(2), L"250 m");

    const plt::ZoneBand_t slowest = data->GetZones(L"Pace").at(0);
    // For pace the low end of a band is the slow end and so the larger number. The zone starts at
    // 0 m/s, whose pace is unbounded, so the cap for slow paces is used. Its other end, 1 m/s, is
    // 1000 s per km.
    EXPECT_THAT(slowest.low, About(3599 / 1.609344));
    EXPECT_THAT(slowest.high, About(1000));
}

TEST_F(GraphData, HasZonesOnlyWhereTheSportHasThemAll)
{
    const FitnessTrack_t track = MakeTrack({{{0, 0, 100}, {60, 100, 160}}});
    // An empty sport selects no activity in the profile, so there are neither zones nor a maximum
    // heart rate to take a percentage of.
    Compute(track, {});
    EXPECT_THAT(data->GetZones(L"Heart Rate (bpm)"), IsEmpty());
    EXPECT_FALSE(data->HasHeartRatePercent());

    Compute(track, ftx::Sport_t::Biking);
    EXPECT_EQ(data->GetZones(L"Power").at(6).label, L"Power Zone 7");

    Running().maximumHeartRate.Reset();
    Running().speedZones = SpeedZones_t{std::vector<SpeedBoundary_t>{{1}, {2}}};
    Compute(track);
    // Without a maximum in the profile the percentages are worked out from 185 bpm, so the lowest
    // bound of 100 bpm becomes about 54 %.
    EXPECT_THAT(data->GetZones(L"Heart Rate (%)").at(0).low, About(100 / 1.85));
    // Two bounds are too few for the speed zones, and the graph then shows none at all rather than
    // a partial set.
    EXPECT_THAT(data->GetZones(L"Speed"), IsEmpty());
    EXPECT_THAT(data->GetZones(L"Power"), IsEmpty());
}

TEST_F(GraphData, MakesTheScaleThatSuitsEachGraph)
{
    Compute(MakeTrack({{{0, 0, 100}, {60, 100, 160}}}));
    // Kept in a variable because the slave scales below are made from a reference to it. The other
    // scales are temporaries that live until the end of their statement, long enough for the cast.
    const auto pace = data->MakeYScale(L"Pace", true);
    EXPECT_TRUE(dynamic_cast<plt::TimeSpanYScale_t*>(pace.get()));
    // Split Pace holds paces too, but gets a linear scale, both as master and as slave.
    EXPECT_FALSE(dynamic_cast<plt::TimeSpanYScale_t*>(data->MakeYScale(L"Split Pace", true).get()));
    EXPECT_TRUE(dynamic_cast<plt::LinearYScaleSlave_t*>(data->MakeSlaveYScale(L"Speed", *pace, true).get()));
    EXPECT_TRUE(dynamic_cast<plt::TimeSpanYScaleSlave_t*>(data->MakeSlaveYScale(L"Pace", *pace, true).get()));
    EXPECT_TRUE(dynamic_cast<plt::LinearYScaleSlave_t*>(data->MakeSlaveYScale(L"Split Pace", *pace, true).get()));
    overDistance = false;
    EXPECT_TRUE(dynamic_cast<plt::TimeSpanXScale_t*>(data->MakeXScale({data->GetXSeries(L"Pace")}).get()));

    EXPECT_EQ(GraphData_t::GetScaleStyle(L"Heart Rate (%)", true).title, L"Heart Rate");
    EXPECT_EQ(GraphData_t::GetScaleStyle(L"Heart Rate (%)", true).textColour.argb, 0xFF800000);
    EXPECT_EQ(GraphData_t::GetScaleStyle(L"Heart Rate (%)", false).textColour, gdi::Black);
}

// Needs no fixture, as the styles come from static functions and depend only on the name and the
// colour flag. The last row is a name without a style, which gives an empty title and opaque
// black.
TEST(GraphStyles, EachGraphHasItsTitleAndColourAndEveryStyleTheSameShape)
{
    const struct {
        const wchar_t* graph;
        const wchar_t* title;
        std::uint32_t colour;
    } cases[] = {
        {L"Pace", L"Pace", 0xFF0000FF},
        {L"Split Pace", L"Pace", 0xFF0000FF},
        {L"Speed", L"Speed", 0xFF000080},
        {L"Elevation", L"Elevation", 0xFF008000},
        {L"Heart Rate (bpm)", L"Heart Rate", 0xFFFF0000},
        {L"Heart Rate (%)", L"Heart Rate", 0xFF800000},
        {L"Cadence", L"Cadence", 0xFFFF8000},
        {L"Power", L"Power", 0xFF8000FF},
        {L"Grade", L"Grade", 0xFFA8A800},
        {L"Temperature", L"", 0xFF000000},
    };
    // Checks what all styles have in common. The graph or axis is streamed into each message,
    // since a failure inside the lambda would otherwise not tell which one it was.
    const auto expectShape = [](const plt::ScaleSettings_t& style, const std::wstring& what) {
        EXPECT_EQ(style.tickLength, 5.0F) << what;
        EXPECT_EQ(style.lineWidth, 2.0F) << what;
        EXPECT_EQ(style.axisColour, style.textColour) << what;
        EXPECT_EQ(style.font, (gdi::FontSpec_t{L"Verdana", 10.5F})) << what;
        EXPECT_TRUE(style.showLabels && style.showTitle && style.autoFontSize) << what;
        EXPECT_FALSE(style.labelsTakeNoRoom || style.endLabelsInside) << what;
        EXPECT_EQ(style.bottomMargin, 0.1) << what;
        EXPECT_EQ(style.topMargin, 0.1) << what;
    };
    for (const auto& each : cases) {
        const plt::ScaleSettings_t coloured = GraphData_t::GetScaleStyle(each.graph, true);
        EXPECT_EQ(coloured.title, each.title) << each.graph;
        EXPECT_EQ(coloured.textColour.argb, each.colour) << each.graph;
        EXPECT_EQ(coloured.densityAdjust, 0) << each.graph;
        expectShape(coloured, each.graph);
        const plt::ScaleSettings_t black = GraphData_t::GetScaleStyle(each.graph, false);
        EXPECT_EQ(black.title, each.title) << each.graph;
        EXPECT_EQ(black.textColour, gdi::Black) << each.graph;
        EXPECT_EQ(black.axisColour, gdi::Black) << each.graph;
    }

    const plt::ScaleSettings_t distance = GraphData_t::GetDistanceAxisStyle();
    const plt::ScaleSettings_t time = GraphData_t::GetTimeAxisStyle();
    EXPECT_EQ(distance.title, L"Distance");
    EXPECT_EQ(distance.densityAdjust, 0);
    EXPECT_EQ(time.title, L"Time");
    EXPECT_EQ(time.densityAdjust, -2);
    for (const auto* axis : {&distance, &time}) {
        EXPECT_EQ(axis->textColour, gdi::Black) << axis->title;
        expectShape(*axis, axis->title);
    }
}

TEST_F(GraphData, IsStaleOnceTheProfileOrTheUnitsChange)
{
    Compute({});
    EXPECT_FALSE(data->IsStale(profile, ftx::Sport_t::Running, L"Run"));
    // The constructor has changed the Running settings in the fixture's profile, so a fresh
    // default profile counts as a changed one.
    EXPECT_TRUE(data->IsStale(MakeDefaultUserProfile(), ftx::Sport_t::Running, L"Run"));
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    EXPECT_TRUE(data->IsStale(profile, ftx::Sport_t::Running, L"Run"));
}

// The track remembers what its last graphs were made with, and reports them stale if none were
// made yet or if the profile, sport, name or units differ.
TEST_F(GraphData, LetsTheTrackTellWhetherItsLastGraphsStillHold)
{
    FitnessTrack_t track = MakeTrack({{{0, 0, 120}, {60, 300, 150}}});
    EXPECT_TRUE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Run"));
    data = track.MakeGraphData(profile, ftx::Sport_t::Running, L"Run", this);
    EXPECT_FALSE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Run"));
    EXPECT_TRUE(track.IsGraphDataStale(profile, ftx::Sport_t::Biking, L"Run"));
    EXPECT_TRUE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Ride"));
    EXPECT_TRUE(track.IsGraphDataStale(MakeDefaultUserProfile(), ftx::Sport_t::Running, L"Run"));

    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    EXPECT_TRUE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Run"));
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    // Going back to the earlier units makes the graphs valid again, so staleness is a comparison
    // with the present settings and not a flag that stays set.
    EXPECT_FALSE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Run"));

    // Even a point without readings changes the track, and that alone makes its graphs stale.
    track.SetPoint(glo::Time_t{1'000'100}, {});
    EXPECT_TRUE(track.IsGraphDataStale(profile, ftx::Sport_t::Running, L"Run"));
}

TEST_F(GraphData, AnswersThePanesUnderTheirNames)
{
    Compute(MakeTrack({{{0, 0, 120}, {60, 300, 150}}}));
    EXPECT_TRUE(data->IsShowingDistance());
    overDistance = false;
    EXPECT_FALSE(data->IsShowingDistance());
    EXPECT_EQ(data->GetSeriesStyle(L"Cadence", true), GraphData_t::GetScaleStyle(L"Cadence", true));
    EXPECT_EQ(data->GetZoneBands(L"Heart Rate (bpm)").size(), 5U);
    EXPECT_EQ(data->GetZoneBands(L"Heart Rate (bpm)").at(4).label, L"Heart Rate (bpm) Zone 5");
}

// A line from (x1, y1) to (x2, y2) is measured by the part of its x range in which y lies within
// the band. The low bound belongs to the band and the high bound to the one above, so that
// neighbouring bands never count a level line twice.
TEST(LengthInZone, CountsALineOnABoundInTheBandAboveItAndFallingLinesLikeRisingOnes)
{
    const plt::ZoneBand_t band{120, 140, L""};
    EXPECT_EQ(LengthInZone(band, 0, 120, 10, 120, false), 10);
    EXPECT_EQ(LengthInZone(band, 0, 140, 10, 140, false), 0);
    EXPECT_EQ(LengthInZone(band, 0, 140, 10, 140, true), 10) << "the top band holds its high bound";
    // Falls from 160 to 100 over a length of 60, one unit for each bpm, so it spends 20 between
    // 140 and 120.
    EXPECT_EQ(LengthInZone(band, 0, 160, 60, 100, false), 20);
    EXPECT_EQ(LengthInZone(band, 0, 141, 10, 150), 0);
    // A vertical line has no length, even inside the band. Readings placed at the same distance
    // form such lines.
    EXPECT_EQ(LengthInZone(band, 5, 130, 5, 131), 0);
}

TEST_F(GraphData, CountsTenMinutesOnTheBoundOfTwoZonesInOneOfThem)
{
    Compute(MakeTrack({{{0, 0, 140}, {300, 1000, 140}, {600, 2000, 140}}}));
    // 140 bpm is the high bound of the second zone and the low bound of the third; only the third
    // gets the ten minutes.
    EXPECT_THAT(data->GetZoneTotals().heartRateTime, ElementsAre(L"", L"", L"10:00", L"", L""));
    Compute(MakeTrack({{{0, 0, 200}, {600, 2000, 200}}}));
    // No zone lies above 200 bpm, so the top zone includes its high bound and the time is not
    // lost.
    EXPECT_THAT(data->GetZoneTotals().heartRateTime, ElementsAre(L"", L"", L"", L"", L"10:00"));
}

TEST_F(GraphData, SharesOutLinesThatCrossSeveralZonesOnTheWayUpAndDown)
{
    // A bpm a second: up over every zone, down within the top two, then over three, and up again over the bound of two.
    Compute(MakeTrack({{{0, {}, 110}, {80, {}, 190}, {100, {}, 170}, {140, {}, 130}, {160, {}, 150}}}));
    // The third zone, 140 to 160, gets 20 s on the way up, 20 s on the long way down and 10 s on
    // the last climb: 50 s. The five totals add up to the 160 s of the track.
    EXPECT_THAT(data->GetZoneTotals().heartRateTime, ElementsAre(L"0:10", L"0:40", L"0:50", L"0:40", L"0:20"));
}

/// The seconds of "1:02:03" or "2:03", and the metres of "8.26 km" or "830 m".
double ParseTotal(const std::wstring& text)
{
    std::wistringstream in{text};
    double value = 0;
    in >> value;
    if (text.ends_with(L" km"))
        return value * 1000;
    if (text.ends_with(L" m"))
        return value;
    wchar_t colon = 0;
    // Each further part moves the sum up by a factor of 60: "1:02:03" goes 1, 62, 3723. The loop
    // ends when there is no colon left to read.
    for (double part = 0; in >> colon >> part;)
        value = value * 60 + part;
    return value;
}

double SumOf(const std::vector<std::wstring>& totals)
{
    double sum = 0;
    for (const std::wstring& total : totals)
        sum += total.empty() ? 0 : ParseTotal(total);
    return sum;
}

TEST_F(GraphData, CountsTheFirstIntervalOverDistanceInTheZoneOfItsFirstReading)
{
    // The readings of an interval are placed at its end, the first one's at 1 km; its way is still counted.
    Compute(MakeTrack({{{0, 0, 110}, {600, 1000, 110}, {1200, 2000, 150}}}));
    const ZoneTotals_t& totals = data->GetZoneTotals();
    // The second interval climbs 40 bpm in 600 s, or 15 s for each bpm. It stays below 120 for 150
    // s, which with the first ten minutes makes 12:30.
    EXPECT_THAT(totals.heartRateTime, ElementsAre(L"12:30", L"5:00", L"2:30", L"", L""));
    // Over distance the second interval's readings both stand at 2 km, so the line runs level at
    // 110 and then rises vertically, which adds no length to the higher zones.
    EXPECT_THAT(totals.heartRateDistance, ElementsAre(L"2.00 km", L"", L"", L"", L""));
    // A heart rate that comes only at the second point begins where it was taken.
    Compute(MakeTrack({{{0, 0}, {600, 1000, 110}, {1200, 2000, 150}}}));
    EXPECT_THAT(data->GetZoneTotals().heartRateDistance, ElementsAre(L"1000 m", L"", L"", L"", L""));
}

TEST(ZoneTotals, OfTheSampleTempoRunAddUpToItsTimeAndDistanceAsShown)
{
    // This test has no fixture to set the units, and an earlier test may have left them on
    // Statute.
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    std::ifstream file{support::SourceFolder() / "examples" / "tempo-run.fit", std::ios::binary};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{file}, {}};
    const History_t history{fit::MessageParser_t{bytes}, 0, L"Unit", win::DebugServer_t::Instance()};
    const glo::Time_t start = *history.RunsBySport().at(ftx::Sport_t::Running).begin()->GetStartTime();
    double seconds = 0;
    double metres = 0;
    for (const Lap_t& lap : history.GetRunLaps(start)) {
        seconds += lap.GetTotalTime().GetSeconds();
        metres += lap.GetDistance();
    }
    // Confirms the activity's own time and distance first, 45:35 and 8.26 km, so that a different
    // sample file is not mistaken for an error in the totals.
    ASSERT_EQ(std::lround(seconds), 45 * 60 + 35);
    ASSERT_EQ(std::lround(metres / 10), 826);

    // Keeps the distance axis showing. It is declared before the graph data that receives its
    // address, so it is destroyed after it.
    struct Axis_t : ShowingDistanceFunctorBase_t {
        bool operator()() const override { return true; }
    } axis;
    const auto data =
        history.GetRunTrack(start)->MakeGraphData(MakeDefaultUserProfile(), ftx::Sport_t::Running, L"Run", &axis);
    // Each row as shown, in whole seconds and hundredths of a kilometre, adds up to the activity's.
    const ZoneTotals_t& totals = data->GetZoneTotals();
    EXPECT_EQ(SumOf(totals.heartRateTime), 45 * 60 + 35);
    EXPECT_EQ(SumOf(totals.speedTime), 45 * 60 + 35);
    // The tolerance covers only the floating-point error of parsing and adding; a single hundredth
    // of a kilometre lost in rounding would be 10 m and fail.
    EXPECT_NEAR(SumOf(totals.heartRateDistance), 8260, 0.01);
    EXPECT_NEAR(SumOf(totals.speedDistance), 8260, 0.01);
}

} // namespace
} // namespace fdb
