#pragma once

#include "afx/drawing/Icon.h"
#include "fdb/graph/GraphData.h"
#include "fdb/graph/GraphKind.h"
#include "gdi_intf/Color.h"
#include "glo/AutoPtr.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "plt/graph/Graph.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;

// The series that the graphs offer, by the names that the combo boxes show, the settings store and the graph data
// is asked for. Those are the texts of the user's language.
namespace ko {

class MultiLineGraphWindow_t;

/// A series that the graph data does not know.
class InvalidSeriesType_t : public glo::Exception_t {
public:
    using glo::Exception_t::Exception_t;
};

/// The order in which the graph pane offers its series.
inline constexpr std::array PaneSeries{
    fdb::GraphKind_t::Pace,    fdb::GraphKind_t::Speed, fdb::GraphKind_t::Elevation,        fdb::GraphKind_t::HeartRate,
    fdb::GraphKind_t::Cadence, fdb::GraphKind_t::Power, fdb::GraphKind_t::HeartRatePercent, fdb::GraphKind_t::Grade,
};
/// The comparison offers no power and no grade.
inline constexpr std::array ComparisonSeries{
    fdb::GraphKind_t::Pace,      fdb::GraphKind_t::Speed,   fdb::GraphKind_t::Elevation,
    fdb::GraphKind_t::HeartRate, fdb::GraphKind_t::Cadence, fdb::GraphKind_t::HeartRatePercent,
};

/// Whether the graph data has the series on the axis that it shows now.
bool IsSeriesAvailable(const fdb::GraphData_t& data, fdb::GraphKind_t kind);

/// The sport whose zones the graphs of an item use: none when the item has none, or when the profile holds no values
/// for it, so that such a profile shows graphs without zones rather than failing.
glo::Optional_t<ftx::Sport_t> GetZoneSport(const fdb::UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport);

/// The position of a series' picture among SeriesImages; 0 is that of "None".
int GetSeriesImage(fdb::GraphKind_t kind);
/// The pictures of "None" and of the eight series, 17 by 15 at scale 1.
const afx::ImageList_t& SeriesImages();

/// The look of a line of the activity graphs in its colour.
plt::LinePlotSettings_t MakeLineStyle(gdi::Color colour);
/// The look of the activity graphs, shared by the pane and the comparison: frame, margins and grid.
void SetGraphLook(plt::GraphSettings_t& settings, plt::BackgroundSettings_t& background, const std::wstring& title);
/// Whether the graphs are drawn on the dark sheet of a dark palette, where the series take lighter colours.
bool IsDarkSheet();

/// The names of the two axes, "Distance" and "Time", and of the empty choice, "None".
std::wstring DistanceAxisName();
std::wstring TimeAxisName();
std::wstring NoSeriesName();

/// The graph data of several tracks, compared in one graph: which series and axes all of them have, in which units
/// they are shown, and the colours of their lines. The first track decides the axis.
class GraphDataList_t {
public:
    using Entries_t = std::vector<glo::SmartPtr_t<fdb::GraphData_t>>;

    /// An empty entry fails an assertion. With two or more, all are shown in the same units: where their distance
    /// kinds differ, all show the major unit, and where their time kinds differ, all show hours.
    explicit GraphDataList_t(Entries_t entries);
    virtual ~GraphDataList_t() = default;

    std::size_t GetCount() const { return entries_.size(); }
    /// Fails an assertion beyond the last entry.
    const fdb::GraphData_t& At(std::size_t index) const;

    /// Asks every entry again after the axis has changed; does nothing while it has not.
    void UpdateAvailability();
    /// Whether every entry has the series on the axis of the last UpdateAvailability. Power and grade never count.
    bool Has(fdb::GraphKind_t kind) const;
    bool HasDistanceAxis() const { return flags_[DistanceAxisFlag]; }
    bool HasTimeAxis() const { return flags_[TimeAxisFlag]; }

    /// The line colour of an entry; only two are known, and an index of 2 or more fails an assertion.
    static gdi::Color GetSeriesColour(std::size_t index);
    /// The pictures of those two colours, for the legend.
    static const afx::ImageList_t& LegendImages();

    /// From 0 to the longest of the entries on the axis that the first shows.
    std::unique_ptr<plt::ScaleIntf_t> MakeXScale(fdb::GraphData_t::SeriesList_t series,
                                                 gdi::Color ink = gdi::Black) const;

    /// The series of every entry as one line each; none with fewer than two entries. Throws InvalidSeriesType_t
    /// for a name that an entry does not know. Without `showSelector`, MouseListeners hear that nothing is chosen:
    /// the flag carries the comparison's Show Selector switch, which would otherwise have to take the selector off a
    /// window already built.
    glo::AutoPtr_t<MultiLineGraphWindow_t> CreateGraphWindow(const std::wstring& seriesName, bool smooth, bool zones,
                                                             bool showSelector, std::size_t selectorLine,
                                                             const std::wstring& title) const;

    /// One row for each entry, its label with the picture of its colour, and the columns sized to fit.
    void FillLegend(QTreeWidget& list) const;

private:
    enum Flag_t { DistanceAxisFlag = 6, TimeAxisFlag = 7, FlagCount = 8 };

    static int FlagOf(fdb::GraphKind_t kind);
    static bool Test(const fdb::GraphData_t& data, int flag);
    void UnifyDistanceKind();
    void UnifyTimeKind();

    Entries_t entries_;
    glo::Optional_t<bool> lastAxis_;
    std::array<bool, FlagCount> flags_{};
};

} // namespace ko
