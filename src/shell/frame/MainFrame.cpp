/*
 * Builds the main window once, in its constructor, and from then on passes requests between the
 * account database, the trees and the document. Commands are gathered first into one list of
 * places; menus and tool bar are then filled from that list once it is sorted. The layout on show
 * is a single value that picks the page of the stack, the active tree and the list. Placement is
 * read back after all named widgets exist, completed when the window first shows, and stored when
 * it closes.
 */
#include "shell/frame/MainFrame.h"

#include "accounts/Database.h"
#include "afx/commands/Menu.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/Ctrl.h"
#include "afx/core/Text.h"
#include "afx/drawing/Icon.h"
#include "backup/AccountCommands.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/items/CoursePointDialog.h"
#include "glo/Assert.h"
#include "glo/win/MessageBox.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Table.h"
#include "shell/commands/UpdateCommands.h"
#include "shell/list/ListView.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/RefreshTreeNodes.h"
#include "transfers/AccountStores.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace ko {
namespace {

// Set first in the constructor and cleared last in the destructor, so that panes and trees can
// reach the window while they are built and destroyed.
MainFrame_t* instance = nullptr;

/// The size that the layouts are drawn up for; the window that opens first takes a share of the screen.
constexpr int DefaultWidth = 1180;
// The splitters get differences of these sizes: 760 - 340 leaves 420 for a graph, and 1180 - 300
// leaves 880 beside a tree.
constexpr int DefaultHeight = 760;
/// Of each side of the screen's free room, what the window takes at the first start.
constexpr double ScreenShare = 0.9;
constexpr int TreeWidth = 300;
/// Of the list above a graph at first: room for the tabs, an activity with ten laps and its zone table. The graph
/// takes the rest, and what the window gains.
constexpr int ListHeight = 340;
/// Of a low window, the most that the list takes at first, so that the graph keeps room to read.
constexpr double ListShare = 0.45;
/// Of the steps below the workouts tree at first.
constexpr int StepsHeight = 250;
constexpr int DeviceBoxWidth = 180;

// The name is also the key under which the splitter's state is stored, so it must be unique and
// stay the same between runs. A splitter given as parent takes the new one in as its next pane, so
// the order of creation is the order on screen.
QSplitter* MakeSplitter(Qt::Orientation orientation, const char* name, QWidget* parent = nullptr)
{
    auto* splitter = new QSplitter{orientation, parent};
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

/// The type of the selection of the tree on show, if there is one.
glo::Optional_t<fds::NodeType_t> SelectedType()
{
    // The selection is asked for only while a user is open; otherwise the null pointer leads to an
    // empty result.
    const NodeDataPtr_t selected =
        Database_t::Instance().IsUserOpen() ? Database_t::Instance().GetSelectedNode() : NodeDataPtr_t{};
    return selected ? glo::Optional_t{selected->GetNode()->GetType()} : glo::Optional_t<fds::NodeType_t>{};
}

} // namespace

MainFrame_t::MainFrame_t()
{
    // A second window would take over the pointer that Instance() hands out.
    glo::Assert(!instance);
    instance = this;
    setObjectName("mainFrame");
    setWindowIcon(afx::LoadIcon(":/shell/Program.svg"));
    // Closing only hides the window; whoever owns the object destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    updates_ = std::make_unique<SoftwareUpdates_t>(*this);

    // Must come before the menus and the tool bar, which are filled from the places that it
    // collects.
    CreateCommands();
    layouts_ = new QStackedWidget;
    layouts_->setObjectName("layouts");
    // The pages must be added in the order of ViewType_t, because the view's number is used as the
    // page index.
    layouts_->addWidget(CreateHistoryLayout());
    layouts_->addWidget(CreateWorkoutsLayout());
    layouts_->addWidget(CreateCoursesLayout());
    setCentralWidget(layouts_);
    CreateMenus();
    CreateToolBar();
    statusBar()->setObjectName("statusBar");
    statusBar()->showMessage(afx::Text_t{strings::Ready});
    // Between the descriptions of the commands under the pointer, the bar says that the program waits.
    afx::Connect(*statusBar(), &QStatusBar::messageChanged, *this, [this](const QString& message) {
        // An empty message means that the last one was cleared. Showing the ready text raises the
        // signal again, but with text in it, so it does not repeat.
        if (message.isEmpty())
            statusBar()->showMessage(afx::Text_t{strings::Ready});
    });

    // One menu serves all three trees. The casts give the list a common element type.
    for (AbstractTree_t* tree :
         {static_cast<AbstractTree_t*>(activitiesTree_), static_cast<AbstractTree_t*>(workoutsTree_),
          static_cast<AbstractTree_t*>(coursesTree_)})
        tree->SetContextMenuHandler([this](QPoint where) { ShowTreeMenu(where); });

    // The page is set directly rather than through ShowView, which would write the view back to
    // the registry and update the commands.
    view_ = Registry_t::Instance().GetView();
    layouts_->setCurrentIndex(static_cast<int>(view_));
    // Comes after the tool bar and the splitters exist, as Qt and the loop inside find them by
    // object name.
    RestorePlacement();
    UpdateTitle();
    win::SetMainWindow(this);
    // From here on the database may call the view methods, which need all three trees.
    Database_t::Instance().SetViews(this);
    // Static, because the function below hands out a reference to it and a local object would be
    // gone by then.
    static LegacyAccounts_t legacyAccounts;
    LegacyAccounts().Set([]() -> LegacyAccountsIntf_t& { return legacyAccounts; });
    MergedFoldersViewer().Set([](const MergedFolders_t& folders) {
        for (const auto& [kind, folderId] : folders)
            RefreshTreeNodes({{static_cast<int>(kind), folderId}});
    });
    OwnTreeSelection().Set([this](fds::NodeType_t items) {
        // Workouts are looked up in their own tree and every other type in the courses tree,
        // whichever layout is on show. Without a selection the result is null.
        const TreeNodePtr_t selected =
            GetTree(items == fds::NodeType_t::Workout ? TreeKind_t::Workouts : TreeKind_t::Courses).GetSelectedNode();
        return selected ? selected->GetNode() : fds::NodePtr_t{};
    });
}

MainFrame_t::~MainFrame_t()
{
    // A running check or download ends with it.
    updates_.reset();
    // The links that lead into this window are cut before its widgets are deleted, so that no call
    // reaches a tree that is gone.
    Database_t::Instance().SetViews(nullptr);
    MergedFoldersViewer().Set({});
    LegacyAccounts().Set({});
    OwnTreeSelection().Set({});
    // The views go while the document that they are registered with is still there.
    delete takeCentralWidget();
    win::ForgetMainWindow();
    // This menu was made without a parent, so no widget deletes it.
    delete treeMenu_;
    instance = nullptr;
}

MainFrame_t& MainFrame_t::Instance()
{
    glo::Assert(instance != nullptr);
    return *instance;
}

bool MainFrame_t::Exists()
{
    return instance != nullptr;
}

// Adds each declared command to the set and notes one entry for each of its places. A layout
// command stands in the View menu and the tool bar, so it gives two entries that share one action,
// and with it one check mark and one enabled state. The pointers must stay valid while further
// commands are added.
void MainFrame_t::CreateCommands()
{
    for (MainCommand_t& declared : GetMainCommands()) {
        commands_.Add(declared.command);
        for (const Place_t& place : declared.places)
            places_.push_back({place, &commands_.Get(declared.command.id)});
    }
}

// Works in a fixed order: create the top menus, hang the sub-menus into them, sort all places,
// then fill. Filling earlier would miss the sub-menus or scatter the sections.
void MainFrame_t::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");
    struct TopMenu_t {
        Bar_t bar;
        win::String_t title;
        const char* name;
    };
    for (const TopMenu_t& menu : {TopMenu_t{Bar_t::FileMenu, strings::FileMenu, "fileMenu"},
                                  TopMenu_t{Bar_t::EditMenu, strings::EditMenu, "editMenu"},
                                  TopMenu_t{Bar_t::ViewMenu, strings::ViewMenu, "viewMenu"},
                                  TopMenu_t{Bar_t::UserMenu, strings::UserMenu, "userMenu"},
                                  TopMenu_t{Bar_t::HelpMenu, strings::HelpMenu, "helpMenu"}}) {
        auto* shown = new afx::Menu_t{menu.title, this};
        shown->setObjectName(menu.name);
        bar->addMenu(shown);
        menus_[menu.bar] = shown;
    }
    // Not part of the menu bar: it pops up where a tree asks for it.
    treeMenu_ = new afx::Menu_t;
    treeMenu_->setObjectName("treeMenu");
    menus_[Bar_t::TreeMenu] = treeMenu_;

    // The sub-menus stand among the commands of their menus; each shows while one of its commands does.
    struct SubMenu_t {
        Bar_t bar;
        win::String_t title;
        const char* name;
        Place_t place;
    };
    // A sub-menu's parent must already be in the map, or the lookup throws. The place {EditMenu,
    // 1, 3} puts the sport menu into the second section of the Edit menu, after the entries with
    // orders 0 to 2.
    for (const SubMenu_t& sub :
         {SubMenu_t{Bar_t::ImportMenu, strings::ImportMenu, "importMenu", {Bar_t::FileMenu, 0, 0}},
          SubMenu_t{Bar_t::ChangeSportMenu, strings::ChangeSportMenu, "changeSportMenu", {Bar_t::EditMenu, 1, 3}},
          SubMenu_t{Bar_t::WeekStartMenu, strings::WeekStartMenu, "weekStartMenu", {Bar_t::ViewMenu, 2, 0}},
          SubMenu_t{
              Bar_t::TreeChangeSportMenu, strings::ChangeSportMenu, "treeChangeSportMenu", {Bar_t::TreeMenu, 1, 0}}}) {
        auto* menu = new afx::Menu_t{sub.title, menus_.at(sub.place.bar)};
        menu->setObjectName(sub.name);
        menus_[sub.bar] = menu;
        // The menu's own action joins the list, so that a sub-menu is sorted and placed like a
        // command.
        places_.push_back({sub.place, menu->menuAction()});
    }

    // The user menu begins with the accounts to switch to, which it lists afresh each time it opens.
    afx::Menu_t* user = menus_.at(Bar_t::UserMenu);
    afx::Connect(*user, &QMenu::aboutToShow, *this, [this, user] { FillUserMenu(*user); });

    // FillBar walks this list once and needs each bar's sections to lie together. Entries with
    // equal places keep the order in which they were added, commands before sub-menus.
    std::ranges::stable_sort(places_, {}, [](const Placed_t& placed) {
        return std::tuple{placed.place.bar, placed.place.section, placed.place.order};
    });
    // The user menu is left out because it is filled at each opening. The tool bar is not in this
    // map; CreateToolBar fills it.
    for (const auto& [bar, menu] : menus_) {
        if (bar != Bar_t::UserMenu)
            FillBar(bar, *menu);
    }
}

void MainFrame_t::FillBar(Bar_t bar, QWidget& widget)
{
    // Empty until the first entry is added, so a bar never begins with a separator. Sections 0, 0,
    // 1 give one separator, before the third entry.
    glo::Optional_t<int> section;
    for (const Placed_t& placed : places_) {
        if (placed.place.bar != bar)
            continue;
        if (section && *section != placed.place.section) {
            // A widget that is not a menu is taken for a tool bar without a check, so callers may
            // pass only these two kinds.
            if (auto* menu = qobject_cast<QMenu*>(&widget))
                afx::AppendSeparator(*menu);
            else
                static_cast<QToolBar&>(widget).addSeparator();
        }
        section = placed.place.section;
        // Adding an action does not hand over its ownership, which is why the same one can stand
        // in several bars.
        widget.addAction(placed.action);
    }
}

void MainFrame_t::FillUserMenu(afx::Menu_t& menu)
{
    // The commands must belong to something other than this menu, as FillBar adds the same actions
    // again below.
    menu.clear();
    afx::Menu_t& users = menu.AddMenu(strings::SwitchUserMenu);
    users.setObjectName("switchUserMenu");
    auto& front = Database_t::Instance();
    // Without an open user the id is empty, so that no account with an id is checked.
    const std::string open = front.IsUserOpen() ? front.GetCurrentUser().guid : std::string{};
    // The group lets only one account be checked at a time, and goes with the sub-menu that is its
    // parent.
    auto* group = new QActionGroup{&users};
    for (const fds::UserInfo_t& account : front.GetAllUsers()) {
        const std::wstring name =
            account.name.empty() ? win::ResourceString_t{strings::UnnamedUser}.GetText() : account.name;
        // Qt reads an ampersand in an action's text as the mark of a shortcut key, so names are
        // escaped first.
        QAction* choice = users.addAction(afx::Text_t{afx::EscapeMenuText(name)});
        choice->setCheckable(true);
        choice->setChecked(account.guid == open);
        group->addAction(choice);
        // The closure runs after the loop has ended, so it keeps its own copy of the id.
        const std::string guid = account.guid;
        afx::Connect(*choice, &QAction::triggered, *this, [this, guid] { SelectUser(guid); });
    }
    menu.addSeparator();
    FillBar(Bar_t::UserMenu, menu);
}

void MainFrame_t::CreateToolBar()
{
    auto* bar = new afx::ToolBarNoClose_t{"mainToolBar"};
    bar->setWindowTitle(afx::Text_t{strings::MainToolBar});
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The commands are added first, so the device box stands after them.
    FillBar(Bar_t::ToolBar, *bar);
    deviceBox_ = new afx::ToolBarComboBox_t{"deviceBox"};
    deviceBox_->setMinimumWidth(DeviceBoxWidth);
    // A unit's name with its id is long; the box widens rather than cut it.
    deviceBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    deviceBox_->setToolTip(afx::Text_t{strings::DeviceBoxPrompt});
    deviceBox_->setStatusTip(afx::Text_t{strings::DeviceBoxPrompt});
    // An index below zero means that nothing is selected, and id 0 belongs to the row that says
    // there is no device. Neither may become the current device.
    afx::OnChoose(*deviceBox_, [this] {
        if (deviceBox_->currentIndex() >= 0 && deviceBox_->GetSelected() != 0)
            Database_t::Instance().SetCurrentDevice(deviceBox_->GetSelected());
    });
    bar->addWidget(deviceBox_);
    addToolBar(bar);
}

QWidget* MainFrame_t::CreateHistoryLayout()
{
    QSplitter* layout = MakeSplitter(Qt::Horizontal, "historyLayout");
    QSplitter* left = MakeSplitter(Qt::Vertical, "historyLeft", layout);
    MakePane(Pane_t::HistoryCalendar, *left);
    activitiesTree_ = new ActivitiesTree_t;
    left->addWidget(activitiesTree_);
    QSplitter* right = MakeSplitter(Qt::Vertical, "historyRight", layout);
    historyList_ = new ListView_t{"historyList", TreeKind_t::History};
    right->addWidget(historyList_);
    MakePane(Pane_t::HistoryGraph, *right);
    // The graph takes the height that the window gains, and the list keeps its own.
    right->setStretchFactor(1, 1);
    right->setSizes({ListHeight, DefaultHeight - ListHeight});
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    // This assigns the whole vector while the other layouts append to it, so the history layout
    // must be created first.
    splitters_ = {layout, left, right};
    // Marks the split for SizeListPanes, unless RestorePlacement finds a stored state for it.
    listSplitters_.push_back(right);
    return layout;
}

QWidget* MainFrame_t::CreateWorkoutsLayout()
{
    QSplitter* layout = MakeSplitter(Qt::Horizontal, "workoutsLayout");
    QSplitter* left = MakeSplitter(Qt::Vertical, "workoutsLeft", layout);
    workoutsTree_ = new WorkoutsTree_t;
    left->addWidget(workoutsTree_);
    MakePane(Pane_t::WorkoutSteps, *left);
    // Here the upper pane grows: at first the tree gets 760 - 250 = 510 and the steps 250.
    left->setStretchFactor(0, 1);
    left->setSizes({DefaultHeight - StepsHeight, StepsHeight});
    // The calendar fills the right side alone. With no list above a graph, this layout adds
    // nothing to listSplitters_.
    MakePane(Pane_t::WorkoutCalendar, *layout);
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    splitters_.push_back(layout);
    splitters_.push_back(left);
    return layout;
}

QWidget* MainFrame_t::CreateCoursesLayout()
{
    QSplitter* layout = MakeSplitter(Qt::Horizontal, "coursesLayout");
    coursesTree_ = new CoursesTree_t;
    layout->addWidget(coursesTree_);
    // A double click on a course point edits it; on anything else it opens and closes the item.
    afx::Connect(*coursesTree_, &QTreeWidget::itemDoubleClicked, *this, [this] {
        // The type is checked first; it is empty when no user is open or nothing is selected, so
        // the node is read only when there is one.
        if (SelectedType() == fds::NodeType_t::CoursePoint)
            EditCourseItem(Database_t::Instance().GetSelectedNode()->GetNode(), this);
    });
    QSplitter* right = MakeSplitter(Qt::Vertical, "coursesRight", layout);
    courseList_ = new ListView_t{"courseList", TreeKind_t::Courses};
    right->addWidget(courseList_);
    MakePane(Pane_t::CourseGraph, *right);
    right->setStretchFactor(1, 1);
    right->setSizes({ListHeight, DefaultHeight - ListHeight});
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    splitters_.push_back(layout);
    splitters_.push_back(right);
    listSplitters_.push_back(right);
    return layout;
}

// History, like any kind not named here, leads to the activities tree.
AbstractTree_t& MainFrame_t::GetTree(TreeKind_t kind)
{
    switch (kind) {
    case TreeKind_t::Workouts:
        return *workoutsTree_;
    case TreeKind_t::Courses:
        return *coursesTree_;
    default:
        return *activitiesTree_;
    }
}

AbstractTree_t& MainFrame_t::GetActiveTree()
{
    // The cast relies on ViewType_t and TreeKind_t giving the same number to the same layout.
    return GetTree(static_cast<TreeKind_t>(view_));
}

ListView_t& MainFrame_t::GetListView()
{
    return view_ == ViewType_t::History ? *historyList_ : *courseList_;
}

void MainFrame_t::ShowView(ViewType_t view)
{
    // Compared before view_ is overwritten, as the answer is needed further down.
    const bool changed = view != view_;
    view_ = view;
    layouts_->setCurrentIndex(static_cast<int>(view));
    Registry_t::Instance().SetView(view);
    // The selection now has to come from the tree of the new layout. GetActiveTree reads view_, so
    // this works only after the assignment above. A closed tree has no selection to pass on.
    if (changed && GetActiveTree().IsOpen())
        GetActiveTree().UpdateNodeSelect();
    commands_.Update();
}

void MainFrame_t::ShowTreeMenu(QPoint where)
{
    treeMenu_->Track(where);
}

void MainFrame_t::RefreshDeviceBox()
{
    // Holds back the box's signals until the method returns, so that refilling it is not taken for
    // a choice by the user.
    const QSignalBlocker quiet{deviceBox_};
    deviceBox_->Clear();
    auto& front = Database_t::Instance();
    // Without a user the box stays empty and disabled.
    if (!front.IsUserOpen()) {
        deviceBox_->setEnabled(false);
        return;
    }
    const fds::UserInfo_t& user = front.GetCurrentUser();
    for (const auto& [id, device] : user.devices)
        deviceBox_->AddItem(device.name, static_cast<std::uint32_t>(id), CommandIcon("Device"));
    // The row with id 0 only fills the box, which is disabled below for a user without devices.
    if (user.devices.empty())
        deviceBox_->AddItem(strings::NoDevice, 0);
    if (user.currentDeviceId)
        deviceBox_->Select(static_cast<std::uint32_t>(*user.currentDeviceId));
    deviceBox_->setEnabled(!user.devices.empty());
}

void MainFrame_t::UpdateTitle()
{
    const std::wstring app = win::ResourceString_t{strings::AppName}.GetText();
    auto& front = Database_t::Instance();
    // A user without a name gets the plain program name, not a title with a gap.
    if (front.IsUserOpen() && !front.GetCurrentUser().name.empty())
        setWindowTitle(
            afx::Text_t{win::ResourceString_t{strings::TitleWithUser}.Format({front.GetCurrentUser().name, app})});
    else
        setWindowTitle(afx::Text_t{app});
}

void MainFrame_t::UpdateFrame()
{
    UpdateTitle();
    RefreshDeviceBox();
    commands_.Update();
}

void MainFrame_t::CloseTree(TreeKind_t tree)
{
    GetTree(tree).CloseTree();
}

void MainFrame_t::OpenTree(TreeKind_t tree)
{
    GetTree(tree).OpenTree();
}

void MainFrame_t::RefreshTree(TreeKind_t tree, const fds::NodeSet_t& expand)
{
    GetTree(tree).Refresh(nullptr, expand);
}

void MainFrame_t::RefreshTreeKeepingState(TreeKind_t tree, const fds::NodeSet_t& expand)
{
    // A closed tree stays closed; RefreshTree passes the request on without this check.
    if (GetTree(tree).IsOpen())
        GetTree(tree).RefreshKeepingState(expand);
}

void MainFrame_t::RefreshNode(TreeKind_t tree, const fds::Node_t& node, const fds::NodeSet_t& expand)
{
    GetTree(tree).RefreshNode(node, expand);
}

void MainFrame_t::SelectNode(TreeKind_t tree, const TreeNodePtr_t& node, const TreeNodePtr_t& parent, bool expand)
{
    GetTree(tree).SelectNode(node, parent, expand);
}

void MainFrame_t::SelectCoursePoint(const fds::Node_t& course, glo::Time_t pointTime)
{
    GetCoursesTree().SelectCoursePoint(course, pointTime);
}

void MainFrame_t::ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node)
{
    GetTree(tree).ShowImportedNode(node);
}

void MainFrame_t::UpdateNodeSelect()
{
    // Only the tree on show takes part; the selections of the other two are left alone.
    GetActiveTree().UpdateNodeSelect();
}

void MainFrame_t::SelectUser(const std::string& guid)
{
    // The user menu's choices and the database's requests both come through here to the document.
    document_.SelectUser(guid);
}

void MainFrame_t::RestorePlacement()
{
    auto& registry = Registry_t::Instance();
    const glo::Bytes_t geometry = registry.GetWindowState(L"Placement");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Taken at the first start, and also when Qt refuses the stored bytes. A free area of 1920 by
    // 1040 gives a window of 1728 by 936, moved to (96, 52).
    if (geometry.empty() || !restoreGeometry(QByteArray{reinterpret_cast<const char*>(geometry.data()),
                                                        static_cast<qsizetype>(geometry.size())})) {
        resize(static_cast<int>(screen.width() * ScreenShare), static_cast<int>(screen.height() * ScreenShare));
        move(screen.center() - rect().center());
    } else if (!isMaximized() && !isFullScreen()) {
        // A maximized or full-screen window already has its size from the system and is left as it
        // is.
        FitToScreen(screen);
    }
    const glo::Bytes_t state = registry.GetWindowState(L"ToolBars");
    // With nothing stored the state is empty; Qt then refuses it and the tool bar stays where it
    // was added.
    restoreState(QByteArray{reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())});
    for (QSplitter* splitter : splitters_) {
        const glo::Bytes_t sizes = registry.GetWindowState(glo::FromQString(splitter->objectName()));
        // A split that was restored leaves the list of those still to be sized, so that
        // SizeListPanes does not override the user's own. For splitters not in that list the
        // removal does nothing.
        if (!sizes.empty() && splitter->restoreState(QByteArray{reinterpret_cast<const char*>(sizes.data()),
                                                                static_cast<qsizetype>(sizes.size())}))
            std::erase(listSplitters_, splitter);
    }
}

void MainFrame_t::FitToScreen(const QRect& screen)
{
    // A place kept from a larger screen, or from a smaller scale, would leave the window's edges off this one.
    const QMargins frame{x() - frameGeometry().x(), y() - frameGeometry().y(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom()};
    // The screen less the window's frame. With borders of 8 and a title of 30, a free area of 1920
    // by 1040 leaves 1904 by 1002.
    const QRect room = screen.marginsRemoved(frame);
    if (room.contains(geometry()))
        return;
    // Only a side that is too long shrinks; a window that is merely misplaced keeps its size.
    resize(std::min(width(), room.width()), std::min(height(), room.height()));
    // std::clamp needs its upper bound to be no lower than its lower one. A minimum size can keep
    // the window wider than the room; the inner std::max then makes both bounds equal, and the
    // left and top edges win.
    move(std::clamp(x(), room.left(), std::max(room.left(), room.right() - width() + 1)),
         std::clamp(y(), room.top(), std::max(room.top(), room.bottom() - height() + 1)));
}

void MainFrame_t::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Set and tested in one step, so that later shows, such as after minimizing, leave the window
    // alone.
    if (std::exchange(shownOnce_, true))
        return;
    // Queued, so that it runs from the event loop once this event has been handled. As the window
    // is the context object, Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The window may have been hidden or maximized while the call waited. The lists are
            // sized in any case.
            if (isVisible() && !isMaximized() && !isFullScreen() && screen())
                FitToScreen(screen()->availableGeometry());
            SizeListPanes();
        },
        Qt::QueuedConnection);
}

void MainFrame_t::SizeListPanes()
{
    // Every layout is as tall as the stack that holds them, shown or not.
    const int height = layouts_->height();
    // Emptying the member while taking its content makes this a one-time step; a second call finds
    // nothing to size.
    for (QSplitter* splitter : std::exchange(listSplitters_, {})) {
        const int room = height - splitter->handleWidth();
        // With a height of 700 and a handle of 5 the room is 695: the share gives 312, less than
        // 340, so the list gets 312 and the graph 383. With a room of 895 the share would be 402,
        // so the list stops at 340.
        const int list = std::min(ListHeight, static_cast<int>(room * ListShare));
        splitter->setSizes({list, room - list});
    }
}

void MainFrame_t::SavePlacement()
{
    auto& registry = Registry_t::Instance();
    // Passes on a view of the bytes without a copy; it is valid only during the call, as the array
    // is often a temporary.
    const auto store = [&](const std::wstring& name, const QByteArray& bytes) {
        registry.SetWindowState(name, glo::ByteView_t{reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                      static_cast<std::size_t>(bytes.size())});
    };
    // These names and the splitters' object names must match those that RestorePlacement reads.
    store(L"Placement", saveGeometry());
    store(L"ToolBars", saveState());
    for (QSplitter* splitter : splitters_)
        store(glo::FromQString(splitter->objectName()), splitter->saveState());
    // The columns of both lists are stored, whichever layout is on show.
    historyList_->GetListParent().GetListDialog().StoreColumns();
    courseList_->GetListParent().GetListDialog().StoreColumns();
}

void MainFrame_t::closeEvent(QCloseEvent* event)
{
    // Asked before anything is stored, so a refused close changes nothing.
    if (!updates_->MayClose()) {
        event->ignore();
        return;
    }
    // What is typed in the notes is stored before the window goes.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    // Done while the window still stands as the user left it; accepting the event then hides it.
    SavePlacement();
    event->accept();
}

void MainFrame_t::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A change of theme alters colors or fonts, so both lists are formatted anew, including one on
    // a hidden layout.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        for (ListView_t* list : {historyList_, courseList_})
            list->GetListParent().GetListDialog().Reformat();
}

} // namespace ko
