#include "accounts/Database.h"
#include "afx/core/Application.h"
#include "afx/testing/User.h"
#include "backup/BackupUserDialog.h"
#include "backup/RestoreUserDialog.h"
#include "err/FatalDialog.h"
#include "err/OldErrDlg.h"
#include "faults/driver/FullDisk.h"
#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseSummary.h"
#include "fds/Database.h"
#include "fds/users/BeforeCopyChunk.h"
#include "fds/users/NewUser.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "shell/Registry.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Runs one command of the main window on the account of the environment's folders, as a user would, and answers
// every dialog that it opens. It links what Korrimo links and makes the same main window, so that the command runs
// the code that a user's choice of it runs; only the splash and the first start's questions are left out. What the
// user would read goes to the standard output, a line each:
//
//     started            the command was triggered
//     message TEXT       a message box, or the last words of a progress dialog
//     stopped            the process has stopped itself where --stop-at asked, to be killed there
//     finished           the command returned
//
// faults_driver account UNIT BACKUPS       makes the account "Ann" with the unit folder and the backup folder
// faults_driver accounts                   prints "account PATH" for each database that the program takes for one
// faults_driver COMMAND [PATH] [--disk FOLDER ROOM | --limit ROOM | --stop-at BYTES]
//     importHistory, importWorkouts, importCourses and export take a path; receiveFromDevice, sendToDevice, backup
//     and restore none. With --disk the folder, which holds all that the command writes, is a disk with only ROOM
//     bytes free while the command runs; with --limit, or where no disk can be mounted, each file may grow only
//     by ROOM bytes. With --stop-at the process stops itself (SIGSTOP) before the chunk of an account's copy that
//     begins at or past BYTES, or, when the copy is shorter, once the command's progress dialog shows its result.
namespace {

using namespace std::chrono_literals;

/// The unit id of the FIT unit that the tests write.
constexpr std::uint32_t UnitId = 3000000001;

/// Our exceptions hold their message as wide text; only a library's is narrow, in UTF-8.
std::wstring MessageOf(const std::exception& failure)
{
    const auto* ours = dynamic_cast<const glo::Exception_t*>(&failure);
    return ours ? ours->GetMessage() : glo::FromUtf8(failure.what());
}

void Say(const std::string& what, const std::wstring& text = {})
{
    std::string line = what;
    if (!text.empty()) {
        std::string words = glo::ToUtf8(text);
        for (char& c : words)
            if (c == '\n' || c == '\r')
                c = ' ';
        line += " " + words;
    }
    std::cout << line << std::endl;
}

int MakeAccount(const std::wstring& unit, const std::wstring& backups)
{
    auto& database = fds::Database_t::Instance();
    database.CreateUser({.name = L"Ann", .profile = {}});
    // The unit is the account's already, as after the Add User Device dialog of its first transfer.
    database.SetCurrentDevice(database.AddDevice(UnitId, {}, L"Trailrunner 310", {}, {}, {}, {}));
    win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"unit", unit);
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(backups);
    return EXIT_SUCCESS;
}

/// What the program takes for accounts, one line "account PATH" each.
int ListAccounts()
{
    const auto summary = fdi::DatabaseManager_t::Instance().GetSummary();
    for (const auto& database : summary.GetGoodDatabases())
        Say("account", database->path);
    return EXIT_SUCCESS;
}

/// Where the process stops itself, in bytes of an account's copy, when it is to.
glo::Optional_t<std::uint64_t> stopAt;

/// Stops the whole process where it is, once, after saying so: the copy's thread and the window's stand still until
/// the test kills them.
void StopHere()
{
    static std::atomic<bool> stopped = false;
    if (!stopAt || stopped.exchange(true))
        return;
    Say("stopped");
    std::raise(SIGSTOP);
}

QAbstractButton* FindButton(QWidget& dialog, const char* name)
{
    return dialog.findChild<QAbstractButton*>(name);
}

/// Plays a user who agrees to everything: whichever modal window is in front is answered once it is ready.
class User_t {
public:
    explicit User_t(std::wstring path) : path_(std::move(path)) { LookAgainSoon(); }

private:
    void LookAgainSoon()
    {
        // A new timer each time, since a step that opens a nested dialog would keep a repeating one from firing.
        QTimer::singleShot(5ms, &context_, [this] {
            LookAgainSoon();
            Look();
        });
    }

    void Look()
    {
        QWidget* window = QApplication::activeModalWidget();
        // A window that is being answered may open another, which is answered meanwhile.
        if (!window || !window->isVisible() || answering_.contains(window))
            return;
        answering_.insert(window);
        try {
            Answer(*window);
        } catch (const std::exception& failure) {
            Say("message", L"The driver could not answer a dialog: " + MessageOf(failure));
        }
        answering_.erase(window);
    }

    void Answer(QWidget& window)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            Say("message", box->text().toStdWString());
            for (const auto button : {QMessageBox::Yes, QMessageBox::Ok})
                if (QAbstractButton* found = box->button(button))
                    return found->click();
            return box->buttons().front()->click();
        }
        if (auto* files = qobject_cast<QFileDialog*>(&window)) {
            afx::testing::Find<QLineEdit>(*files, "fileNameEdit").setText(QString::fromStdWString(path_));
            return static_cast<QDialog*>(files)->accept();
        }
        if (auto* backup = dynamic_cast<ko::BackupUserDialog_t*>(&window)) {
            // One name for every backup, so that each replaces the one before.
            afx::testing::Find<QCheckBox>(*backup, "prependDate").setChecked(false);
            return afx::testing::Click(*backup, "ok");
        }
        if (auto* restore = dynamic_cast<ko::RestoreUserDialog_t*>(&window)) {
            auto& list = afx::testing::Find<QTreeWidget>(*restore, "backups");
            list.setCurrentItem(list.topLevelItem(0));
            afx::testing::Click(*restore, "replace");
            return afx::testing::Click(*restore, "ok");
        }
        // A progress dialog is over once its one button reads OK.
        if (QAbstractButton* button = FindButton(window, "cancel"); button && button->text() == "OK") {
            // A stop asked for past the copy's end comes as the result shows, with the command's work done.
            StopHere();
            std::wstring words = afx::testing::TextOf(window, "heading");
            if (window.findChild<QWidget*>("detail"))
                words += L" " + afx::testing::TextOf(window, "detail");
            Say("message", words);
            return button->click();
        }
        // Any other dialog, such as the choice of what fits on a unit, is taken as it comes.
        if (QAbstractButton* ok = FindButton(window, "ok"); ok && ok->isVisible() && ok->isEnabled())
            return ok->click();
    }

    std::wstring path_;
    QObject context_;
    std::set<QWidget*> answering_;
};

/// Selects the folder that holds what was imported.
void SelectImports(ko::MainFrame_t& frame)
{
    ko::AbstractTree_t& tree = frame.GetActiveTree();
    for (int index = 0; index < tree.topLevelItemCount(); ++index)
        if (tree.topLevelItem(index)->text(0) == "Imported Activities")
            tree.setCurrentItem(tree.topLevelItem(index));
}

int RunCommand(const std::string& command, const std::wstring& path, const glo::Optional_t<std::uint64_t>& room)
{
    auto& front = ko::Database_t::Instance();
    mat::Units_t::Get().ApplyMeasurementSystem(*mat::GetMeasurementSystems().at(mat::MeasurementSystemType_t::Metric));
    front.Initialize();
    ko::Registry_t::Instance();
    auto frame = std::make_unique<ko::MainFrame_t>();
    frame->show();
    front.Reload();
    frame->UpdateFrame();
    if (command == "export") {
        frame->ShowView(ko::MainFrame_t::ViewType_t::History);
        SelectImports(*frame);
    }

    int exitCode = EXIT_SUCCESS;
    QTimer::singleShot(0, frame.get(), [&] {
        const User_t user{path};
        try {
            if (room)
                faults::FillDisk(*room, command);
            Say("started");
            frame->GetCommands().Update();
            afx::Command_t* named = frame->GetCommands().Find(command);
            if (!named)
                throw std::invalid_argument{"There is no command " + command};
            named->trigger();
            afx::RethrowCarried();
            Say("finished");
        } catch (const std::exception& failure) {
            Say("failure", MessageOf(failure));
            exitCode = EXIT_FAILURE;
        }
        frame->close();
        QApplication::exit(exitCode);
    });
    QApplication::exec();
    frame.reset();
    front.CloseUser();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments{argv + 1, argv + argc};
    glo::Optional_t<std::uint64_t> room;
    if (arguments.size() >= 3 && arguments[arguments.size() - 3] == "--disk") {
        room = std::stoull(arguments.back());
        // Before any thread starts: the small disk is this process's own view of the folder.
        faults::PrepareFullDisk(arguments[arguments.size() - 2]);
        arguments.resize(arguments.size() - 3);
    } else if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "--stop-at") {
        stopAt = std::stoull(arguments.back());
        fds::SetBeforeCopyChunk([](std::uint64_t copied) {
            if (copied >= *stopAt)
                StopHere();
        });
        arguments.resize(arguments.size() - 2);
    } else if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "--limit") {
        room = std::stoull(arguments.back());
        faults::PrepareFullDisk({});
        arguments.resize(arguments.size() - 2);
    }
    if (arguments.empty()) {
        std::cerr
            << "faults_driver account UNIT BACKUPS | accounts | COMMAND [PATH] [--disk FOLDER ROOM | --limit ROOM | "
               "--stop-at BYTES]\n";
        return EXIT_FAILURE;
    }

    QApplication qt{argc, argv};
    afx::InstallDesktopServices();
    err::GetDialog() = &err::GetFallbackDialog();
    const std::wstring first = arguments.size() > 1 ? glo::FromUtf8(arguments[1]) : std::wstring{};
    int exitCode = EXIT_FAILURE;
    if (arguments[0] == "account" && arguments.size() == 3)
        exitCode = MakeAccount(first, glo::FromUtf8(arguments[2]));
    else if (arguments[0] == "accounts")
        exitCode = ListAccounts();
    else
        exitCode = RunCommand(arguments[0], first, room);
    if (room && !faults::KeepFullDiskContents())
        exitCode = EXIT_FAILURE;
    return exitCode;
}
