#pragma once

#include "accounts/Views.h"
#include "afx/commands/Command.h"
#include "afx/controls/ComboBox.h"
#include "afx/core/Guard.h"
#include "shell/Document.h"
#include "shell/Registry.h"
#include "shell/commands/Table.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <vector>

class QSplitter;
class QStackedWidget;

namespace afx {
class Menu_t;
}

namespace ko {

class AbstractTree_t;
class ActivitiesTree_t;
class CoursesTree_t;
class ListView_t;
class SoftwareUpdates_t;
class WorkoutsTree_t;

/// The main window: menus, tool bar and status bar over the three layouts (history, workouts, courses), of which one
/// is on show. Its commands are those that the tables of `shell/commands/` declare (`Table.h`); it places each where
/// its table says. It keeps the trees in step for the account front, and remembers its placement and its layout.
///
/// One instance, on the user-interface thread.
class MainFrame_t final : public afx::Guarded_t<QMainWindow>, public ViewsIntf_t {
public:
    using ViewType_t = Registry_t::ViewType_t;

    MainFrame_t();
    ~MainFrame_t() override;

    /// Fails an assertion when there is no main window.
    static MainFrame_t& Instance();
    static bool Exists();

    Document_t& GetDocument() { return document_; }
    afx::CommandSet_t& GetCommands() { return commands_; }
    SoftwareUpdates_t& GetSoftwareUpdates() { return *updates_; }

    ViewType_t GetViewType() const { return view_; }
    /// Shows the layout, makes its tree the one that selects, and remembers the choice.
    void ShowView(ViewType_t view);
    bool IsHistoryViewShown() const { return view_ == ViewType_t::History && isVisible(); }
    bool IsWorkoutsViewShown() const { return view_ == ViewType_t::Workouts && isVisible(); }
    bool IsCoursesViewShown() const { return view_ == ViewType_t::Courses && isVisible(); }

    ActivitiesTree_t& GetActivitiesTree() { return *activitiesTree_; }
    WorkoutsTree_t& GetWorkoutsTree() { return *workoutsTree_; }
    CoursesTree_t& GetCoursesTree() { return *coursesTree_; }
    /// The tree of the layout on show.
    AbstractTree_t& GetActiveTree();
    AbstractTree_t& GetTree(TreeKind_t kind);
    /// The history list when the history layout is on show, else the course list.
    ListView_t& GetListView();
    ListView_t& GetHistoryListView() { return *historyList_; }
    ListView_t& GetCourseListView() { return *courseList_; }

    /// Rebuilds the device box from the open user's devices and selects the current one.
    void RefreshDeviceBox();
    /// The title names the open user.
    void UpdateTitle();
    /// Title, device box and the state of the commands, after the account changed.
    void UpdateFrame();

    // ViewsIntf_t
    void CloseTree(TreeKind_t tree) override;
    void OpenTree(TreeKind_t tree) override;
    void RefreshTree(TreeKind_t tree, const fds::NodeSet_t& expand) override;
    void RefreshTreeKeepingState(TreeKind_t tree, const fds::NodeSet_t& expand) override;
    void RefreshNode(TreeKind_t tree, const fds::Node_t& node, const fds::NodeSet_t& expand) override;
    void SelectNode(TreeKind_t tree, const TreeNodePtr_t& node, const TreeNodePtr_t& parent, bool expand) override;
    void SelectCoursePoint(const fds::Node_t& course, glo::Time_t pointTime) override;
    void ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node) override;
    void UpdateNodeSelect() override;
    void SelectUser(const std::string& guid) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Fits the window to the screen once more when it first shows, as only then is its frame known.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// A command or sub-menu and where it stands.
    struct Placed_t {
        Place_t place;
        QAction* action;
    };

    void CreateCommands();
    void CreateMenus();
    /// Appends what stands in the bar, section after section.
    void FillBar(Bar_t bar, QWidget& widget);
    void CreateToolBar();
    QWidget* CreateHistoryLayout();
    QWidget* CreateWorkoutsLayout();
    QWidget* CreateCoursesLayout();
    void ShowTreeMenu(QPoint where);
    void FillUserMenu(afx::Menu_t& menu);
    /// The place of the last run, or at the first start a large share of the screen.
    void RestorePlacement();
    /// Makes the window, with its frame, lie within the screen's free room.
    void FitToScreen(const QRect& screen);
    /// Gives each list above a graph whose split was not kept the room for an activity's laps, as far as the window
    /// allows.
    void SizeListPanes();
    void SavePlacement();

    Document_t document_;
    afx::CommandSet_t commands_{*this};
    ViewType_t view_ = ViewType_t::History;
    bool shownOnce_ = false;

    QStackedWidget* layouts_ = nullptr;
    std::vector<QSplitter*> splitters_;
    std::vector<QSplitter*> listSplitters_; ///< Those of lists above graphs, until the first show sizes them.
    ActivitiesTree_t* activitiesTree_ = nullptr;
    WorkoutsTree_t* workoutsTree_ = nullptr;
    CoursesTree_t* coursesTree_ = nullptr;
    ListView_t* historyList_ = nullptr;
    ListView_t* courseList_ = nullptr;
    afx::ToolBarComboBox_t* deviceBox_ = nullptr;
    afx::Menu_t* treeMenu_ = nullptr;
    std::vector<Placed_t> places_; ///< In the order in which they stand.
    std::map<Bar_t, afx::Menu_t*> menus_;
    std::unique_ptr<SoftwareUpdates_t> updates_;
};

} // namespace ko
