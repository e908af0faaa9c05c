#pragma once

#include "afx/commands/Command.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/ComboBox.h"
#include "afx/controls/Static.h"
#include "afx/core/Guard.h"
#include "fdb/graph/GraphData.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/track/FitnessTrack.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/win/RegValue.h"

#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <string>

namespace plt {
class Window_t;
}

namespace ko {

class GraphWindow_t;

/// Tells the graph data which axis the pane shows: the one stored in "Bottom Scale".
class ShowingDistance_t : public fdb::ShowingDistanceFunctorBase_t {
public:
    bool operator()() const override;
};

/// A series combo box of the pane. Where the pane is narrow it shortens the name it shows, which its list and its
/// tool tip give whole.
class SeriesCombo_t : public afx::ComboBoxBase_t {
public:
    explicit SeriesCombo_t(const char* name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A series combo box on the right of the pane, whose list opens leftwards, flush with its right edge.
class RightAlignCombo_t : public SeriesCombo_t {
public:
    using SeriesCombo_t::SeriesCombo_t;

    void showPopup() override;
};

/// The graph of the selected activity, lap or course: up to four series, each chosen in a combo box with an axis of
/// its own (left, inside left, inside right, right), against distance or time, chosen in a fifth. Its tool bar
/// switches smoothing, zones and the selector, and zooms. The choices are kept in the settings ("Left Scale" and
/// the rest), as the names that the combos show.
///
/// The pane is given everything it shows through SetTrack, so that it needs neither database nor main window; the
/// zone statistics of each new graph go to the receiver that its owner sets. User-interface thread only.
class GraphDialog_t : public afx::Guarded_t<QWidget> {
public:
    using ZoneStatisticsReceiver_t = std::function<void(const fdb::ZoneTotals_t&)>;

    explicit GraphDialog_t(QWidget* parent = nullptr);
    ~GraphDialog_t() override;
    GraphDialog_t(const GraphDialog_t&) = delete;
    GraphDialog_t& operator=(const GraphDialog_t&) = delete;

    void SetZoneStatisticsReceiver(ZoneStatisticsReceiver_t receiver) { zoneReceiver_ = std::move(receiver); }

    /// Shows the track. The sport picks the zones; there is none for a course. `motionSport` picks how the speed is
    /// shown, as a ride's speed or as a run's pace; for a course it is what the course was made for. Nothing is done
    /// when the track, the sports, the label, the profile and the units are those of the graph on show, so that the
    /// zoom stays.
    void SetTrack(const fdb::FitnessTrack_t& track, glo::Optional_t<ftx::Sport_t> sport, const std::wstring& label,
                  const fdb::UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> motionSport);

    /// Builds the graph anew from the choices of the combos and the settings. There must be graph data.
    void ReGraph();

    /// Null while there is no graph.
    const GraphWindow_t* GetGraph() const { return graph_.Get(); }
    plt::Window_t* GetPlotWindow() const { return plotWindow_.Get(); }
    const fdb::GraphData_t* GetGraphData() const { return graphData_.Get(); }
    afx::CommandSet_t& GetCommands() { return commands_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitSeriesCombos();
    void OnBottomScaleChanged();
    void OnSeriesChanged(QComboBox& combo, win::RegValue_t<std::wstring>& setting);
    void FillSeriesCombo(QComboBox& combo, bool withNone, const std::wstring& stored,
                         const std::wstring& fallback = {});
    void ShowGraphArea(bool hasGraph, const std::wstring& label);
    void DestroyGraph();

    // Destroyed in reverse: the plot window, which draws the graph, before it, and the graph, which reads the
    // series, before the graph data that holds them.
    fdb::FitnessTrack_t cachedTrack_;
    glo::Optional_t<ftx::Sport_t> sport_; ///< How the track on show tells its speed, whatever its zones.
    ShowingDistance_t showingDistance_;
    glo::SmartPtr_t<fdb::GraphData_t> graphData_;
    glo::AutoPtr_t<GraphWindow_t> graph_;
    glo::AutoPtr_t<plt::Window_t> plotWindow_;

    // A widget that another holds comes after it, so that it leaves its holder before the holder goes.
    afx::DialogToolBar_t toolBar_{"graphToolBar"};
    afx::ComboBoxBase_t axis_{"bottomScale"};
    SeriesCombo_t left_{"leftScale"};
    SeriesCombo_t inside_{"insideScale"};
    RightAlignCombo_t insideRight_{"insideRightScale"};
    RightAlignCombo_t right_{"rightScale"};
    QStackedWidget area_;
    afx::Static_t message_{"noGraph"};
    afx::CommandSet_t commands_{*this};
    ZoneStatisticsReceiver_t zoneReceiver_;
};

} // namespace ko
