/*
 * Shows two tracks as two lines in one plot and builds that plot anew when the axis, the series, a
 * switch or the selector's row changes. Axis, series and switches pass through the registry
 * settings: a handler stores the new value, refills what depends on it and ends in UpdateGraph,
 * which draws from the stored and selected values. ShowGraphArea swaps the plot for a message when
 * the tracks have nothing in common to draw.
 */
#include "graphs/ComparisonGraphDialog.h"

#include "afx/commands/Menu.h"
#include "afx/controls/Ctrl.h"
#include "afx/dialog/Layout.h"
#include "afx/drawing/Icon.h"
#include "glo/Assert.h"
#include "graphs/GraphCommands.h"
#include "graphs/GraphWindow.h"
#include "graphs/PaintWatcher.h"
#include "graphs/Strings.h"
#include "plt/window/Window.h"
#include "shell/Registry.h"

#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace ko {
namespace {

constexpr int LegendRows = 2;
constexpr int LegendRowPadding = 6;

Registry_t& Settings()
{
    return Registry_t::Instance();
}

} // namespace

bool ComparisonShowingDistance_t::operator()() const
{
    // Any text other than the distance name counts as the time axis.
    return Settings().compareBottomScale.Get() == DistanceAxisName();
}

GraphDataList_t ComparisonGraphDialog_t::MakeSeriesList(const ComparedItem_t& first, const ComparedItem_t& second,
                                                        const fdb::UserProfileData_t& profile,
                                                        const fdb::ShowingDistanceFunctorBase_t& showingDistance)
{
    // The order matters: the first item becomes entry 0, which supplies the axis and the zones,
    // and legend row 0. The functor is passed by pointer, so showingDistance_ has to stay declared
    // before list_ to be built earlier and destroyed later.
    GraphDataList_t::Entries_t entries;
    for (const ComparedItem_t* item : {&first, &second})
        entries.push_back(
            item->track.MakeGraphData(profile, GetZoneSport(profile, item->sport), item->label, &showingDistance));
    return GraphDataList_t{std::move(entries)};
}

ComparisonGraphDialog_t::ComparisonGraphDialog_t(const ComparedItem_t& first, const ComparedItem_t& second,
                                                 const fdb::UserProfileData_t& profile, QWidget* owner)
    : Dialog_t(strings::CompareTwoItems, L"ComparisonGraphDialog", owner),
      list_(MakeSeriesList(first, second, profile, showingDistance_))
{
    setObjectName("comparisonGraphDialog");
    setWindowTitle(afx::Text_t{win::ResourceString_t{strings::CompareTwoItems}.GetText()}.section('\n', 0, 0));

    SetUpGraphMessage(message_);
    message_.SetText(strings::NoGraphAvailable);
    area_.setObjectName("graphArea");
    // The stack becomes the parent of message_, although the dialog owns it as a member. Being
    // declared after area_, message_ is destroyed first and has left the stack by the time the
    // stack deletes its children.
    area_.addWidget(&message_);
    area_.setMinimumSize(afx::TextSize(area_, 90, 22));

    legend_.setHeaderHidden(true);
    legend_.setRootIsDecorated(false);
    legend_.setSelectionMode(QAbstractItemView::SingleSelection);
    legend_.setColumnCount(1);
    legend_.setHeaderLabels({afx::Text_t{strings::Legend}});
    legend_.setIconSize(QSize{17, 15});
    legend_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legend_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a font 16 pixels high and icons of 15, a row takes 16 + 6 = 22 and the two rows 44,
    // plus the frame above and below. The scroll bars are off, so this height has to hold both
    // rows.
    legend_.setFixedHeight(
        LegendRows * (std::max(legend_.fontMetrics().height(), legend_.iconSize().height()) + LegendRowPadding) +
        2 * legend_.frameWidth());

    Registry_t& settings = Settings();
    AddGraphCommands(commands_, {settings.compareSmoothData, settings.compareShowZones, settings.compareShowSelector},
                     {.plotWindow = [this] { return plotWindow_.Get(); },
                      .canShowZones = [] { return true; },
                      .rebuild = [this] { UpdateGraph(); }});
    FillGraphToolBar(toolBar_, commands_);
    series_.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    axis_.setSizeAdjustPolicy(QComboBox::AdjustToContents);

    SetForm(afx::Column({afx::Row({series_, axis_, toolBar_, afx::Stretch()}), afx::Grow(area_),
                         afx::Row({afx::Grow(afx::Group(strings::Legend, legend_)),
                                   afx::Align(Buttons(QDialogButtonBox::Ok), Qt::AlignBottom)})}),
            afx::Sizing_t::Resizable);
    afx::SetText(GetButton(QDialogButtonBox::Ok), strings::CloseButton);

    afx::OnChoose(axis_, [this] { OnAxisChanged(); });
    afx::OnChoose(series_, [this] { OnSeriesChanged(); });
    afx::Connect(legend_, &QTreeWidget::itemSelectionChanged, *this, [this] { OnLegendChanged(); });
}

ComparisonGraphDialog_t::~ComparisonGraphDialog_t()
{
    // This has to happen before the members go: area_ and commands_ are declared after plotWindow_
    // and so are destroyed earlier, and area_ would delete the plot window as its child while
    // plotWindow_ still owns it.
    DestroyGraph();
}

void ComparisonGraphDialog_t::OnInitDialog()
{
    FillControls();
}

void ComparisonGraphDialog_t::OnCancel()
{
    // The close box and Esc close it as the button does, and it opens there next time.
    SavePosition();
    Dialog_t::OnCancel();
}

void ComparisonGraphDialog_t::FillControls()
{
    axis_.clear();
    list_.UpdateAvailability();
    if (list_.HasDistanceAxis())
        axis_.addItem(afx::Text_t{DistanceAxisName()});
    if (list_.HasTimeAxis())
        axis_.addItem(afx::Text_t{TimeAxisName()});
    afx::SetComboDroppedWidth(axis_);
    const bool hasAxis = axis_.count() > 0;
    axis_.setEnabled(hasAxis);
    legend_.setEnabled(hasAxis);
    {
        const QSignalBlocker quiet{legend_};
        list_.FillLegend(legend_);
    }
    if (!hasAxis) {
        ShowGraphArea(false);
        return;
    }
    SelectText(axis_, Settings().compareBottomScale.Get());
    // SelectText may have fallen back to the first entry, so the axis really selected is stored.
    // If time was stored but the tracks share only distance, the setting becomes distance, and the
    // graph data and the combo agree.
    Settings().compareBottomScale.Set(axis_.currentText().toStdWString());
    FillSeriesCombo();
    {
        const QSignalBlocker quiet{legend_};
        legend_.setCurrentItem(legend_.topLevelItem(static_cast<int>(selectedRow_)));
    }
    UpdateGraph();
}

void ComparisonGraphDialog_t::FillSeriesCombo()
{
    series_.clear();
    list_.UpdateAvailability();
    for (const fdb::GraphKind_t kind : ComparisonSeries) {
        if (list_.Has(kind))
            series_.addItem(afx::Text_t{fdb::GetGraphName(kind)});
    }
    // A stored series that this axis lacks gives way to the first entry, but the fallback is not
    // stored here; the old choice returns with its axis unless the user picks another meanwhile.
    SelectText(series_, Settings().compareLeftScale.Get());
    afx::SetComboDroppedWidth(series_);
}

void ComparisonGraphDialog_t::OnAxisChanged()
{
    // Stored before the series are refilled, because the availability test learns the axis through
    // ComparisonShowingDistance_t, which reads this very value.
    Settings().compareBottomScale.Set(axis_.currentText().toStdWString());
    FillSeriesCombo();
    UpdateGraph();
}

void ComparisonGraphDialog_t::OnSeriesChanged()
{
    Settings().compareLeftScale.Set(series_.currentText().toStdWString());
    UpdateGraph();
}

void ComparisonGraphDialog_t::OnLegendChanged()
{
    // The list also tells of a row that loses its selection, and that moves nothing; nor does choosing the row that
    // already carries the selector.
    const QList<QTreeWidgetItem*> selected = legend_.selectedItems();
    if (selected.size() != 1)
        return;
    const int row = legend_.indexOfTopLevelItem(selected.front());
    glo::Assert(row >= 0 && row < legend_.topLevelItemCount());
    if (static_cast<std::size_t>(row) == selectedRow_)
        return;
    // Remembered even while the selector is hidden, so that the next graph built with it shown
    // puts it on this line.
    selectedRow_ = static_cast<std::size_t>(row);
    if (Settings().compareShowSelector.Get())
        UpdateGraph();
}

void ComparisonGraphDialog_t::ShowGraphArea(bool hasGraph)
{
    // The axis combo is left alone here: when the tracks share no series on one axis, the user can
    // still change to the other.
    series_.setEnabled(hasGraph);
    toolBar_.setEnabled(hasGraph);
    if (!hasGraph) {
        DestroyGraph();
        area_.setCurrentWidget(&message_);
    }
    commands_.Update();
}

void ComparisonGraphDialog_t::DestroyGraph()
{
    plotWindow_.Reset();
    graph_.Reset();
}

void ComparisonGraphDialog_t::UpdateGraph()
{
    // Two tracks can share an axis and still no series on it: that is the case of "No Graph Available" too, not a
    // series of no name that the graph data would refuse with an error.
    if (series_.count() == 0) {
        ShowGraphArea(false);
        return;
    }
    const std::wstring name = series_.currentText().toStdWString();
    glo::AutoPtr_t<MultiLineGraphWindow_t> graph;
    try {
        // Built before the old graph is destroyed, so that an exception leaves the plot on screen
        // as it was.
        graph = list_.CreateGraphWindow(name, Settings().compareSmoothData.Get(), Settings().compareShowZones.Get(),
                                        Settings().compareShowSelector.Get(), selectedRow_, {});
    } catch (InvalidSeriesType_t& failure) {
        failure.AppendMessage(L"\nLeft Combobox Selection Number: " + std::to_wstring(series_.currentIndex()) +
                              L"\nLeft ComboBox Selected Text: " + name + L"\nSearch Series Name: " + name);
        throw;
    }
    DestroyGraph();
    graph_ = std::move(graph);
    plotWindow_ = glo::MakeAuto<plt::Window_t>(*graph_, &area_);
    plotWindow_->ShowScrollBars(true);
    new PaintWatcher_t{*plotWindow_->viewport(), [this] { commands_.Update(); }};
    area_.addWidget(plotWindow_.Get());
    area_.setCurrentWidget(plotWindow_.Get());
    // Comes last because the commands are updated inside it and ask for plotWindow_; any earlier
    // they could find null and stay disabled.
    ShowGraphArea(true);
}

} // namespace ko
