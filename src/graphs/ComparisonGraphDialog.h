#pragma once

#include "afx/commands/Command.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/ComboBox.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "afx/list/ListCtrlBase.h"
#include "fdb/graph/GraphData.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/track/FitnessTrack.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"
#include "glo/win/RegValue.h"
#include "graphs/GraphDataList.h"

#include <QStackedWidget>

#include <cstddef>
#include <string>

namespace plt {
class Window_t;
}

namespace ko {

class MultiLineGraphWindow_t;

/// Tells the graph data which axis the comparison shows: the one stored in "CompareBottom Scale".
class ComparisonShowingDistance_t : public fdb::ShowingDistanceFunctorBase_t {
public:
    bool operator()() const override;
};

/// One of the two tracks that are compared.
struct ComparedItem_t {
    const fdb::FitnessTrack_t& track;
    std::wstring label;
    /// The sport whose zones apply; none for a course.
    glo::Optional_t<ftx::Sport_t> sport;
};

/// Two tracks as two lines of one series in one graph, each over its own distance or time from its start. Only the
/// axes and series that both have are offered. The zones are those of the first; the legend row chosen carries the
/// selector, which shows no point on the map. Its choices are kept apart from the graph pane's, in the settings
/// that begin with "Compare".
class ComparisonGraphDialog_t : public afx::Dialog_t {
public:
    ComparisonGraphDialog_t(const ComparedItem_t& first, const ComparedItem_t& second,
                            const fdb::UserProfileData_t& profile, QWidget* owner = nullptr);
    ~ComparisonGraphDialog_t() override;

    /// Null while there is no graph.
    const MultiLineGraphWindow_t* GetGraph() const { return graph_.Get(); }
    plt::Window_t* GetPlotWindow() const { return plotWindow_.Get(); }
    const GraphDataList_t& GetSeriesList() const { return list_; }
    afx::CommandSet_t& GetCommands() { return commands_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    static GraphDataList_t MakeSeriesList(const ComparedItem_t& first, const ComparedItem_t& second,
                                          const fdb::UserProfileData_t& profile,
                                          const fdb::ShowingDistanceFunctorBase_t& showingDistance);
    void FillControls();
    void FillSeriesCombo();
    void OnAxisChanged();
    void OnSeriesChanged();
    void OnLegendChanged();
    void UpdateGraph();
    void ShowGraphArea(bool hasGraph);
    void DestroyGraph();

    // Destroyed in reverse: the plot window before the graph that it draws, and that before the series it reads.
    ComparisonShowingDistance_t showingDistance_;
    GraphDataList_t list_;
    glo::AutoPtr_t<MultiLineGraphWindow_t> graph_;
    glo::AutoPtr_t<plt::Window_t> plotWindow_;

    afx::DialogToolBar_t toolBar_{"compareToolBar"};
    afx::ComboBoxBase_t series_{"compareSeries"};
    afx::ComboBoxBase_t axis_{"compareAxis"};
    afx::ListCtrlBase_t legend_{"legend"};
    QStackedWidget area_;
    afx::Static_t message_{"noGraph"};
    afx::CommandSet_t commands_{*this};
    std::size_t selectedRow_ = 0;
};

} // namespace ko
