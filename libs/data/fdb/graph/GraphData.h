#pragma once

#include "fdb/graph/GraphKind.h"
#include "fdb/graph/TrackCurves.h"
#include "fdb/profile/UserProfileData.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "mat/UnitTypes.h"
#include "plt_scale/ScaleSettings.h"
#include "plt_series/ConverterSeries.h"
#include "plt_series/ZoneBand.h"

#include <memory>
#include <string>
#include <vector>

namespace plt {
class ScaleDataIntf_t;
class ScaleIntf_t;
} // namespace plt

namespace fdb {

class ElevationSmoother_t;
class FitnessTrack_t;

/// Tells whether a view's graphs run over distance (true) or over elapsed time.
class ShowingDistanceFunctorBase_t {
public:
    virtual ~ShowingDistanceFunctorBase_t() = default;

    virtual bool operator()() const = 0;
};

/// How a time axis prints its values.
enum class TimeKind_t { HoursMinutesSeconds, MinutesSeconds };

/// How long and how far an activity stayed in each zone, as texts, the first zone first.
struct ZoneTotals_t {
    std::vector<std::wstring> heartRateTime;
    std::vector<std::wstring> heartRateDistance;
    std::vector<std::wstring> speedTime;
    std::vector<std::wstring> speedDistance;
    std::vector<std::wstring> zoneRanges; ///< The heart rates and speeds of each zone, with their names.
};

/// Everything that the graphs plot for one track, computed at construction in the units chosen at that moment.
///
/// Graphs are asked for by their names (see GetGraphName). Elapsed time leaves out the pauses between segments.
/// The series belong to this object, so it must outlive the scales and plots that are made from them.
class GraphData_t : public virtual glo::RefCounter_t {
public:
    using SeriesList_t = std::vector<const plt::SeriesIntf_t*>;

    /// Without a sport there are no zones and no heart rate in percent; one that the profile lacks raises
    /// glo::OutOfRange_t. The functor must outlive the object. A split is by default one major unit of distance.
    GraphData_t(const FitnessTrack_t& track, UserProfileData_t profile, glo::Optional_t<ftx::Sport_t> sport,
                std::wstring name, const ElevationSmoother_t& distanceSmoother, const ElevationSmoother_t& timeSmoother,
                const ShowingDistanceFunctorBase_t* showingDistance, glo::Optional_t<double> splitMeters = {});
    /// A copy has axes of its own, so that changing its units leaves those of the original as they are. The count of
    /// holders is not copied.
    GraphData_t(const GraphData_t& other);
    GraphData_t& operator=(const GraphData_t& other);
    GraphData_t(GraphData_t&&) = delete;
    GraphData_t& operator=(GraphData_t&&) = delete;
    ~GraphData_t() override = default;

    const std::wstring& GetName() const { return name_; }
    glo::Optional_t<ftx::Sport_t> GetSport() const { return sport_; }
    /// Whether the same track would give other graphs with these values, or in the units chosen now.
    bool IsStale(const UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport, const std::wstring& name) const;
    const SegmentMap_t& GetSegmentMap() const { return segmentMap_; }

    /// Asks the functor, which there must be. It decides the axis for everything below that does not name one.
    bool IsDistanceAxis() const;
    /// The name under which the graph panes ask the same question.
    bool IsShowingDistance() const { return IsDistanceAxis(); }

    /// Two series of the same size, or null for a name that is no graph's.
    const plt::SeriesIntf_t* GetXSeries(const std::wstring& graphName) const;
    const plt::SeriesIntf_t* GetYSeries(const std::wstring& graphName) const;

    /// Whether there is something to plot.
    bool Has(GraphKind_t kind) const { return !GetXSeries(kind).IsEmpty(); }
    bool HasPace() const { return Has(GraphKind_t::Pace); }
    bool HasSpeed() const { return Has(GraphKind_t::Speed); }
    bool HasElevation() const { return Has(GraphKind_t::Elevation); }
    bool HasHeartRate() const { return Has(GraphKind_t::HeartRate); }
    bool HasHeartRatePercent() const { return Has(GraphKind_t::HeartRatePercent); }
    bool HasCadence() const { return Has(GraphKind_t::Cadence); }
    bool HasGrade() const { return Has(GraphKind_t::Grade); }
    bool HasPower() const { return Has(GraphKind_t::Power); }
    bool HasDistanceAxis() const;
    bool HasTimeAxis() const;

    /// Where the longest graph ends, in the unit shown; 0 without any.
    double GetMaximumDistance() const;
    double GetMaximumTime() const;

    /// Both kinds start as suits the length of the track. Changing one rebuilds the axis series in place.
    plt::UnitKind_t GetDistanceKind() const { return distanceKind_; }
    void SetDistanceKind(plt::UnitKind_t kind);
    TimeKind_t GetTimeKind() const { return timeKind_; }
    void SetTimeKind(TimeKind_t kind);
    std::wstring GetTimeUnitsLabel() const;

    /// In the unit shown. Empty unless the graph has zones and the profile holds all of them for the sport.
    std::vector<plt::ZoneBand_t> GetZones(const std::wstring& graphName) const;
    std::vector<plt::ZoneBand_t> GetZoneBands(const std::wstring& graphName) const { return GetZones(graphName); }
    const ZoneTotals_t& GetZoneTotals() const { return zoneTotals_; }

    /// Black unless `coloured`; untitled for a name that is no graph's. On a `darkSheet` the graph's colour is
    /// drawn lighter (`ForDarkSheet`), so that its line and its axis read there as they do on white.
    static plt::ScaleSettings_t GetScaleStyle(const std::wstring& graphName, bool coloured, bool darkSheet = false);
    /// The same style, as the lines of a graph take it.
    static plt::ScaleSettings_t GetSeriesStyle(const std::wstring& graphName, bool coloured, bool darkSheet = false)
    {
        return GetScaleStyle(graphName, coloured, darkSheet);
    }
    /// A colour chosen for a white sheet, mixed with white so that it reads on a dark one.
    static gdi::Color ForDarkSheet(gdi::Color colour);
    static plt::ScaleSettings_t GetDistanceAxisStyle();
    static plt::ScaleSettings_t GetTimeAxisStyle();

    /// From 0 to the end of the longest graph, its line and texts in `ink`.
    std::unique_ptr<plt::ScaleIntf_t> MakeXScale(SeriesList_t series, gdi::Color ink = gdi::Black) const;
    /// These three give null for a name that is no graph's.
    std::unique_ptr<plt::ScaleIntf_t> MakeYScale(const std::wstring& graphName, bool coloured,
                                                 bool darkSheet = false) const;
    /// With as many ticks as `master`, which must outlive it.
    std::unique_ptr<plt::ScaleIntf_t> MakeSlaveYScale(const std::wstring& graphName, const plt::ScaleDataIntf_t& master,
                                                      bool coloured, bool darkSheet = false) const;
    /// One scale for the same graph of several tracks.
    static std::unique_ptr<plt::ScaleIntf_t> MakeSharedYScale(const std::wstring& graphName, const SeriesList_t& series,
                                                              bool coloured, bool darkSheet = false);

private:
    /// The distance axis converts its metres, so it keeps them for another unit.
    struct DistanceAxis_t {
        plt::Coordinates_t meters;
        plt::ConverterSeries_t series;
    };

    /// Graphs whose points lie at the same places share an axis, since most readings come with every point.
    struct Graph_t {
        std::shared_ptr<DistanceAxis_t> distanceAxis = std::make_shared<DistanceAxis_t>();
        /// It shows its seconds as they are.
        std::shared_ptr<plt::TimeSpanSeries_t> timeAxis = std::make_shared<plt::TimeSpanSeries_t>();
        std::shared_ptr<const plt::Series_t> valuesByDistance;
        std::shared_ptr<const plt::Series_t> valuesByTime;
        /// In metres, where the first value over distance was taken (Curve_t::firstTakenAt).
        glo::Optional_t<double> firstTakenAt;
    };

    const UserProfileActivity_t* FindSportSettings() const;
    const plt::SeriesIntf_t& GetXSeries(GraphKind_t kind) const;
    std::vector<plt::ZoneBand_t> GetZones(GraphKind_t kind) const;

    void ComputeGraphSeries(const FitnessTrack_t& track, const ElevationSmoother_t& distanceSmoother,
                            const ElevationSmoother_t& timeSmoother, double splitMeters);
    void BuildSeries(TrackCurves_t curves);
    /// Whether no graph before this one has the same axis.
    bool OwnsAxes(GraphKind_t kind, bool distance) const;
    /// After a copy: axes of this object's own in place of those it shares with the original, shared among its graphs
    /// as they were there.
    void CopyAxes();
    void BuildDistanceAxes();
    /// From the seconds of each graph.
    void BuildTimeAxes(PerGraph_t<plt::Coordinates_t> seconds);
    void ComputeZoneTotals();

    // Neither the split that the creator gives nor the track's total time and distance are kept: they serve the
    // computation alone, and every answer afterwards, the ends of the axes included, comes from the series.
    std::wstring name_;
    glo::Optional_t<ftx::Sport_t> sport_;
    UserProfileData_t profile_;
    const ShowingDistanceFunctorBase_t* showingDistance_;
    mat::UnitChoices_t units_;
    plt::UnitKind_t distanceKind_ = plt::UnitKind_t::Minor;
    TimeKind_t timeKind_ = TimeKind_t::MinutesSeconds;
    SegmentMap_t segmentMap_;
    PerGraph_t<Graph_t> graphs_;
    ZoneTotals_t zoneTotals_;
};

/// How much of the way from x0 to x1 the straight line between two points spends in the band. The band holds its low
/// bound, and its high one only when `holdsHigh` (the top band of a row), so that the bands of a row, each of which
/// begins where the one below ends, share out every line without counting any part of it twice.
double LengthInZone(const plt::ZoneBand_t& band, double x0, double y0, double x1, double y1, bool holdsHigh = true);

} // namespace fdb
