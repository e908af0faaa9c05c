#include "shell/frame/MainFrame.h"

#include "accounts/Database.h"
#include "afx/commands/Menu.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/Ctrl.h"
#include "afx/core/Text.h"
#include "afx/drawing/Icon.h"
#include "backup/AccountCommands.h"
#include "backup/Strings.h"
#include "dialogs/Strings.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/AddUserDeviceDialog.h"
#include "dialogs/items/CoursePointDialog.h"
#include "dialogs/items/HistoryDialog.h"
#include "dialogs/profile/UserProfileDialog.h"
#include "glo/Assert.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/list/ListView.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/RefreshTreeNodes.h"
#include "tdb/splash/SlideShow.h"
#include "transfers/DeviceCommands.h"
#include "transfers/Strings.h"
#include "win/MessageBox.h"
#include "win/VersionInfo.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ko {
namespace {

MainFrame_t* instance = nullptr;

constexpr int DefaultWidth = 1180;
constexpr int DefaultHeight = 760;
constexpr int TreeWidth = 300;
constexpr int DeviceBoxWidth = 180;

QIcon Icon(const char* name)
{
    return afx::LoadIcon(QString{":/shell/%1.svg"}.arg(name));
}

QSplitter* MakeSplitter(Qt::Orientation orientation, const char* name, QWidget* parent = nullptr)
{
    auto* splitter = new QSplitter{orientation, parent};
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

const win::String_t WeekDays[]{strings::Monday, strings::Tuesday,  strings::Wednesday, strings::Thursday,
                               strings::Friday, strings::Saturday, strings::Sunday};

bool IsUnits(mat::MeasurementSystemType_t type)
{
    return mat::Units_t::Get().GetMeasurementSystem().GetType() == type;
}

void SetUnits(mat::MeasurementSystemType_t type)
{
    mat::Units_t::Get().ApplyMeasurementSystem(*mat::GetMeasurementSystems().at(type));
    Document_t::Instance().UpdateAllViews();
}

bool HasOpenUser()
{
    return Database_t::Instance().IsUserOpen();
}

/// The type of the selection of the tree on show, if there is one.
glo::Optional_t<fds::NodeType_t> SelectedType()
{
    const NodeDataPtr_t selected = HasOpenUser() ? Database_t::Instance().GetSelectedNode() : NodeDataPtr_t{};
    return selected ? glo::Optional_t{selected->GetNode()->GetType()} : glo::Optional_t<fds::NodeType_t>{};
}

} // namespace

MainFrame_t::MainFrame_t()
{
    glo::Assert(!instance);
    instance = this;
    setObjectName("mainFrame");
    setWindowIcon(afx::LoadIcon(":/shell/Program.svg"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    CreateCommands();
    layouts_ = new QStackedWidget;
    layouts_->setObjectName("layouts");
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
        if (message.isEmpty())
            statusBar()->showMessage(afx::Text_t{strings::Ready});
    });

    for (AbstractTree_t* tree :
         {static_cast<AbstractTree_t*>(activitiesTree_), static_cast<AbstractTree_t*>(workoutsTree_),
          static_cast<AbstractTree_t*>(coursesTree_)})
        tree->SetContextMenuHandler([this](QPoint where) { ShowTreeMenu(where); });

    view_ = Registry_t::Instance().GetView();
    layouts_->setCurrentIndex(static_cast<int>(view_));
    RestorePlacement();
    UpdateTitle();
    win::SetMainWindow(this);
    Database_t::Instance().SetViews(this);
    static LegacyAccounts_t legacyAccounts;
    SetLegacyAccounts(&legacyAccounts);
    SetMergedFoldersViewer([this](const MergedFolders_t& folders) {
        for (const TreeKind_t kind : {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses}) {
            if (!folders.contains(kind) && GetTree(kind).IsOpen())
                GetTree(kind).RefreshKeepingState();
        }
        for (const auto& [kind, folderId] : folders)
            RefreshTreeNodes({{static_cast<int>(kind), folderId}});
    });
}

MainFrame_t::~MainFrame_t()
{
    Database_t::Instance().SetViews(nullptr);
    SetMergedFoldersViewer({});
    SetLegacyAccounts(nullptr);
    // The views go while the document that they are registered with is still there.
    delete takeCentralWidget();
    win::ForgetMainWindow();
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

void MainFrame_t::CreateCommands()
{
    using mat::MeasurementSystemType_t;
    const auto add = [this](const char* name, const win::String_t& text, std::function<void()> handler) -> auto& {
        return commands_.Add(name, text, std::move(handler));
    };
    const auto historyShown = [this] { return view_ == ViewType_t::History && HasOpenUser(); };

    add("viewHistory", strings::HistoryLayout, [this] { ShowView(ViewType_t::History); })
        .ChosenWhen([this] { return view_ == ViewType_t::History; })
        .WithIcon(Icon("HistoryView"))
        .WithShortcut(Qt::CTRL | Qt::Key_1)
        .WithPrompt(strings::HistoryLayoutPrompt);
    add("viewWorkouts", strings::WorkoutsLayout, [this] { ShowView(ViewType_t::Workouts); })
        .ChosenWhen([this] { return view_ == ViewType_t::Workouts; })
        .WithIcon(Icon("WorkoutsView"))
        .WithShortcut(Qt::CTRL | Qt::Key_2)
        .WithPrompt(strings::WorkoutsLayoutPrompt);
    add("viewCourses", strings::CoursesLayout, [this] { ShowView(ViewType_t::Courses); })
        .ChosenWhen([this] { return view_ == ViewType_t::Courses; })
        .WithIcon(Icon("CoursesView"))
        .WithShortcut(Qt::CTRL | Qt::Key_3)
        .WithPrompt(strings::CoursesLayoutPrompt);
    add("metricUnits", strings::MetricUnits, [] {
        SetUnits(MeasurementSystemType_t::Metric);
    }).ChosenWhen([] {
          return IsUnits(MeasurementSystemType_t::Metric);
      }).WithPrompt(strings::UnitsPrompt);
    add("statuteUnits", strings::StatuteUnits, [] {
        SetUnits(MeasurementSystemType_t::Statute);
    }).ChosenWhen([] {
          return IsUnits(MeasurementSystemType_t::Statute);
      }).WithPrompt(strings::UnitsPrompt);
    for (int day = 0; day < static_cast<int>(std::size(WeekDays)); ++day) {
        const std::string name = "weekStart" + std::to_string(day);
        add(name.c_str(), WeekDays[day], [day] {
            Database_t::Instance().SetWeekStartDay(day);
        }).ChosenWhen([day] {
              return HasOpenUser() && Database_t::Instance().GetWeekStartDay() == day;
          }).EnabledWhen(HasOpenUser);
    }

    add("receiveFromDevice", transfers::strings::ReceiveCommand,
        [this] {
            ShowView(ViewType_t::History);
            ReceiveFromDevice(this);
            UpdateFrame();
        })
        .EnabledWhen(HasOpenUser)
        .WithIcon(Icon("ReceiveFromDevice"))
        .WithPrompt(transfers::strings::ReceivePrompt);
    add("sendToDevice", transfers::strings::SendCommand,
        [this] {
            SendToDevice(this);
            UpdateFrame();
        })
        .EnabledWhen([] {
            return HasOpenUser() && (Database_t::Instance().HasWorkouts() || Database_t::Instance().HasCourses());
        })
        .WithIcon(Icon("SendToDevice"))
        .WithShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_W)
        .WithPrompt(transfers::strings::SendPrompt);
    add("importHistory", strings::ImportHistory, [] { ImportHistory(); })
        .EnabledWhen(HasOpenUser)
        .WithIcon(Icon("ImportFile"))
        .WithShortcut(Qt::CTRL | Qt::Key_I)
        .WithPrompt(strings::ImportHistoryPrompt);
    add("importWorkouts", strings::ImportWorkouts, [] { ImportWorkouts(); })
        .EnabledWhen(HasOpenUser)
        .WithPrompt(strings::ImportWorkoutsPrompt);
    add("importCourses", strings::ImportCourses, [] { ImportCourses(); })
        .EnabledWhen(HasOpenUser)
        .WithPrompt(strings::ImportCoursesPrompt);
    add("importNewLeaf", strings::ImportNewLeaf, [] { ImportNewLeaf(); })
        .EnabledWhen(HasOpenUser)
        .WithPrompt(strings::ImportNewLeafPrompt);
    add("export", strings::Export, [] { ExportSelection(); })
        .EnabledWhen(CanExport)
        .WithIcon(Icon("ExportFile"))
        .WithShortcut(Qt::CTRL | Qt::Key_E)
        .WithPrompt(strings::ExportPrompt);
    add("viewInEarth", strings::ViewInEarth, [] { ViewInEarth(); })
        .EnabledWhen(CanViewInEarth)
        .WithIcon(Icon("Earth"))
        .WithPrompt(strings::ViewInEarthPrompt);
    add("exit", strings::Exit, [this] { close(); }).WithShortcut(QKeySequence::Quit).WithPrompt(strings::ExitPrompt);

    add("undo", strings::Undo, [] { Undo(); })
        .EnabledWhen(CanUndo)
        .WithIcon(Icon("Undo"))
        .WithShortcut(QKeySequence::Undo)
        .WithPrompt(strings::UndoPrompt);
    add("redo", strings::Redo, [] { Redo(); })
        .EnabledWhen(CanRedo)
        .WithIcon(Icon("Redo"))
        .WithShortcut(Qt::CTRL | Qt::Key_Y)
        .WithPrompt(strings::RedoPrompt);
    add("newFolder", strings::NewFolder, [] { AddFolder(); })
        .EnabledWhen(CanAddFolder)
        .WithIcon(Icon("NewFolder"))
        .WithShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_N)
        .WithPrompt(strings::NewFolderPrompt);
    add("rename", strings::Rename, [] { Rename(); })
        .EnabledWhen(CanRename)
        .WithShortcut(Qt::Key_F2)
        .WithPrompt(strings::RenamePrompt);
    add("delete", strings::Delete, [] { DeleteSelection(); })
        .EnabledWhen(CanDelete)
        .WithIcon(Icon("Delete"))
        .WithShortcut(QKeySequence::Delete)
        .WithPrompt(strings::DeletePrompt);
    const std::pair<const char*, win::String_t> sports[]{
        {"sportRunning", strings::Running}, {"sportBiking", strings::Biking}, {"sportOther", strings::Other}};
    for (int sport = 0; sport < ftx::SportCount; ++sport)
        add(sports[sport].first, sports[sport].second, [sport] { ChangeSport(static_cast<ftx::Sport_t>(sport)); })
            .EnabledWhen(CanChangeSport)
            .WithIcon(Icon(sport == 0   ? "Running"
                           : sport == 1 ? "Biking"
                                        : "Other"))
            .WithPrompt(strings::ChangeSportPrompt);
    add("createCourse", strings::CreateCourse, [] { CreateCourseFromActivity(); })
        .EnabledWhen([=] { return historyShown() && CanCreateCourse(); })
        .WithIcon(Icon("Course"))
        .WithPrompt(strings::CreateCoursePrompt);
    const auto selectedWorkout = [this]() -> TreeNodePtr_t {
        const TreeNodePtr_t node = view_ == ViewType_t::Workouts && workoutsTree_->IsOpen()
                                       ? workoutsTree_->GetSelectedNode()
                                       : TreeNodePtr_t{};
        return node && node->GetNode()->GetType() == fds::NodeType_t::Workout ? node : TreeNodePtr_t{};
    };
    add("editWorkout", strings::EditWorkout, [=, this] {
        workoutsTree_->EditWorkout(selectedWorkout());
    }).EnabledWhen([=] {
          return static_cast<bool>(selectedWorkout());
      }).WithPrompt(strings::EditWorkoutPrompt);
    add("scheduleWorkout", strings::ScheduleWorkout, [=, this] {
        workoutsTree_->ScheduleWorkout(selectedWorkout());
    }).EnabledWhen([=] {
          return static_cast<bool>(selectedWorkout());
      }).WithPrompt(strings::ScheduleWorkoutPrompt);
    add("newWorkout", strings::NewWorkout, [this] {
        workoutsTree_->NewWorkout();
    }).EnabledWhen([this] {
          return view_ == ViewType_t::Workouts && workoutsTree_->IsOpen();
      }).WithPrompt(strings::NewWorkoutPrompt);
    add("duplicateWorkout", strings::DuplicateWorkout, [=, this] {
        workoutsTree_->DuplicateWorkout(selectedWorkout());
    }).EnabledWhen([=] {
          return static_cast<bool>(selectedWorkout());
      }).WithPrompt(strings::DuplicateWorkoutPrompt);
    add("compare", strings::CompareItems, [] { Compare(); })
        .EnabledWhen(CanCompare)
        .WithPrompt(strings::CompareItemsPrompt);

    const auto newActivity = [this] {
        HistoryDialog_t{glo::Time_t{}, win::ResourceString_t{dialogs::strings::ActivityProperties}.GetText(), this}
            .DoModal();
    };
    const auto canAddActivity = [=] {
        const auto type = SelectedType();
        return historyShown() && (type == fds::NodeType_t::Folder || type == fds::NodeType_t::Week);
    };
    add("newActivity", dialogs::strings::NewActivityCommand, newActivity)
        .EnabledWhen(canAddActivity)
        .WithShortcut(Qt::CTRL | Qt::Key_R)
        .WithPrompt(dialogs::strings::NewActivityPrompt);
    add("newActivityInTree", dialogs::strings::NewActivityTreeCommand, newActivity)
        .EnabledWhen(canAddActivity)
        .WithPrompt(dialogs::strings::NewActivityPrompt);
    add("editItem", dialogs::strings::EditCommand,
        [this] { EditCourseItem(Database_t::Instance().GetSelectedNode()->GetNode(), this); })
        .EnabledWhen([this] {
            const auto type = SelectedType();
            return view_ == ViewType_t::Courses &&
                   (type == fds::NodeType_t::Course || type == fds::NodeType_t::CoursePoint);
        })
        .WithPrompt(dialogs::strings::EditPrompt);
    add("addDevice", dialogs::strings::AddDeviceCommand,
        [this] {
            if (AddUserDevice())
                UpdateFrame();
        })
        .EnabledWhen(HasOpenUser)
        .WithPrompt(dialogs::strings::AddDevicePrompt);
    add("userProfile", dialogs::strings::UserProfileCommand,
        [] {
            if (ShowUserProfile())
                RefreshAllTrees();
        })
        .EnabledWhen(HasOpenUser)
        .WithShortcut(Qt::CTRL | Qt::Key_U)
        .WithPrompt(dialogs::strings::UserProfilePrompt);
    add("newUser", dialogs::strings::NewUserCommand, [this] {
        if (NewUser({}))
            UpdateFrame();
    }).WithPrompt(dialogs::strings::NewUserPrompt);
    add("deleteUser", strings::DeleteUser, [] { DeleteUser(); })
        .EnabledWhen(CanDeleteUser)
        .WithPrompt(strings::DeleteUserPrompt);
    add("backup", backup::strings::BackupCommand, [] { BackupOpenUser(); })
        .EnabledWhen(HasOpenUser)
        .OnUpdate([](afx::Command_t& command) {
            // The menu names the account that a backup would save.
            const std::wstring name = HasOpenUser() ? Database_t::Instance().GetCurrentUser().name : std::wstring{};
            command.setText(afx::Text_t{
                name.empty() ? win::ResourceString_t{backup::strings::BackupCommand}.GetText()
                             : win::ResourceString_t{strings::BackupNamedUser}.Format(afx::EscapeMenuText(name))});
        })
        .WithPrompt(backup::strings::BackupPrompt);
    add("restore", backup::strings::RestoreCommand, [this] {
        RestoreFromBackup();
        UpdateFrame();
    }).WithPrompt(backup::strings::RestorePrompt);
    add("mergeLegacy", backup::strings::MergeLegacyCommand, [] { MergeLegacyUserData(); })
        .EnabledWhen(HasOpenUser)
        .WithPrompt(backup::strings::MergeLegacyPrompt);
    add("migrateLegacy", backup::strings::MigrateLegacyCommand, [this] {
        if (MigrateLegacyUsers(win::ResourceString_t{backup::strings::MigrateInstructions}.GetText())) {
            ShowView(ViewType_t::History);
            UpdateFrame();
        }
    }).WithPrompt(backup::strings::MigrateLegacyPrompt);
    add("about", strings::About, [this] {
        const std::wstring name = win::ResourceString_t{strings::AppName}.GetText();
        win::ShowMessageBox(win::ResourceString_t{strings::AboutText}.Format(
                                {name, win::VersionInfo_t::Get().GetFileVersion().ToString()}),
                            win::Buttons_t::Ok, win::Icon_t::Information);
        tdb::SlideShow_t{true, nullptr, this}.DoModal();
    }).WithPrompt(strings::AboutPrompt);
}

void MainFrame_t::CreateMenus()
{
    const auto get = [this](const char* name) -> QAction* { return &commands_.Get(name); };
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");

    auto* file = new afx::Menu_t{strings::FileMenu, this};
    file->setObjectName("fileMenu");
    afx::Menu_t& imports = file->AddMenu(strings::ImportMenu);
    imports.setObjectName("importMenu");
    imports.Add({get("importHistory"), get("importWorkouts"), get("importCourses"), afx::SeparatorItem,
                 get("importNewLeaf"), get("mergeLegacy")});
    file->Add({get("export"), afx::SeparatorItem, get("receiveFromDevice"), get("sendToDevice"), afx::SeparatorItem,
               get("viewInEarth"), afx::SeparatorItem, get("exit")});
    bar->addMenu(file);

    auto* edit = new afx::Menu_t{strings::EditMenu, this};
    edit->setObjectName("editMenu");
    edit->Add({get("undo"), get("redo"), afx::SeparatorItem, get("newFolder"), get("rename"), get("delete")});
    afx::Menu_t& sport = edit->AddMenu(strings::ChangeSportMenu);
    sport.setObjectName("changeSportMenu");
    sport.Add({get("sportRunning"), get("sportBiking"), get("sportOther")});
    edit->Add({afx::SeparatorItem, get("newActivity"), get("editItem"), get("createCourse"), get("compare")});
    // The workout dialogs are offered once their library has registered them.
    if (WorkoutsTree_t::HasWorkoutEditor())
        edit->Add({get("editWorkout")});
    if (WorkoutsTree_t::HasWorkoutScheduler())
        edit->Add({get("scheduleWorkout")});
    if (WorkoutsTree_t::HasWorkoutDuplicator())
        edit->Add({get("duplicateWorkout")});
    if (WorkoutsTree_t::HasWorkoutCreator())
        edit->Add({get("newWorkout")});
    bar->addMenu(edit);

    auto* view = new afx::Menu_t{strings::ViewMenu, this};
    view->setObjectName("viewMenu");
    view->Add({get("viewHistory"), get("viewWorkouts"), get("viewCourses"), afx::SeparatorItem, get("metricUnits"),
               get("statuteUnits"), afx::SeparatorItem});
    afx::Menu_t& weekStart = view->AddMenu(strings::WeekStartMenu);
    weekStart.setObjectName("weekStartMenu");
    for (int day = 0; day < static_cast<int>(std::size(WeekDays)); ++day)
        weekStart.Add({get(("weekStart" + std::to_string(day)).c_str())});
    bar->addMenu(view);

    auto* user = new afx::Menu_t{strings::UserMenu, this};
    user->setObjectName("userMenu");
    afx::Connect(*user, &QMenu::aboutToShow, *this, [this, user] { FillUserMenu(*user); });
    bar->addMenu(user);

    auto* help = new afx::Menu_t{strings::HelpMenu, this};
    help->setObjectName("helpMenu");
    help->Add({get("about")});
    bar->addMenu(help);

    // The layouts, the units and the week days are each one choice among several.
    for (std::initializer_list<const char*> group :
         {std::initializer_list<const char*>{"viewHistory", "viewWorkouts", "viewCourses"},
          std::initializer_list<const char*>{"metricUnits", "statuteUnits"}}) {
        auto* actions = new QActionGroup{this};
        for (const char* name : group)
            actions->addAction(get(name));
    }

    treeMenu_ = new afx::Menu_t;
    treeMenu_->setObjectName("treeMenu");
    treeMenu_->Add({get("newFolder"), get("rename"), get("delete"), afx::SeparatorItem});
    afx::Menu_t& treeSport = treeMenu_->AddMenu(strings::ChangeSportMenu);
    treeSport.Add({get("sportRunning"), get("sportBiking"), get("sportOther")});
    treeMenu_->Add({get("newActivityInTree"), get("editItem"), get("createCourse"), get("compare")});
    if (WorkoutsTree_t::HasWorkoutEditor())
        treeMenu_->Add({get("editWorkout")});
    if (WorkoutsTree_t::HasWorkoutScheduler())
        treeMenu_->Add({get("scheduleWorkout")});
    if (WorkoutsTree_t::HasWorkoutDuplicator())
        treeMenu_->Add({get("duplicateWorkout")});
    if (WorkoutsTree_t::HasWorkoutCreator())
        treeMenu_->Add({get("newWorkout")});
    treeMenu_->Add({afx::SeparatorItem, get("export"), get("viewInEarth")});

    // A layout's own commands show with it only, so that the menus stay short and each item keeps its key.
    const std::pair<std::vector<ViewType_t>, std::vector<const char*>> owned[]{
        {{ViewType_t::History},
         {"newActivity", "newActivityInTree", "createCourse", "sportRunning", "sportBiking", "sportOther"}},
        {{ViewType_t::Courses}, {"editItem"}},
        {{ViewType_t::History, ViewType_t::Courses}, {"compare"}},
        {{ViewType_t::Workouts}, {"editWorkout", "scheduleWorkout", "newWorkout", "duplicateWorkout"}}};
    for (const auto& [layouts, names] : owned)
        for (const char* name : names)
            commands_.Get(name).OnUpdate([this, layouts](afx::Command_t& command) {
                command.setVisible(std::ranges::find(layouts, view_) != layouts.end());
            });
    commands_.Get("sportRunning").OnUpdate([this, menus = std::vector<QMenu*>{&sport, &treeSport}](afx::Command_t&) {
        for (QMenu* menu : menus)
            menu->menuAction()->setVisible(view_ == ViewType_t::History);
    });
}

void MainFrame_t::FillUserMenu(afx::Menu_t& menu)
{
    menu.clear();
    afx::Menu_t& users = menu.AddMenu(strings::SwitchUserMenu);
    users.setObjectName("switchUserMenu");
    auto& front = Database_t::Instance();
    const std::string open = front.IsUserOpen() ? front.GetCurrentUser().guid : std::string{};
    auto* group = new QActionGroup{&users};
    for (const fds::UserInfo_t& account : front.GetAllUsers()) {
        const std::wstring name =
            account.name.empty() ? win::ResourceString_t{strings::UnnamedUser}.GetText() : account.name;
        QAction* choice = users.addAction(afx::Text_t{afx::EscapeMenuText(name)});
        choice->setCheckable(true);
        choice->setChecked(account.guid == open);
        group->addAction(choice);
        const std::string guid = account.guid;
        afx::Connect(*choice, &QAction::triggered, *this, [this, guid] { SelectUser(guid); });
    }
    menu.Add({afx::SeparatorItem, &commands_.Get("userProfile"), &commands_.Get("addDevice"), afx::SeparatorItem,
              &commands_.Get("newUser"), &commands_.Get("deleteUser"), afx::SeparatorItem, &commands_.Get("backup"),
              &commands_.Get("restore"), afx::SeparatorItem, &commands_.Get("migrateLegacy")});
}

void MainFrame_t::CreateToolBar()
{
    const auto get = [this](const char* name) -> QAction* { return &commands_.Get(name); };
    auto* bar = new afx::ToolBarNoClose_t{"mainToolBar"};
    bar->setWindowTitle(afx::Text_t{strings::MainToolBar});
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->Add({get("viewHistory"), get("viewWorkouts"), get("viewCourses"), afx::SeparatorItem, get("importHistory"),
              get("export"), afx::SeparatorItem, get("undo"), get("redo"), get("delete"), afx::SeparatorItem,
              get("viewInEarth"), afx::SeparatorItem, get("receiveFromDevice"), get("sendToDevice")});
    deviceBox_ = new afx::ToolBarComboBox_t{"deviceBox"};
    deviceBox_->setMinimumWidth(DeviceBoxWidth);
    deviceBox_->setToolTip(afx::Text_t{strings::DeviceBoxPrompt});
    deviceBox_->setStatusTip(afx::Text_t{strings::DeviceBoxPrompt});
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
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    splitters_ = {layout, left, right};
    return layout;
}

QWidget* MainFrame_t::CreateWorkoutsLayout()
{
    QSplitter* layout = MakeSplitter(Qt::Horizontal, "workoutsLayout");
    workoutsTree_ = new WorkoutsTree_t;
    layout->addWidget(workoutsTree_);
    MakePane(Pane_t::WorkoutCalendar, *layout);
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    splitters_.push_back(layout);
    return layout;
}

QWidget* MainFrame_t::CreateCoursesLayout()
{
    QSplitter* layout = MakeSplitter(Qt::Horizontal, "coursesLayout");
    coursesTree_ = new CoursesTree_t;
    layout->addWidget(coursesTree_);
    // A double click on a course point edits it; on anything else it opens and closes the item.
    afx::Connect(*coursesTree_, &QTreeWidget::itemDoubleClicked, *this, [this] {
        if (SelectedType() == fds::NodeType_t::CoursePoint)
            EditCourseItem(Database_t::Instance().GetSelectedNode()->GetNode(), this);
    });
    QSplitter* right = MakeSplitter(Qt::Vertical, "coursesRight", layout);
    courseList_ = new ListView_t{"courseList", TreeKind_t::Courses};
    right->addWidget(courseList_);
    MakePane(Pane_t::CourseGraph, *right);
    layout->setStretchFactor(1, 1);
    layout->setSizes({TreeWidth, DefaultWidth - TreeWidth});
    splitters_.push_back(layout);
    splitters_.push_back(right);
    return layout;
}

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
    return GetTree(static_cast<TreeKind_t>(view_));
}

ListView_t& MainFrame_t::GetListView()
{
    return view_ == ViewType_t::History ? *historyList_ : *courseList_;
}

void MainFrame_t::ShowView(ViewType_t view)
{
    const bool changed = view != view_;
    view_ = view;
    layouts_->setCurrentIndex(static_cast<int>(view));
    Registry_t::Instance().SetView(view);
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
    const QSignalBlocker quiet{deviceBox_};
    deviceBox_->Clear();
    auto& front = Database_t::Instance();
    if (!front.IsUserOpen()) {
        deviceBox_->setEnabled(false);
        return;
    }
    const fds::UserInfo_t& user = front.GetCurrentUser();
    for (const auto& [id, device] : user.devices)
        deviceBox_->AddItem(device.name, static_cast<std::uint32_t>(id), Icon("Device"));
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

void MainFrame_t::ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node)
{
    GetTree(tree).ShowImportedNode(node);
}

void MainFrame_t::UpdateNodeSelect()
{
    GetActiveTree().UpdateNodeSelect();
}

void MainFrame_t::SelectUser(const std::string& guid)
{
    document_.SelectUser(guid);
}

void MainFrame_t::RestorePlacement()
{
    auto& registry = Registry_t::Instance();
    const glo::Bytes_t geometry = registry.GetWindowState(L"Placement");
    if (geometry.empty() || !restoreGeometry(QByteArray{reinterpret_cast<const char*>(geometry.data()),
                                                        static_cast<qsizetype>(geometry.size())})) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        resize(std::min(DefaultWidth, screen.width()), std::min(DefaultHeight, screen.height()));
        move(screen.center() - rect().center());
    }
    const glo::Bytes_t state = registry.GetWindowState(L"ToolBars");
    restoreState(QByteArray{reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())});
    for (QSplitter* splitter : splitters_) {
        const glo::Bytes_t sizes = registry.GetWindowState(glo::FromQString(splitter->objectName()));
        if (!sizes.empty())
            splitter->restoreState(
                QByteArray{reinterpret_cast<const char*>(sizes.data()), static_cast<qsizetype>(sizes.size())});
    }
}

void MainFrame_t::SavePlacement()
{
    auto& registry = Registry_t::Instance();
    const auto store = [&](const std::wstring& name, const QByteArray& bytes) {
        registry.SetWindowState(name, glo::ByteView_t{reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                      static_cast<std::size_t>(bytes.size())});
    };
    store(L"Placement", saveGeometry());
    store(L"ToolBars", saveState());
    for (QSplitter* splitter : splitters_)
        store(glo::FromQString(splitter->objectName()), splitter->saveState());
    historyList_->GetListParent().GetListDialog().StoreColumns();
    courseList_->GetListParent().GetListDialog().StoreColumns();
}

void MainFrame_t::closeEvent(QCloseEvent* event)
{
    // What is typed in the notes is stored before the window goes.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    SavePlacement();
    event->accept();
}

void MainFrame_t::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        for (ListView_t* list : {historyList_, courseList_})
            list->GetListParent().GetListDialog().Reformat();
}

} // namespace ko
