#include "graphs/GraphDialog.h"

#include "afx/commands/Menu.h"
#include "afx/controls/Ctrl.h"
#include "afx/core/Text.h"
#include "afx/dialog/Layout.h"
#include "afx/drawing/Icon.h"
#include "glo/Assert.h"
#include "glo/Text.h"
#include "glo/win/ScopedTrace.h"
#include "graphs/GraphCommands.h"
#include "graphs/GraphDataList.h"
#include "graphs/GraphWindow.h"
#include "graphs/PaintWatcher.h"
#include "graphs/Strings.h"
#include "plt/window/Window.h"
#include "shell/Registry.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <array>
#include <string>

namespace ko {
namespace {

/// The icons of the series in the combos, at scale 1.
constexpr QSize SeriesIconSize{17, 15};
/// Pixels between a combo's icon and its text.
constexpr int IconGap = 4;
/// The plot's least height, in lines of text.
constexpr int PlotLines = 10;

Registry_t& Settings()
{
    return Registry_t::Instance();
}

std::wstring SelectedText(const QComboBox& combo)
{
    return combo.currentText().toStdWString();
}

/// Whether two tracks are alike, the cheap tests first.
bool IsSameTrack(const fdb::FitnessTrack_t& a, const fdb::FitnessTrack_t& b)
{
    if (a.GetSegments().size() != b.GetSegments().size() || a.GetPointCount() != b.GetPointCount())
        return false;
    if (!a.IsEmpty() && (a.GetFirst().time != b.GetFirst().time || a.GetLast().time != b.GetLast().time))
        return false;
    return a.CompareSegments(b);
}

/// The series that tells how fast it went: speed on a ride, pace on foot and where the sport is not known.
std::wstring GetMotionSeriesName(glo::Optional_t<ftx::Sport_t> sport)
{
    return fdb::GetGraphName(sport == ftx::Sport_t::Biking ? fdb::GraphKind_t::Speed : fdb::GraphKind_t::Pace);
}

/// A ride keeps the choice of its right axis apart: it tells its speed where a run tells its pace, and with one choice
/// for both the runner's Pace would stand on every ride, or the rider's Speed on every run.
win::RegValue_t<std::wstring>& RightScaleSetting(glo::Optional_t<ftx::Sport_t> sport)
{
    return sport == ftx::Sport_t::Biking ? Settings().rideRightScale : Settings().rightScale;
}

} // namespace

bool ShowingDistance_t::operator()() const
{
    return Settings().bottomScale.Get() == DistanceAxisName();
}

SeriesCombo_t::SeriesCombo_t(const char* name) : ComboBoxBase_t(name)
{
    setIconSize(SeriesIconSize);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // At the least, the picture of the series and the arrow.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize least = style()->sizeFromContents(QStyle::CT_ComboBox, &option, SeriesIconSize, this);
    setMinimumWidth(least.width());
    afx::Connect(*this, &QComboBox::currentTextChanged, *this, [this](const QString& text) { setToolTip(text); });
}

void SeriesCombo_t::paintEvent(QPaintEvent*)
{
    QStylePainter painter{this};
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + IconGap);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(0, room));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void RightAlignCombo_t::showPopup()
{
    ComboBoxBase_t::showPopup();
    QWidget& popup = *view()->window();
    const int right = mapToGlobal(QPoint{width(), 0}).x();
    int left = right - popup.width();
    // A list wider than the room left of the combo would start off the screen, where its names could not be read;
    // there it stops at the screen's edge instead.
    if (const QScreen* shown = screen())
        left = std::max(left, shown->availableGeometry().left());
    popup.move(left, popup.y());
}

GraphDialog_t::GraphDialog_t(QWidget* parent) : Guarded_t(parent)
{
    setObjectName("graphPane");
    axis_.setSizeAdjustPolicy(QComboBox::AdjustToContents);

    SetUpGraphMessage(message_);
    area_.setObjectName("graphArea");
    area_.setMinimumHeight(afx::TextSize(area_, 1, PlotLines).height());
    area_.addWidget(&message_);

    Registry_t& settings = Settings();
    AddGraphCommands(commands_, {settings.smoothData, settings.showZones, settings.showSelector},
                     {.plotWindow = [this] { return plotWindow_.Get(); },
                      // Zones need a sport, which a course has not.
                      .canShowZones = [this] { return graphData_ && graphData_->GetSport(); },
                      .rebuild = [this] { ReGraph(); }});
    FillGraphToolBar(toolBar_, commands_, &axis_);

    afx::LayOut(*this,
                afx::Column({afx::Row({left_, inside_, afx::Stretch(), toolBar_, afx::Stretch(), insideRight_, right_}),
                             afx::Grow(area_)}),
                afx::Margins_t::None);

    for (QComboBox* combo : std::initializer_list<QComboBox*>{&left_, &inside_, &insideRight_, &right_})
        afx::Connect(*combo, &QComboBox::currentTextChanged, *this, [this] { FitSeriesCombos(); });
    afx::OnChoose(axis_, [this] { OnBottomScaleChanged(); });
    afx::OnChoose(left_, [this] { OnSeriesChanged(left_, Settings().leftScale); });
    afx::OnChoose(right_, [this] { OnSeriesChanged(right_, RightScaleSetting(sport_)); });
    afx::OnChoose(inside_, [this] { OnSeriesChanged(inside_, Settings().insideScale); });
    afx::OnChoose(insideRight_, [this] { OnSeriesChanged(insideRight_, Settings().insideRightScale); });
    ShowGraphArea(false, {});
}

GraphDialog_t::~GraphDialog_t()
{
    DestroyGraph();
}

void GraphDialog_t::SetTrack(const fdb::FitnessTrack_t& track, glo::Optional_t<ftx::Sport_t> sport,
                             const std::wstring& label, const fdb::UserProfileData_t& profile,
                             glo::Optional_t<ftx::Sport_t> motionSport)
{
    const glo::Optional_t<ftx::Sport_t> trackSport = motionSport;
    sport = GetZoneSport(profile, sport);
    if (graphData_ && !graphData_->IsStale(profile, sport, label) && trackSport == sport_ &&
        IsSameTrack(cachedTrack_, track))
        return;
    sport_ = trackSport;

    win::ScopedTrace_t trace{"GraphDialog_t: Start FitnessTrack_t::GraphData\n", {}, "\n"};
    DestroyGraph();
    graphData_.Reset();
    cachedTrack_ = track;
    graphData_ = cachedTrack_.MakeGraphData(profile, sport, label, &showingDistance_);
    trace.Step("GraphDialog_t: Done GraphData: Elapsed Time: ");

    if (zoneReceiver_)
        zoneReceiver_(graphData_->GetZoneTotals());
    trace.Step("GraphDialog_t: Done Set Zone Stats: Elapsed Time: ");

    axis_.clear();
    if (graphData_->HasDistanceAxis())
        axis_.addItem(afx::Text_t{DistanceAxisName()});
    if (graphData_->HasTimeAxis())
        axis_.addItem(afx::Text_t{TimeAxisName()});
    afx::SetComboDroppedWidth(axis_);
    const bool hasAxis = axis_.count() > 0;
    ShowGraphArea(hasAxis, label);
    if (!hasAxis)
        return;
    SelectText(axis_, Settings().bottomScale.Get());
    OnBottomScaleChanged();
    FitSeriesCombos();
    trace.Step("GraphDialog_t: Done UI Setup: Elapsed Time: ");
}

void GraphDialog_t::ShowGraphArea(bool hasGraph, const std::wstring& label)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{&toolBar_, &axis_, &left_, &right_, &inside_, &insideRight_})
        control->setEnabled(hasGraph);
    // Without a graph the combos would stand empty. Those of the series go, keeping their room so that nothing moves;
    // the axis, which stands in the tool bar, shows the one that a graph would take.
    if (!hasGraph && axis_.count() == 0)
        axis_.addItem(afx::Text_t{Settings().bottomScale.Get()});
    for (QWidget* combo : std::initializer_list<QWidget*>{&left_, &right_, &inside_, &insideRight_}) {
        QSizePolicy policy = combo->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        combo->setSizePolicy(policy);
        combo->setVisible(hasGraph);
    }
    // A folder's name may end in a blank, which would stand inside the quotes. Without an item, as while the first
    // account awaits its name, the pane says what it says before it is given one.
    const std::wstring name = glo::Trim(label);
    message_.SetText(name.empty() ? win::ResourceString_t{strings::NoGraphAvailable}.GetText()
                                  : win::ResourceString_t{strings::NoGraphForItem}.Format(name));
    if (!hasGraph) {
        DestroyGraph();
        for (QComboBox* combo : std::initializer_list<QComboBox*>{&left_, &inside_, &insideRight_, &right_})
            combo->clear();
        area_.setCurrentWidget(&message_);
    }
    commands_.Update();
}

void GraphDialog_t::resizeEvent(QResizeEvent* event)
{
    Guarded_t::resizeEvent(event);
    FitSeriesCombos();
}

void GraphDialog_t::FitSeriesCombos()
{
    // Where the row is short of room, the series combos give up their names (they keep their pictures) before the
    // tool bar hides its buttons behind its arrow: the layout would take the same from each.
    const std::array<QComboBox*, 4> combos{&left_, &inside_, &insideRight_, &right_};
    const int spacing = std::max(0, layout() ? layout()->spacing() : 0);
    int room = width() - toolBar_.sizeHint().width() - spacing * static_cast<int>(combos.size() + 2);
    int wanted = 0;
    for (QComboBox* combo : combos)
        wanted += combo->sizeHint().width();
    for (QComboBox* combo : combos)
        combo->setMaximumWidth(QWIDGETSIZE_MAX);
    if (wanted <= room)
        return;
    // What each needs for the name it shows; the narrower needs are met first, and the rest share what is left.
    const auto needed = [](const QComboBox* combo) {
        const int name = combo->fontMetrics().horizontalAdvance(combo->currentText()) + IconGap;
        return std::min(combo->sizeHint().width(), combo->minimumWidth() + name);
    };
    std::array<QComboBox*, 4> byNeed = combos;
    std::ranges::sort(byNeed, {}, needed);
    int left = static_cast<int>(byNeed.size());
    for (QComboBox* combo : byNeed) {
        const int share = std::max(combo->minimumWidth(), std::min(needed(combo), room / left));
        combo->setMaximumWidth(share);
        room -= share;
        --left;
    }
}

void GraphDialog_t::DestroyGraph()
{
    plotWindow_.Reset();
    graph_.Reset();
}

void GraphDialog_t::FillSeriesCombo(QComboBox& combo, bool withNone, const std::wstring& stored,
                                    const std::wstring& fallback)
{
    combo.clear();
    if (withNone)
        combo.addItem(SeriesImages().GetIcon(0), afx::Text_t{NoSeriesName()});
    for (const fdb::GraphKind_t kind : PaneSeries) {
        if (IsSeriesAvailable(*graphData_, kind))
            combo.addItem(SeriesImages().GetIcon(GetSeriesImage(kind)), afx::Text_t{fdb::GetGraphName(kind)});
    }
    const bool known = combo.findText(afx::Text_t{stored}, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    SelectText(combo, known || fallback.empty() ? stored : fallback);
    afx::SetComboDroppedWidth(combo);
}

void GraphDialog_t::OnBottomScaleChanged()
{
    glo::Assert(static_cast<bool>(graphData_));
    Settings().bottomScale.Set(SelectedText(axis_));
    // How fast it went, in the sport's way, stands in for a left series that the track lacks: the first item would be
    // Pace, which says little of a ride. Where the right axis would then draw the same line again, it takes another.
    const std::wstring motion = GetMotionSeriesName(sport_);
    FillSeriesCombo(left_, false, Settings().leftScale.Get(), motion);
    FillSeriesCombo(right_, true, RightScaleSetting(sport_).Get());
    if (SelectedText(left_) != Settings().leftScale.Get() && SelectedText(right_) == SelectedText(left_)) {
        const std::wstring elevation = fdb::GetGraphName(fdb::GraphKind_t::Elevation);
        SelectText(right_, SelectedText(left_) == elevation ? NoSeriesName() : elevation);
    }
    FillSeriesCombo(inside_, true, Settings().insideScale.Get());
    FillSeriesCombo(insideRight_, true, Settings().insideRightScale.Get());
    // An axis whose only graphs are none that the pane offers leaves nothing to draw.
    if (left_.count() == 0) {
        ShowGraphArea(false, graphData_->GetName());
        return;
    }
    ReGraph();
}

void GraphDialog_t::OnSeriesChanged(QComboBox& combo, win::RegValue_t<std::wstring>& setting)
{
    setting.Set(SelectedText(combo));
    ReGraph();
}

void GraphDialog_t::ReGraph()
{
    glo::Assert(static_cast<bool>(graphData_));
    const win::ScopedTrace_t trace{"GraphDialog_t: Start ReGraph\n",
                                   "GraphDialog_t: Done ReGraph: Elapsed Time: ", "\n"};
    const fdb::GraphData_t& data = *graphData_;

    // In the order of plt::LineSlot_t.
    const std::array<const QComboBox*, plt::LineSlotCount> combos{&left_, &right_, &inside_, &insideRight_};
    std::array<std::wstring, plt::LineSlotCount> names;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
        names[slot] = SelectedText(*combos[slot]);
    const std::wstring& leftName = names[plt::LeftLine];

    plt::LineGraphSettings_t settings;
    SetGraphLook(settings, settings.background, data.GetName());
    const bool dark = IsDarkSheet();
    for (std::size_t slot = 0; slot < names.size(); ++slot)
        settings.lines[slot] = MakeLineStyle(fdb::GraphData_t::GetSeriesStyle(names[slot], true, dark).axisColour);
    settings.smooth = Settings().smoothData.Get();

    const auto invalid = [&](const wchar_t* what) {
        return InvalidSeriesType_t{std::wstring{what} + L"\nLeft Combobox Selection Number: " +
                                   std::to_wstring(left_.currentIndex()) + L"Left ComboBox Selected Text: " +
                                   SelectedText(left_) + L"\nSearch Series Name: " + leftName};
    };
    if (!data.GetXSeries(leftName))
        throw invalid(L"Invalid XSeries");
    if (!data.GetYSeries(leftName))
        throw invalid(L"Invalid YSeries");

    GraphWindow_t::SeriesPairs_t series;
    fdb::GraphData_t::SeriesList_t xList;
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        series[slot] = {data.GetXSeries(names[slot]), data.GetYSeries(names[slot])};
        if (series[slot].x)
            xList.push_back(series[slot].x);
    }

    GraphWindow_t::YScales_t scales;
    scales[plt::LeftLine] = data.MakeYScale(leftName, true, dark);
    const plt::ScaleIntf_t& leftScale = *scales[plt::LeftLine];
    for (std::size_t slot = plt::RightLine; slot < names.size(); ++slot) {
        // The same series twice gets a scale of its own; another one lines its grid up with the left one's.
        scales[slot] = names[slot] == leftName ? data.MakeYScale(names[slot], true, dark)
                                               : data.MakeSlaveYScale(names[slot], leftScale, true, dark);
    }

    glo::Optional_t<SelectorStyle_t> selector;
    if (Settings().showSelector.Get()) {
        const gdi::Color leftColour = settings.lines[plt::LeftLine].lineColour;
        selector = SelectorStyle_t{.timeTable = data.GetSegmentMap(),
                                   .labelColour = leftColour,
                                   .boxColour = leftColour,
                                   .lineColour = settings.textColour};
    }
    std::vector<plt::ZoneBand_t> zones;
    if (Settings().showZones.Get())
        zones = data.GetZoneBands(leftName);

    auto graph = glo::MakeAuto<GraphWindow_t>(settings, std::move(zones), !data.IsShowingDistance(), series,
                                              data.MakeXScale(xList, settings.textColour), std::move(scales),
                                              std::move(selector));
    DestroyGraph();
    graph_ = std::move(graph);
    plotWindow_ = glo::MakeAuto<plt::Window_t>(*graph_, &area_);
    plotWindow_->ShowScrollBars(true);
    plotWindow_->setAccessibleName(afx::Text_t{
        win::ResourceString_t{strings::GraphDescription}.Format({data.GetName(), leftName, SelectedText(axis_)})});
    new PaintWatcher_t{*plotWindow_->viewport(), [this] { commands_.Update(); }};
    area_.addWidget(plotWindow_.Get());
    area_.setCurrentWidget(plotWindow_.Get());
    commands_.Update();
}

} // namespace ko
