/*
 * Holds the graph data of the compared tracks and turns one series of each into a line of a common
 * graph, on shared scales. The constructor brings distance and time units into line, since a
 * shared axis can show only one kind. Availability is the intersection over the entries and
 * depends on the axis shown, so callers update it after the axis changes and before they ask Has.
 * An entry's index ties together its colour, its legend row and its line in the graph. The free
 * functions give the look, names and pictures of the series.
 */
#include "graphs/GraphDataList.h"

#include "afx/core/Text.h"
#include "afx/list/ListCtrlBase.h"
#include "fdb/graph/Strings.h"
#include "glo/Assert.h"
#include "graphs/GraphWindow.h"
#include "graphs/Strings.h"
#include "plt_scale/LinearXScale.h"

#include <QApplication>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace ko {
namespace {

using fdb::GraphKind_t;

// One colour for each entry, by index; GetSeriesColour asserts on a third, so this array limits
// how many lines a graph can have.
constexpr std::array<gdi::Color, 2> ComparisonColours{gdi::Color{0xFFF000F0}, gdi::Color{0xFF004BBD}};

// The looks of the activity graphs, shared by the pane and the comparison.
constexpr gdi::Color GridColour{0xFFC0C0C0};
constexpr float Margin = 6;
/// Below this lightness of its base, a palette is dark.
constexpr int DarkLightness = 128;
/// How much lighter than a dark base, in percent, the grid, the solid bands and the hatching are drawn.
constexpr int DarkGridLighter = 250;
constexpr int DarkBandLighter = 160;
constexpr int DarkHatchLighter = 220;

} // namespace

bool IsSeriesAvailable(const fdb::GraphData_t& data, GraphKind_t kind)
{
    return data.Has(kind);
}

// An activity's sport that the profile does not list is dropped and the result is empty, just as
// for an item that came without a sport.
glo::Optional_t<ftx::Sport_t> GetZoneSport(const fdb::UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport)
{
    if (sport && !profile.GetActivities().Find(*sport))
        return {};
    return sport;
}

// The result is a position in SeriesImages and has to follow the order of the files there:
// HeartRate gives 4, and the fifth file is SeriesHeartRate.svg. Both kinds of pace share picture
// 1, and a kind without a case gets 0, the picture for none.
int GetSeriesImage(GraphKind_t kind)
{
    switch (kind) {
    case GraphKind_t::Pace:
    case GraphKind_t::SplitPace:
        return 1;
    case GraphKind_t::Speed:
        return 2;
    case GraphKind_t::Elevation:
        return 3;
    case GraphKind_t::HeartRate:
        return 4;
    case GraphKind_t::HeartRatePercent:
        return 5;
    case GraphKind_t::Cadence:
        return 6;
    case GraphKind_t::Grade:
        return 7;
    case GraphKind_t::Power:
        return 8;
    }
    return 0;
}

const afx::ImageList_t& SeriesImages()
{
    // Built at the first call and then kept, so the reference stays valid for later callers.
    static const afx::ImageList_t images = [] {
        afx::ImageList_t list;
        list.Create({":/graphs/SeriesNone.svg", ":/graphs/SeriesPace.svg", ":/graphs/SeriesSpeed.svg",
                     ":/graphs/SeriesElevation.svg", ":/graphs/SeriesHeartRate.svg",
                     ":/graphs/SeriesHeartRatePercent.svg", ":/graphs/SeriesCadence.svg", ":/graphs/SeriesGrade.svg",
                     ":/graphs/SeriesPower.svg"});
        return list;
    }();
    return images;
}

// A marker size of 0 and a transparent area leave just the line to be seen, in the colour given.
plt::LinePlotSettings_t MakeLineStyle(gdi::Color colour)
{
    return {.markerSize = 0,
            .lineColour = colour,
            .markerOutlineColour = gdi::Black,
            .markerFillColour = gdi::Color{0xFFFF0000},
            .lineWidth = 1,
            .markerOutlineWidth = 1,
            .areaColour = gdi::Transparent};
}

void SetGraphLook(plt::GraphSettings_t& settings, plt::BackgroundSettings_t& background, const std::wstring& title)
{
    settings.title = title;
    settings.backgroundColour = gdi::White;
    settings.borderColour = gdi::Black;
    settings.borderWidth = 1;
    settings.textColour = gdi::Black;
    settings.font = {};
    settings.autoFontSize = true;
    settings.leftInset = settings.topInset = settings.rightInset = settings.bottomInset = Margin;
    // Assigning the whole structure also resets the fields not named here, such as the label, band
    // and hatch colours. The dark values therefore have to be set after it; in a light palette
    // those fields keep their defaults.
    background = {.gridMode = plt::GridMode_t::Both,
                  .backgroundColour = gdi::White,
                  .gridColour = GridColour,
                  .gridLineWidth = 1};
    // In a dark palette the sheet is the palette's, and the bands and the grid are shades of it: the graphs sit among
    // the palette's own panes, where a white sheet would glare and stand apart from everything around it. A light
    // palette keeps the white sheet, black ink and silver grid above.
    if (!IsDarkSheet())
        return;
    const QPalette palette = QApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    // rgba() packs the alpha into the top byte, then red, green and blue, the same layout as the
    // colour constants above.
    const auto toColour = [](const QColor& colour) { return gdi::Color{static_cast<std::uint32_t>(colour.rgba())}; };
    settings.backgroundColour = background.backgroundColour = toColour(palette.color(QPalette::Window));
    settings.textColour = background.labelColour = toColour(palette.color(QPalette::Text));
    settings.borderColour = toColour(palette.color(QPalette::Mid));
    background.backgroundColour = toColour(base);
    background.gridColour = toColour(base.lighter(DarkGridLighter));
    background.bandColour = toColour(base.lighter(DarkBandLighter));
    background.hatchColour = toColour(base.lighter(DarkHatchLighter));
}

bool IsDarkSheet()
{
    // Lightness runs from 0 to 255: a white base has 255 and is light, a base of 30 is dark, and
    // 128 itself still counts as light. The palette is read at each call, so a graph built after a
    // change of theme follows it.
    return QApplication::palette().color(QPalette::Base).lightness() < DarkLightness;
}

// This text is both the entry in the axis combo and the value stored in the settings, where it is
// compared as a whole; the two uses have to get it from here.
std::wstring DistanceAxisName()
{
    return win::ResourceString_t{fdb::strings::DistanceAxis}.GetText();
}

std::wstring TimeAxisName()
{
    return win::ResourceString_t{fdb::strings::TimeAxis}.GetText();
}

std::wstring NoSeriesName()
{
    return win::ResourceString_t{strings::NoSeries}.GetText();
}

GraphDataList_t::GraphDataList_t(Entries_t entries) : entries_(std::move(entries))
{
    for (const auto& entry : entries_)
        glo::Assert(static_cast<bool>(entry));
    // An empty list makes UpdateAvailability return at once, so the flags need a value of their
    // own first.
    flags_.fill(true);
    UpdateAvailability();
    // A single entry has nothing to agree with and keeps its own units.
    if (entries_.size() >= 2) {
        UnifyDistanceKind();
        UnifyTimeKind();
    }
}

const fdb::GraphData_t& GraphDataList_t::At(std::size_t index) const
{
    glo::Assert(index < entries_.size());
    return *entries_[index];
}

// The number is an index into flags_, and Test uses the same number to look the kind up in
// ComparisonSeries, so the cases must follow the order of that array. Kinds that the comparison
// does not offer, such as Grade or Power, give -1, which Has answers with false.
int GraphDataList_t::FlagOf(GraphKind_t kind)
{
    switch (kind) {
    case GraphKind_t::Pace:
        return 0;
    case GraphKind_t::Speed:
        return 1;
    case GraphKind_t::Elevation:
        return 2;
    case GraphKind_t::HeartRate:
        return 3;
    case GraphKind_t::Cadence:
        return 4;
    case GraphKind_t::HeartRatePercent:
        return 5;
    default:
        return -1;
    }
}

bool GraphDataList_t::Test(const fdb::GraphData_t& data, int flag)
{
    switch (flag) {
    case DistanceAxisFlag:
        return data.HasDistanceAxis();
    case TimeAxisFlag:
        return data.HasTimeAxis();
    default:
        return data.Has(ComparisonSeries.at(flag));
    }
}

void GraphDataList_t::UpdateAvailability()
{
    // With no entry there is no first one to take the axis from: the flags stay as they were.
    if (entries_.empty())
        return;
    const bool axis = entries_.front()->IsShowingDistance();
    // The flags are worked out again only when the axis has changed, so repeated calls, as from
    // FillControls and then FillSeriesCombo, cost nothing more.
    if (lastAxis_ == axis)
        return;
    lastAxis_ = axis;
    // A flag survives only if every entry passes its test: heart rate in the first track but not
    // in the second ends as false, and the series is not offered.
    std::array<bool, FlagCount> flags;
    flags.fill(true);
    for (const auto& entry : entries_) {
        for (int flag = 0; flag < FlagCount; ++flag)
            flags[flag] = flags[flag] && Test(*entry, flag);
    }
    flags_ = flags;
}

bool GraphDataList_t::Has(GraphKind_t kind) const
{
    const int flag = FlagOf(kind);
    return flag >= 0 && flags_[flag];
}

// Entries that already agree keep their kind, whichever it is. If one differs, all of them change
// to Major, the first included, because their distances are compared and drawn on one scale.
void GraphDataList_t::UnifyDistanceKind()
{
    const plt::UnitKind_t first = entries_.front()->GetDistanceKind();
    if (std::ranges::all_of(entries_, [&](const auto& entry) { return entry->GetDistanceKind() == first; }))
        return;
    for (const auto& entry : entries_)
        entry->SetDistanceKind(plt::UnitKind_t::Major);
}

// Works like the distance: a kind common to all is kept, and a mixture becomes hours, minutes and
// seconds throughout.
void GraphDataList_t::UnifyTimeKind()
{
    const fdb::TimeKind_t first = entries_.front()->GetTimeKind();
    if (std::ranges::all_of(entries_, [&](const auto& entry) { return entry->GetTimeKind() == first; }))
        return;
    for (const auto& entry : entries_)
        entry->SetTimeKind(fdb::TimeKind_t::HoursMinutesSeconds);
}

gdi::Color GraphDataList_t::GetSeriesColour(std::size_t index)
{
    glo::Assert(index < ComparisonColours.size());
    return ComparisonColours[index];
}

const afx::ImageList_t& GraphDataList_t::LegendImages()
{
    static const afx::ImageList_t images = [] {
        afx::ImageList_t list;
        list.Create({":/graphs/LegendFirst.svg", ":/graphs/LegendSecond.svg"});
        return list;
    }();
    return images;
}

std::unique_ptr<plt::ScaleIntf_t> GraphDataList_t::MakeXScale(fdb::GraphData_t::SeriesList_t series,
                                                              gdi::Color ink) const
{
    glo::Assert(!entries_.empty());
    const bool distance = entries_.front()->IsShowingDistance();
    // The axis runs to the longest entry, so that no line is cut short: tracks of 10 and 12.5 give
    // 12.5. Comparing the plain numbers is right only because the constructor has made the units
    // equal.
    double end = 0;
    for (const auto& entry : entries_)
        end = std::max(end, distance ? entry->GetMaximumDistance() : entry->GetMaximumTime());
    plt::ScaleSettings_t style =
        distance ? fdb::GraphData_t::GetDistanceAxisStyle() : fdb::GraphData_t::GetTimeAxisStyle();
    style.axisColour = style.textColour = ink;
    if (distance)
        return std::make_unique<plt::LinearXScalePositive_t>(std::move(style), std::move(series), end);
    return std::make_unique<plt::TimeSpanXScale_t>(std::move(style), std::move(series), end);
}

glo::AutoPtr_t<MultiLineGraphWindow_t> GraphDataList_t::CreateGraphWindow(const std::wstring& seriesName, bool smooth,
                                                                          bool zones, bool showSelector,
                                                                          std::size_t selectorLine,
                                                                          const std::wstring& title) const
{
    // A comparison needs two lines; with fewer the caller gets a null pointer, not an exception.
    if (entries_.size() < 2)
        return {};

    const bool dark = IsDarkSheet();
    fdb::GraphData_t::SeriesList_t xList;
    fdb::GraphData_t::SeriesList_t yList;
    std::vector<plt::MultiLineGraph_t::Line_t> lines;
    // Both series are looked up by name for each entry, and a missing one throws before any window
    // exists. The lists hold plain pointers to series that belong to the entries, so the graph
    // window must not outlive this list.
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const fdb::GraphData_t& entry = *entries_[index];
        const plt::SeriesIntf_t* x = entry.GetXSeries(seriesName);
        if (!x)
            throw InvalidSeriesType_t{L"Invalid XSeries"};
        const plt::SeriesIntf_t* y = entry.GetYSeries(seriesName);
        if (!y)
            throw InvalidSeriesType_t{L"Invalid YSeries"};
        xList.push_back(x);
        yList.push_back(y);
        const gdi::Color colour = GetSeriesColour(index);
        lines.push_back({x, y, MakeLineStyle(dark ? fdb::GraphData_t::ForDarkSheet(colour) : colour)});
    }

    plt::MultiLineGraphSettings_t settings;
    // Has to come before the selector and the x scale, which both take their colour from
    // settings.textColour: black on a light sheet, the palette's text colour on a dark one.
    SetGraphLook(settings, settings.background, title);
    settings.smooth = smooth;

    const fdb::GraphData_t& first = *entries_.front();
    glo::Optional_t<SelectorStyle_t> selector;
    if (showSelector)
        selector = SelectorStyle_t{.lineColour = settings.textColour};
    // Zones and axis type come from the first entry alone, while both scales are made from the
    // series of all. The selector's line is passed even when the selector is empty.
    return glo::MakeAuto<MultiLineGraphWindow_t>(
        settings, zones ? first.GetZoneBands(seriesName) : std::vector<plt::ZoneBand_t>{}, !first.IsShowingDistance(),
        lines, MakeXScale(xList, settings.textColour),
        fdb::GraphData_t::MakeSharedYScale(seriesName, yList, true, dark), std::move(selector), selectorLine);
}

void GraphDataList_t::FillLegend(QTreeWidget& list) const
{
    // The legend always shows the pictures of the two line colours, the only ones that its one caller hands it, so
    // they are not a parameter; a QTreeWidget always has a header, whose columns are all sized below.
    list.clear();
    // Rows are added in the order of the entries, so a row's index can serve directly as the line
    // that carries the selector. The tree owns the rows, and clear() above has deleted the old
    // ones.
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        auto* row = new QTreeWidgetItem{&list};
        row->setText(0, afx::Text_t{entries_[index]->GetName()});
        row->setIcon(0, LegendImages().GetIcon(static_cast<int>(index)));
    }
    for (int column = 0; column < list.columnCount(); ++column)
        list.resizeColumnToContents(column);
}

} // namespace ko
