#include "fdb/graph/GraphData.h"

#include "fdb/graph/Strings.h"
#include "fdb/track/ElevationSmoother.h"
#include "fdb/track/FitnessTrack.h"
#include "glo/Assert.h"
#include "glo/SmartPtr.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "mat/Units.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <utility>

namespace fdb {
namespace {

using SeriesPtr_t = std::shared_ptr<const plt::Series_t>;

/// The largest of the values, which are not empty, compared as std::ranges::max compares them: a value that is no
/// number never wins, and one at the start is the answer. Four maxima are kept side by side, so that each comparison
/// waits for the one four values back rather than for the last, as a long track's places are many.
double Largest(std::span<const double> values)
{
    constexpr std::size_t Lanes = 4;
    std::array<double, Lanes> largest;
    largest.fill(values.front());
    const auto keepLarger = [](double& kept, double value) { kept = kept < value ? value : kept; };
    std::size_t i = 0;
    for (; i + Lanes <= values.size(); i += Lanes) {
        for (std::size_t lane = 0; lane < Lanes; ++lane)
            keepLarger(largest[lane], values[i + lane]);
    }
    for (; i < values.size(); ++i)
        keepLarger(largest[0], values[i]);
    for (std::size_t lane = 1; lane < Lanes; ++lane)
        keepLarger(largest[0], largest[lane]);
    return largest[0];
}

/// How far the curves reach that are long enough to be plotted. Those on the axis of the readings end together, so
/// that axis is measured once, at its end, as are the other curves whose places rise: a long ride's places are many.
double FindEnd(const PerGraph_t<Curve_t>& curves, const plt::Coordinates_t& readingAxis)
{
    double end = 0;
    bool measuredReadingAxis = false;
    for (const Curve_t& curve : curves) {
        // One that is placed as another ends where that one does.
        if (!curve.IsLine() || curve.placedAs || (curve.onReadingAxis && std::exchange(measuredReadingAxis, true)))
            continue;
        const plt::Coordinates_t& x = curve.onReadingAxis ? readingAxis : curve.x;
        end = std::max(end, curve.onReadingAxis || curve.rising ? x.GetValues().back() : Largest(x.GetValues()));
    }
    return end;
}

SeriesPtr_t MakePaceSeries(plt::Coordinates_t paces)
{
    // The curves of a track have no colours, so the values alone are converted.
    const mat::UnitConverterIntf_t& converter = *mat::Units_t::Get().GetPaceConverter();
    converter.BaseToMajorInPlace(paces.GetValuesToChange());
    return std::make_shared<plt::TimeSpanSeries_t>(std::move(paces), converter.GetMajorUnitLabel(), true);
}

SeriesPtr_t MakeLabelledSeries(plt::Coordinates_t values, const win::String_t& label)
{
    return std::make_shared<plt::BasicSeries_t>(std::move(values), win::ResourceString_t{label}.GetText());
}

SeriesPtr_t MakeValueSeries(GraphKind_t kind, plt::Coordinates_t values)
{
    if (values.empty())
        return std::make_shared<plt::BasicSeries_t>();

    const mat::Units_t& units = mat::Units_t::Get();
    switch (kind) {
    case GraphKind_t::Pace:
    case GraphKind_t::SplitPace:
        return MakePaceSeries(std::move(values));
    case GraphKind_t::Speed:
        return std::make_shared<plt::ConverterSeries_t>(std::move(values), *units.GetSpeedConverter(),
                                                        plt::UnitKind_t::Major);
    case GraphKind_t::Elevation:
        return std::make_shared<plt::ConverterSeries_t>(std::move(values), *units.GetElevationConverter());
    case GraphKind_t::HeartRate:
        return MakeLabelledSeries(std::move(values), strings::BpmLabel);
    case GraphKind_t::Cadence:
        return MakeLabelledSeries(std::move(values), strings::RpmLabel);
    case GraphKind_t::Power:
        return MakeLabelledSeries(std::move(values), strings::WattsLabel);
    case GraphKind_t::HeartRatePercent:
        return MakeLabelledSeries(std::move(values), strings::PercentLabel);
    case GraphKind_t::Grade:
        return std::make_shared<plt::BasicSeries_t>(std::move(values), L"%");
    }
    glo::FailAssertion();
}

/// Whether each curve makes a line. One placed as another does where that one does, as it may keep nothing of its
/// own.
PerGraph_t<bool> FindLines(const PerGraph_t<Curve_t>& curves)
{
    PerGraph_t<bool> lines;
    for (const GraphKind_t kind : AllGraphKinds) {
        const Curve_t& curve = curves[kind];
        lines[kind] = curve.placedAs ? curves[*curve.placedAs].IsLine() : curve.IsLine();
    }
    return lines;
}

/// Empty for a single point, which makes no line.
Curve_t TakeLine(Curve_t& curve, bool isLine)
{
    return isLine ? std::move(curve) : Curve_t{};
}

bool HasSameValuesOnBothAxes(GraphKind_t kind)
{
    return kind == GraphKind_t::Pace || kind == GraphKind_t::SplitPace || kind == GraphKind_t::Speed;
}

double FindAxisMaximum(const auto& graphs, auto axisOf)
{
    double maximum = 0;
    for (const auto& graph : graphs) {
        if (const plt::SeriesIntf_t& axis = axisOf(graph); !axis.IsEmpty())
            maximum = std::max(maximum, axis.GetMaximum());
    }
    return maximum;
}

} // namespace

struct FitnessTrack_t::GraphInputs_t {
    UserProfileData_t profile;
    glo::Optional_t<ftx::Sport_t> sport;
    std::wstring name;
    mat::UnitChoices_t units;
};

glo::SmartPtr_t<GraphData_t> FitnessTrack_t::MakeGraphData(const UserProfileData_t& profile,
                                                           glo::Optional_t<ftx::Sport_t> sport,
                                                           const std::wstring& name,
                                                           const ShowingDistanceFunctorBase_t* showingDistance) const
{
    auto data = glo::MakeSmart<GraphData_t>(*this, profile, sport, name, GetDistanceSmoother(), GetTimeSmoother(),
                                            showingDistance);
    // The graphs made last are the ones that the track holds for IsGraphDataStale: nothing else hands a track graphs
    // made from it, so without this it would call every graph stale and a pane would never keep one.
    cache_.graphInputs =
        std::make_shared<const GraphInputs_t>(GraphInputs_t{profile, sport, name, mat::Units_t::Get().GetUnits()});
    return data;
}

bool FitnessTrack_t::IsGraphDataStale(const UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport,
                                      const std::wstring& name) const
{
    // Every unit chosen is compared, not only the measurement system: a distance or elevation unit can be chosen apart
    // from its system, and graphs kept across that choice would label their axes in the units left behind.
    const GraphInputs_t* last = cache_.graphInputs.get();
    return !last || last->sport != sport || last->name != name || last->units != mat::Units_t::Get().GetUnits() ||
           last->profile != profile;
}

GraphData_t::GraphData_t(const FitnessTrack_t& track, UserProfileData_t profile, glo::Optional_t<ftx::Sport_t> sport,
                         std::wstring name, const ElevationSmoother_t& distanceSmoother,
                         const ElevationSmoother_t& timeSmoother, const ShowingDistanceFunctorBase_t* showingDistance,
                         glo::Optional_t<double> splitMeters)
    : name_(std::move(name)),
      sport_(sport),
      profile_(std::move(profile)),
      showingDistance_(showingDistance),
      units_(mat::Units_t::Get().GetUnits())
{
    const double majorUnit = mat::Units_t::Get().GetDistanceConverter()->MajorToBase(1);
    ComputeGraphSeries(track, distanceSmoother, timeSmoother, splitMeters.GetOr(majorUnit));
}

void GraphData_t::ComputeGraphSeries(const FitnessTrack_t& track, const ElevationSmoother_t& distanceSmoother,
                                     const ElevationSmoother_t& timeSmoother, double splitMeters)
{
    win::ScopedTrace_t trace{"fdb::GraphData_t: Start Compute Graph Series\n",
                             "fdb::GraphData_t: Done ComputeGraphSeries: Elapsed Time: "};
    const UserProfileActivity_t* settings = FindSportSettings();
    trace.Step("Enter SegmentProcessing Loop: Elapsed Time: ");

    // The grade is traced first, though the log tells of it after the loop: the elevation profiles that it reads
    // have often just been built, and a long ride's curves would push them out of the cache.
    Curve_t gradeByDistance = TraceGrade(distanceSmoother);
    Curve_t gradeByTime = TraceGrade(timeSmoother);
    TrackCurves_t curves = TraceTrack(track, settings ? settings->maximumHeartRate : std::nullopt);
    trace.Step("Done SegmentProcessing Loop: Elapsed Time: ");

    curves.byDistance[GraphKind_t::Grade] = std::move(gradeByDistance);
    curves.byTime[GraphKind_t::Grade] = std::move(gradeByTime);
    trace.Step("Done Computing Grade: Elapsed Time: ");

    AddSplitPace(curves, splitMeters);
    BuildSeries(std::move(curves));
    trace.Step("Done Creating Series: Elapsed Time: ");

    ComputeZoneTotals();
}

void GraphData_t::BuildSeries(TrackCurves_t curves)
{
    if (mat::Units_t::Get().GetDistanceConverter()->IsAboveThreshold(
            FindEnd(curves.byDistance, curves.readingDistances)))
        distanceKind_ = plt::UnitKind_t::Major;
    if (FindEnd(curves.byTime, curves.readingTimes) > glo::SecondsPerHour)
        timeKind_ = TimeKind_t::HoursMinutesSeconds;

    PerGraph_t<plt::Coordinates_t> seconds;
    glo::Optional_t<GraphKind_t> onReadingDistances;
    glo::Optional_t<GraphKind_t> onReadingTimes;
    const PerGraph_t<bool> linesByDistance = FindLines(curves.byDistance);
    const PerGraph_t<bool> linesByTime = FindLines(curves.byTime);
    for (const GraphKind_t kind : AllGraphKinds) {
        Curve_t byDistance = TakeLine(curves.byDistance[kind], linesByDistance[kind]);
        Curve_t byTime = TakeLine(curves.byTime[kind], linesByTime[kind]);
        Graph_t& graph = graphs_[kind];
        const auto earlier = std::span{AllGraphKinds.begin(), std::ranges::find(AllGraphKinds, kind)};

        if (byDistance.placedAs) {
            graph.distanceAxis = graphs_[*byDistance.placedAs].distanceAxis;
        } else if (byDistance.onReadingAxis && onReadingDistances) {
            graph.distanceAxis = graphs_[*onReadingDistances].distanceAxis;
        } else {
            if (byDistance.onReadingAxis) {
                byDistance.x = std::move(curves.readingDistances);
                onReadingDistances = kind;
            }
            const auto same = std::ranges::find_if(earlier, [&](GraphKind_t other) {
                return !byDistance.x.empty() && graphs_[other].distanceAxis->meters == byDistance.x;
            });
            if (same != earlier.end())
                graph.distanceAxis = graphs_[*same].distanceAxis;
            else
                graph.distanceAxis->meters = std::move(byDistance.x);
        }

        if (byTime.placedAs) {
            graph.timeAxis = graphs_[*byTime.placedAs].timeAxis;
        } else if (byTime.onReadingAxis && onReadingTimes) {
            graph.timeAxis = graphs_[*onReadingTimes].timeAxis;
        } else {
            if (byTime.onReadingAxis) {
                byTime.x = std::move(curves.readingTimes);
                onReadingTimes = kind;
            }
            const auto same = std::ranges::find_if(
                earlier, [&](GraphKind_t other) { return !byTime.x.empty() && seconds[other] == byTime.x; });
            if (same != earlier.end())
                graph.timeAxis = graphs_[*same].timeAxis;
            else
                seconds[kind] = std::move(byTime.x);
        }
        graph.firstTakenAt = byDistance.firstTakenAt;
        graph.valuesByDistance = MakeValueSeries(kind, std::move(byDistance.y));
        graph.valuesByTime =
            HasSameValuesOnBothAxes(kind) ? graph.valuesByDistance : MakeValueSeries(kind, std::move(byTime.y));
    }
    segmentMap_ = std::move(curves.segmentMap);
    BuildDistanceAxes();
    BuildTimeAxes(std::move(seconds));
}

GraphData_t::GraphData_t(const GraphData_t& other)
    : glo::RefCounter_t(other),
      name_(other.name_),
      sport_(other.sport_),
      profile_(other.profile_),
      showingDistance_(other.showingDistance_),
      units_(other.units_),
      distanceKind_(other.distanceKind_),
      timeKind_(other.timeKind_),
      segmentMap_(other.segmentMap_),
      graphs_(other.graphs_),
      zoneTotals_(other.zoneTotals_)
{
    CopyAxes();
}

GraphData_t& GraphData_t::operator=(const GraphData_t& other)
{
    if (this == &other)
        return *this;
    name_ = other.name_;
    sport_ = other.sport_;
    profile_ = other.profile_;
    showingDistance_ = other.showingDistance_;
    units_ = other.units_;
    distanceKind_ = other.distanceKind_;
    timeKind_ = other.timeKind_;
    segmentMap_ = other.segmentMap_;
    graphs_ = other.graphs_;
    zoneTotals_ = other.zoneTotals_;
    CopyAxes();
    return *this;
}

void GraphData_t::CopyAxes()
{
    // The axes are the only series that change in place (SetDistanceKind, SetTimeKind); the values are never changed
    // once built, and stay shared.
    std::map<const void*, std::shared_ptr<DistanceAxis_t>> distanceCopies;
    std::map<const void*, std::shared_ptr<plt::TimeSpanSeries_t>> timeCopies;
    for (const GraphKind_t kind : AllGraphKinds) {
        Graph_t& graph = graphs_[kind];
        auto& distance = distanceCopies[graph.distanceAxis.get()];
        if (!distance)
            distance = std::make_shared<DistanceAxis_t>(*graph.distanceAxis);
        graph.distanceAxis = distance;
        auto& time = timeCopies[graph.timeAxis.get()];
        if (!time)
            time = std::make_shared<plt::TimeSpanSeries_t>(*graph.timeAxis);
        graph.timeAxis = time;
    }
}

// An axis of a single point is rebuilt in the new unit as well, not kept in the old one: every axis then shows the
// unit that was chosen, and none disagrees with the others or with the kind that this object reports. Only an empty
// one is left as it is, for it has no largest value to choose its precision from.
void GraphData_t::BuildDistanceAxes()
{
    const mat::UnitConverterIntf_t& converter = *mat::Units_t::Get().GetDistanceConverter();
    for (const GraphKind_t kind : AllGraphKinds) {
        DistanceAxis_t& axis = *graphs_[kind].distanceAxis;
        if (!axis.meters.empty() && OwnsAxes(kind, true))
            axis.series = {axis.meters, converter, distanceKind_};
    }
}

bool GraphData_t::OwnsAxes(GraphKind_t kind, bool distance) const
{
    const auto shares = [&](GraphKind_t other) {
        return distance ? graphs_[other].distanceAxis == graphs_[kind].distanceAxis
                        : graphs_[other].timeAxis == graphs_[kind].timeAxis;
    };
    return std::ranges::none_of(std::span{AllGraphKinds.begin(), std::ranges::find(AllGraphKinds, kind)}, shares);
}

// Every time axis takes the new format and its label, an empty one or one of a single point too, so that none of them
// keeps the old one.
void GraphData_t::BuildTimeAxes(PerGraph_t<plt::Coordinates_t> seconds)
{
    const std::wstring label = GetTimeUnitsLabel();
    for (const GraphKind_t kind : AllGraphKinds) {
        if (OwnsAxes(kind, false))
            *graphs_[kind].timeAxis = {std::move(seconds[kind]), label, timeKind_ == TimeKind_t::MinutesSeconds};
    }
}

const UserProfileActivity_t* GraphData_t::FindSportSettings() const
{
    return sport_ ? &profile_.GetActivities().Get(*sport_) : nullptr;
}

bool GraphData_t::IsStale(const UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport,
                          const std::wstring& name) const
{
    return sport != sport_ || name != name_ || mat::Units_t::Get().GetUnits() != units_ || profile != profile_;
}

bool GraphData_t::IsDistanceAxis() const
{
    glo::Assert(showingDistance_ != nullptr);
    return (*showingDistance_)();
}

const plt::SeriesIntf_t& GraphData_t::GetXSeries(GraphKind_t kind) const
{
    if (IsDistanceAxis())
        return graphs_[kind].distanceAxis->series;
    return *graphs_[kind].timeAxis;
}

const plt::SeriesIntf_t* GraphData_t::GetXSeries(const std::wstring& graphName) const
{
    const auto kind = FindGraphKind(graphName);
    return kind ? &GetXSeries(*kind) : nullptr;
}

const plt::SeriesIntf_t* GraphData_t::GetYSeries(const std::wstring& graphName) const
{
    const auto kind = FindGraphKind(graphName);
    if (!kind)
        return nullptr;
    const Graph_t& graph = graphs_[*kind];
    return (IsDistanceAxis() ? graph.valuesByDistance : graph.valuesByTime).get();
}

bool GraphData_t::HasDistanceAxis() const
{
    return std::ranges::any_of(graphs_, [](const Graph_t& graph) { return !graph.distanceAxis->meters.empty(); });
}

bool GraphData_t::HasTimeAxis() const
{
    return std::ranges::any_of(graphs_, [](const Graph_t& graph) { return !graph.timeAxis->IsEmpty(); });
}

double GraphData_t::GetMaximumDistance() const
{
    return FindAxisMaximum(graphs_, [](const Graph_t& graph) -> auto& { return graph.distanceAxis->series; });
}

double GraphData_t::GetMaximumTime() const
{
    return FindAxisMaximum(graphs_, [](const Graph_t& graph) -> auto& { return *graph.timeAxis; });
}

void GraphData_t::SetDistanceKind(plt::UnitKind_t kind)
{
    if (std::exchange(distanceKind_, kind) != kind)
        BuildDistanceAxes();
}

void GraphData_t::SetTimeKind(TimeKind_t kind)
{
    if (std::exchange(timeKind_, kind) == kind)
        return;
    PerGraph_t<plt::Coordinates_t> seconds;
    for (const GraphKind_t graph : AllGraphKinds) {
        if (OwnsAxes(graph, false))
            seconds[graph].assign(graphs_[graph].timeAxis->Begin(), graphs_[graph].timeAxis->End());
    }
    BuildTimeAxes(std::move(seconds));
}

std::wstring GraphData_t::GetTimeUnitsLabel() const
{
    const bool showsHours = timeKind_ == TimeKind_t::HoursMinutesSeconds;
    return win::ResourceString_t{showsHours ? strings::HoursMinutesSecondsLabel : strings::MinutesSecondsLabel}
        .GetText();
}

} // namespace fdb
