#include "shell/Application.h"

#include "accounts/Database.h"
#include "afx/core/Application.h"
#include "afx/startup/InstanceChecker.h"
#include "afx/startup/Language.h"
#include "afx/startup/SplashWindow.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/UnknownDeviceDialog.h"
#include "err/FatalDialog.h"
#include "err/OldErrDlg.h"
#include "err/log/Nonfatal.h"
#include "fdi/files/DatabaseManager.h"
#include "fds/Database.h"
#include "fil/FileError.h"
#include "glo/Exception.h"
#include "kwx/write/SingleItems.h"
#include "shell/MapProducts.h"
#include "shell/Registry.h"
#include "shell/Strings.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/ImageFactory.h"
#include "tdb/splash/SplashWindow.h"
#include "win/DebugServer.h"
#include "win/Error.h"
#include "win/MemoryManager.h"
#include "win/MessageBox.h"
#include "win/StructuredException.h"
#include "win/VersionInfo.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace ko {
namespace {

/// The splash stays at least this long, though the main window works meanwhile.
constexpr int SplashMilliseconds = 3000;

Application_t::StartWithoutUser_t& StartWithoutUserFlow()
{
    static Application_t::StartWithoutUser_t flow = StartWithoutUser;
    return flow;
}

Application_t::UnknownDevice_t& UnknownDeviceHandler()
{
    static Application_t::UnknownDevice_t handler = [](std::uint32_t unitId) { AddUnknownDevice(unitId); };
    return handler;
}

/// The end of a socket pair that the signal handler writes to; the loop reads the other end.
int signalSocket = -1;

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSocket, &byte, 1);
}

std::wstring Text(const win::String_t& string)
{
    return win::ResourceString_t{string}.GetText();
}

} // namespace

struct Application_t::State_t {
    std::unique_ptr<afx::InstanceChecker_t> instance;
    std::unique_ptr<afx::SplashWindow_t> splash;
    std::unique_ptr<MainFrame_t> frame;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    int sockets[2]{-1, -1};
    bool closing = false; ///< What start-up posted is not done any more.
    CommandLineInfo_t commandLine;
};

Application_t::Application_t() : state_(std::make_unique<State_t>()) {}

Application_t::~Application_t()
{
    ExitInstance();
}

void Application_t::SetStartWithoutUser(StartWithoutUser_t flow)
{
    StartWithoutUserFlow() = std::move(flow);
}

void Application_t::SetUnknownDevice(UnknownDevice_t handler)
{
    UnknownDeviceHandler() = std::move(handler);
}

bool Application_t::InitInstance(const std::vector<std::wstring>& arguments)
{
    // What the libraries leave for the program to set: fault reports, the memory reserve, the error log, and
    // the writers that turn a course or workout into the file a device asks for.
    win::InstallStructuredExceptionTranslator();
    win::InstallNewHandler();
    err::InstallNonfatalLog();
    kwx::InstallFileWriters();

    if (!afx::InitLanguageResources())
        return false;

    state_->instance =
        std::make_unique<afx::InstanceChecker_t>(win::VersionInfo_t::Get().GetRecord().classNameGuid + L"Korrimo");
    if (state_->instance->IsAnotherInstanceRunning()) {
        state_->instance->ActivateOtherInstance();
        return false;
    }

    // SIGTERM and SIGINT close the window as the user would, from the loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, state_->sockets) == 0) {
        signalSocket = state_->sockets[0];
        state_->signalNotifier = std::make_unique<QSocketNotifier>(state_->sockets[1], QSocketNotifier::Read);
        afx::Connect(*state_->signalNotifier, &QSocketNotifier::activated, *state_->signalNotifier, [this] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(state_->sockets[1], &byte, 1);
            win::DebugServer_t::Instance() << "Closing on a signal\n";
            state_->closing = true;
            // As if the user cancelled what is open, then closed the window.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                    dialog->reject();
            if (state_->frame)
                state_->frame->close();
            QApplication::exit(EXIT_SUCCESS);
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }

    afx::InstallDesktopServices();
    err::GetDialog() = &err::GetFallbackDialog();
    QApplication::setApplicationDisplayName(afx::Text_t{Text(strings::AppName)});
    QApplication::setQuitOnLastWindowClosed(false);

    state_->splash = std::make_unique<tdb::SplashWindow_t>(":/shell/Splash.svg");
    state_->splash->Show();
    QElapsedTimer shown;
    shown.start();

    state_->commandLine.Parse(arguments);
    Registry_t::Instance();
    ImageFactory_t::Instance();
    OpenMapProducts();

    OpenStartingUser();
    auto& front = Database_t::Instance();
    front.Initialize();

    state_->frame = std::make_unique<MainFrame_t>();
    state_->frame->show();
    front.Reload();
    state_->frame->UpdateFrame();

    // The splash goes once its time is up; the window can be used meanwhile.
    const qint64 left = std::max<qint64>(0, SplashMilliseconds - shown.elapsed());
    QTimer::singleShot(static_cast<int>(left), state_->frame.get(), [this] { state_->splash.reset(); });

    if (!front.HasUsers() || !front.IsUserOpen() || front.GetCurrentUser().name.empty())
        afx::Post(*state_->frame, [this] { OnStartWithoutUser(); });
    else if (const auto unitId = state_->commandLine.GetUnitId())
        afx::Post(*state_->frame, [this, id = *unitId] { OnDeviceNamed(id); });
    return true;
}

void Application_t::OpenStartingUser()
{
    auto& front = Database_t::Instance();
    const fds::UserDatabase_t chosen = front.GetCurrentUserDatabase();
    if (chosen.isGood)
        return;
    // The file used last is damaged or unreadable: say so, and take another account, or else a new one.
    const std::wstring path = chosen.database ? chosen.database->path : std::wstring{};
    const std::string badGuid = chosen.database ? chosen.database->guid : std::string{};
    if (!path.empty())
        win::ShowMessageBox(win::ResourceString_t{strings::BadDatabase}.Format(path), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    for (const fds::UserInfo_t& user : front.GetAllUsers())
        if (user.guid != badGuid && fds::Database_t::Instance().SelectUserDatabase(user.guid))
            return;
    fdi::DatabaseManager_t::Instance().NewDatabase();
}

void Application_t::OnStartWithoutUser()
{
    const auto& flow = StartWithoutUserFlow();
    if (!flow || state_->closing)
        return;
    if (!flow(state_->commandLine.GetUnitId())) {
        state_->frame->close();
        return;
    }
    Database_t::Instance().Reload();
    state_->frame->UpdateFrame();
}

void Application_t::OnDeviceNamed(std::uint32_t unitId)
{
    if (state_->closing)
        return;
    auto& front = Database_t::Instance();
    const glo::Optional_t<std::string> owner = front.FindUserByUnitId(unitId);
    if (!owner) {
        if (const auto& handler = UnknownDeviceHandler())
            handler(unitId);
        state_->frame->UpdateFrame();
        return;
    }
    if (!front.IsUserOpen() || front.GetCurrentUser().guid != *owner)
        state_->frame->SelectUser(*owner);
    front.SelectDeviceByUnitId(unitId);
    state_->frame->UpdateFrame();
}

int Application_t::Run()
{
    QObject::connect(state_->frame.get(), &QObject::destroyed, [] { QApplication::quit(); });
    struct Closer_t : QObject {
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                QTimer::singleShot(0, [] { QApplication::quit(); });
            return false;
        }
    };
    state_->frame->installEventFilter(new Closer_t{state_->frame.get()});

    const std::wstring app = Text(strings::AppName);
    try {
        return afx::Run();
    } catch (const fil::MediaUnavailable_t&) {
        win::ShowMessageBox(win::ResourceString_t{strings::NoMapProducts}.Format(app), win::Buttons_t::Ok,
                            win::Icon_t::Error);
    } catch (const win::FileError_t& error) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotFindFile}.Format({app, error.GetPath()}),
                            win::Buttons_t::Ok, win::Icon_t::Error);
    } catch (const glo::FileError_t& error) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotFindFile}.Format({app, error.GetPath()}),
                            win::Buttons_t::Ok, win::Icon_t::Error);
    } catch (const glo::Exception_t& error) {
        err::FatalDialog_t{error};
    } catch (const std::exception& error) {
        err::FatalDialog_t{error};
    }
    if (state_->frame)
        state_->frame->close();
    return EXIT_FAILURE;
}

void Application_t::ExitInstance()
{
    if (state_->frame) {
        state_->frame->close();
        state_->frame.reset();
    }
    state_->splash.reset();
    if (state_->signalNotifier) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        state_->signalNotifier.reset();
        signalSocket = -1;
        ::close(state_->sockets[0]);
        ::close(state_->sockets[1]);
        state_->sockets[0] = state_->sockets[1] = -1;
    }
    state_->instance.reset();
}

} // namespace ko
