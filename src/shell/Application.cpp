#include "shell/Application.h"

#include "accounts/BackupRestore.h"
#include "accounts/Database.h"
#include "afx/core/Application.h"
#include "afx/core/Guard.h"
#include "afx/drawing/IndicatorStyle.h"
#include "afx/startup/InstanceChecker.h"
#include "afx/startup/Language.h"
#include "afx/startup/SplashWindow.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/UnknownDeviceDialog.h"
#include "err/FatalDialog.h"
#include "err/OldErrDlg.h"
#include "err_log/Nonfatal.h"
#include "fdi/Strings.h"
#include "fdi/database/FitnessDatabase.h"
#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/files/DatabaseSummary.h"
#include "fds/Database.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/Nonfatal.h"
#include "glo/fil/FileError.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/FileLock.h"
#include "glo/win/FileSystem.h"
#include "glo/win/MemoryManager.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/Registry.h"
#include "glo/win/SafeFile.h"
#include "glo/win/StructuredException.h"
#include "glo/win/VersionInfo.h"
#include "kwx/write/SingleItems.h"
#include "shell/MapProducts.h"
#include "shell/Registry.h"
#include "shell/Strings.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/SweepAfterPaint.h"
#include "shell/trees/ImageFactory.h"
#include "tdb/ProductDir.h"
#include "tdb_splash/SplashWindow.h"
#include "tdb_update/ProductUpdateDialog.h"
#include "upd/Paths.h"
#include "upd_pc/ProxyLoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <exception>
#include <set>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace ko {
namespace {

/// The splash stays at least this long, though the main window works meanwhile.
constexpr int SplashMilliseconds = 3000;

/// The end of a socket pair that the signal handler writes to; the loop reads the other end.
int signalSocket = -1;
/// Until the window is there nothing would close it. A signal that comes before closes what the start shows
/// meanwhile, as the user would, and is answered once the window is there, as if it came then; a start that does not
/// get there within this time ends at its alarm, as the signal would have ended it without a handler. The time is
/// ample, since a start that shows a message or two takes seconds on a loaded machine, and under the time that a
/// session's end gives a program before it kills it.
constexpr unsigned StartGraceSeconds = 30;
volatile std::sig_atomic_t windowUp = 0;
volatile std::sig_atomic_t endAsked = 0;
volatile std::sig_atomic_t signalAsked = SIGTERM;

void AskToEnd()
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSocket, &byte, 1);
}

void OnTerminationSignal(int signal)
{
    if (!windowUp && !endAsked) {
        endAsked = 1;
        signalAsked = signal;
        ::alarm(StartGraceSeconds);
    }
    AskToEnd();
}

/// The grace is over: whoever sent the signal sees the program end by it, not by an alarm of its own.
void OnStartGraceOver(int)
{
    std::signal(signalAsked, SIG_DFL);
    std::raise(signalAsked);
}

/// Once the window is there, what the signal asked for before is done.
void WindowIsUp()
{
    windowUp = 1;
    if (endAsked) {
        ::alarm(0);
        AskToEnd();
    }
}

/// A file of an account that cannot be opened, and why.
struct Refused_t {
    std::wstring path;
    std::wstring why;
};

/// One message for all of them. When the account used last is the only one and another opens, the user hears that.
void TellRefused(const std::vector<Refused_t>& refused, bool anotherOpens)
{
    if (refused.empty())
        return;
    std::wstring text;
    if (refused.size() == 1 && anotherOpens) {
        text = win::ResourceString_t{strings::BadDatabase}.Format(refused.front().path);
        if (!refused.front().why.empty())
            text += L"\n\n" + refused.front().why;
    } else {
        text = win::ResourceString_t{strings::BadDatabases}.GetText();
        for (const Refused_t& file : refused)
            text += L"\n\n" + file.path + (file.why.empty() ? L"" : L"\n" + file.why);
    }
    win::ShowMessageBox(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

/// What the start found in the accounts' folder and what the settings name, for the debug log: a start that makes a
/// new account where one was expected can then be read.
void LogStartingChoice(const fds::UserDatabase_t& chosen, const fdi::DatabaseSummary_t& summary)
{
    auto& log = win::DebugServer_t::Instance();
    log << L"Starting account: " << (chosen.database ? chosen.database->path : std::wstring{L"none named"})
        << L", status " << (chosen.database ? static_cast<int>(chosen.database->status) : -1)
        << (chosen.isGood ? L", good\n" : L", not good\n");
    for (const auto* databases : {&summary.GetGoodDatabases(), &summary.GetBadDatabases()})
        for (const auto& database : *databases)
            log << L"Account file " << database->path << L": status " << static_cast<int>(database->status) << L"\n";
}

/// Makes a good account current, other than those refused. False when there is none.
bool SelectAnotherAccount(const std::set<std::string>& refused)
{
    for (const fds::UserInfo_t& user : Database_t::Instance().GetAllUsers())
        if (!refused.contains(user.guid) && fds::Database_t::Instance().SelectUserDatabase(user.guid))
            return true;
    return false;
}

/// Cancels each dialog as it shows until the main window is there.
class StartDismisser_t : public QObject {
public:
    StartDismisser_t() { qApp->installEventFilter(this); }

private:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!windowUp && event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(object))
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

struct Application_t::State_t {
    std::unique_ptr<afx::InstanceChecker_t> instance;
    std::unique_ptr<afx::SplashWindow_t> splash;
    std::unique_ptr<SweepAfterPaint_t> sweep;
    std::unique_ptr<MainFrame_t> frame;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    std::unique_ptr<StartDismisser_t> startDismisser;
    int sockets[2]{-1, -1};
    bool closing = false; ///< What start-up posted is not done any more.
    /// The account file that this start made for the first account, which goes again unless the account is named.
    std::wstring madeForFirstAccount;
    CommandLineInfo_t commandLine;
};

Application_t::Application_t() : state_(std::make_unique<State_t>()) {}

Application_t::~Application_t()
{
    ExitInstance();
}

Application_t::StartWithoutUser_t& Application_t::StartWithoutUserFlow()
{
    static StartWithoutUser_t flow{StartWithoutUser};
    return flow;
}

Application_t::UnknownDevice_t& Application_t::UnknownDeviceHandler()
{
    static UnknownDevice_t handler{[](std::uint32_t unitId) { AddUnknownDevice(unitId); }};
    return handler;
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

    state_->instance = std::make_unique<afx::InstanceChecker_t>(win::VersionInfo_t::Get().GetClassNameGuid());
    if (state_->instance->IsAnotherInstanceRunning()) {
        state_->instance->ActivateOtherInstance();
        return false;
    }
    // Another instance with a temporary folder of its own finds this one through the lock of the open account.
    fdi::DatabaseManager_t::Instance().SetLockNote(glo::ToUtf8(state_->instance->GetAddress()));

    // SIGTERM and SIGINT close the window as the user would, from the loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, state_->sockets) == 0) {
        signalSocket = state_->sockets[0];
        state_->signalNotifier = std::make_unique<QSocketNotifier>(state_->sockets[1], QSocketNotifier::Read);
        afx::Connect(*state_->signalNotifier, &QSocketNotifier::activated, *state_->signalNotifier, [this] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(state_->sockets[1], &byte, 1);
            state_->closing = true;
            // As if the user cancelled what is open, then closed the window.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                    dialog->reject();
            if (!windowUp) {
                // Before the window is there, each message that the start shows meanwhile goes the same way, so that
                // the start gets to the window, which then closes.
                if (!state_->startDismisser)
                    state_->startDismisser = std::make_unique<StartDismisser_t>();
                return;
            }
            win::DebugServer_t::Instance() << "Closing on a signal\n";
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
        struct sigaction graceOver {};
        graceOver.sa_handler = OnStartGraceOver;
        sigemptyset(&graceOver.sa_mask);
        sigaction(SIGALRM, &graceOver, nullptr);
    }

    // What a backup, a restore or an update download killed on the way left, now that no other instance can be
    // writing it: a backup writes into the folder for backups, a restore into the accounts' folder. A folder that the
    // user chose is never swept, since other programs' files may have such names: what we left there was noted.
    for (const std::wstring& folder : {GetDefaultBackupFolder(), fdi::GetUserDataFolder()})
        win::RemoveUncommittedFiles(folder);
    win::RemoveNotedUncommittedFiles();
    upd::RemoveUnfinishedDownloads();

    afx::InstallDesktopServices();
    upd::InstallProxyLoginPrompt();
    afx::InstallIndicatorStyle();
    err::GetDialog() = &err::GetFallbackDialog();
    QApplication::setApplicationDisplayName(afx::Text_t{win::ResourceString_t{strings::AppName}.GetText()});
    QApplication::setQuitOnLastWindowClosed(false);

    state_->splash = std::make_unique<tdb::SplashWindow_t>(":/shell/Splash.svg");
    state_->splash->Show();
    QElapsedTimer shown;
    shown.start();

    state_->commandLine.Parse(arguments);
    Registry_t::Instance();
    ImageFactory_t::Instance();
    // A scan of many product folders would hold up the window: the map pane waits for it alone.
    OpenMapProductsInBackground([] {
        if (MainFrame_t::Exists())
            tdb::ShowMapUpdateNotice(&MainFrame_t::Instance());
    });
    if (const std::wstring aside = win::TakeKeptAsideSettings(); !aside.empty())
        win::ShowMessageBox(win::ResourceString_t{strings::SettingsKeptAside}.Format(aside), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    if (const std::wstring noFile = win::TakeSettingsThatAreNoFile(); !noFile.empty())
        win::ShowMessageBox(win::ResourceString_t{strings::SettingsNoFile}.Format(noFile), win::Buttons_t::Ok,
                            win::Icon_t::Warning);

    auto& front = Database_t::Instance();
    state_->sweep = std::make_unique<SweepAfterPaint_t>();
    try {
        OpenStartingUser();
        NoteNewAccount();
        win::DebugServer_t::Instance() << L"The start opens "
                                       << fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->path
                                       << (state_->madeForFirstAccount.empty() ? L"\n" : L", a new account\n");
        OpenAccountOrAnother([&] {
            if (!AwaitsFirstName())
                front.Initialize();
        });
    } catch (const fdi::AccountInUse_t& inUse) {
        // The account is open in another instance, which comes to the front; this one ends, as a second does.
        const std::string address = win::FileLock_t::ReadNote(fdi::GetAccountLockPath(inUse.GetMessage()));
        if (!address.empty())
            afx::InstanceChecker_t::Activate(glo::FromUtf8(address));
        else
            win::ShowMessageBox(win::ResourceString_t{strings::AccountInUse}.Format(inUse.GetMessage()),
                                win::Buttons_t::Ok, win::Icon_t::Warning);
        return false;
    }

    state_->frame = std::make_unique<MainFrame_t>();
    state_->sweep->Watch(*state_->frame);
    WindowIsUp();
    state_->frame->show();
    OpenAccountOrAnother([&] {
        if (!AwaitsFirstName())
            front.Reload();
        state_->frame->UpdateFrame();
    });

    // The splash goes once its time is up; the window can be used meanwhile. The products' start-up logos follow
    // the splash, over the window that is already up, rather than before it: the window is shown as soon as it
    // can be.
    const qint64 left = std::max<qint64>(0, SplashMilliseconds - shown.elapsed());
    QTimer::singleShot(static_cast<int>(left), state_->frame.get(), [this] { state_->splash.reset(); });

    // Once the products are there: now, or when their scan ends.
    if (!tdb::IsProductScanPending())
        afx::Post(*state_->frame, [this] { tdb::ShowMapUpdateNotice(state_->frame.get()); });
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
    const fdi::DatabaseSummary_t summary = fdi::DatabaseManager_t::Instance().GetSummary();
    LogStartingChoice(chosen, summary);
    // The account used last is good: no one's account is missed.
    if (chosen.isGood && chosen.database)
        return;
    // The settings name none, as after a first start, or once settings that could not be read were set aside. A
    // file that a first start was cut short making, empty or without its user, is no news, nor is a file of another
    // kind, such as a journal that the database left; any other account file that cannot be opened may be the
    // user's history, and is named before anything new is made.
    if (chosen.isGood) {
        std::vector<Refused_t> refused;
        for (const auto& bad : summary.GetBadDatabases()) {
            using enum fdi::DatabaseFileStatus_t;
            const bool accountFile =
                glo::EqualsIgnoringCase(win::SplitPath_t{bad->path}.GetExtension(), fdi::DatabaseExtension);
            if (accountFile && bad->status != Empty && bad->status != NoUser)
                refused.push_back({bad->path, fdi::DescribeProblem(*bad)});
        }
        // None of them is the account used last; the start then chooses as it does without them.
        TellRefused(refused, false);
        return;
    }

    // The file used last is damaged or unreadable, or no file can be opened: say which and why before anything
    // new is made, and take another account, or else a new one.
    std::vector<Refused_t> refused;
    if (chosen.database && chosen.database->status != fdi::DatabaseFileStatus_t::LastUsedMissing) {
        refused.push_back({chosen.database->path, fdi::DescribeProblem(*chosen.database)});
    } else {
        // A file whose Guid cannot be read may well be the one used last.
        for (const auto& bad : summary.GetBadDatabases())
            refused.push_back({bad->path, fdi::DescribeProblem(*bad)});
        if (refused.empty() && chosen.database)
            refused.push_back({chosen.database->path, fdi::DescribeProblem(*chosen.database)});
    }
    std::set<std::string> notThese;
    if (chosen.database)
        notThese.insert(chosen.database->guid);
    const bool anotherOpens = SelectAnotherAccount(notThese);
    TellRefused(refused, anotherOpens);
    if (!anotherOpens)
        fdi::DatabaseManager_t::Instance().NewDatabase();
}

void Application_t::OpenAccountOrAnother(const std::function<void()>& open)
{
    std::set<std::string> refused;
    for (;;) {
        try {
            open();
            afx::RethrowCarried();
            return;
        } catch (const fdi::AccountInUse_t&) {
            throw;
        } catch (const glo::Exception_t& failure) {
            // A file that looked good fails when it is read, such as one with a damaged page. A new account that
            // cannot be made is no fault of a file, and ends the start as it would without this.
            const auto database = fdi::FitnessDatabase_t::Instance().GetDatabaseInfo();
            if (database->status == fdi::DatabaseFileStatus_t::NotCreated || refused.contains(database->guid))
                throw;
            refused.insert(database->guid);
            glo::LogCurrentException();
            try {
                Database_t::Instance().CloseUser();
            } catch (const glo::Exception_t&) {
                // What the trees held of the file is dropped either way.
            }
            fdi::DatabaseManager_t::Instance().ResetConnection();
            const Refused_t file{
                database->path, win::ResourceString_t{fdi::strings::FileDamaged}.Format(fdi::DescribeFailure(failure))};
            const bool anotherOpens = SelectAnotherAccount(refused);
            TellRefused({file}, anotherOpens);
            if (!anotherOpens) {
                fdi::DatabaseManager_t::Instance().NewDatabase();
                NoteNewAccount();
            }
        }
    }
}

bool Application_t::AwaitsFirstName() const
{
    // The store makes the file of a new account as soon as anything reads it. Until the first account is named the
    // window shows it empty, and a start that ends there, even by a kill, leaves no file behind. A file that is there
    // already is opened as any other.
    const std::wstring& path = state_->madeForFirstAccount;
    return !path.empty() && StartWithoutUserFlow().Get() &&
           fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->path == path && !win::IsFile(path) &&
           !win::IsDirectory(path);
}

void Application_t::NoteNewAccount()
{
    const auto current = fdi::DatabaseManager_t::Instance().GetCurrentDatabase();
    if (current->status == fdi::DatabaseFileStatus_t::NotCreated)
        state_->madeForFirstAccount = current->path;
}

void Application_t::DiscardUnnamedAccount()
{
    const std::wstring path = std::exchange(state_->madeForFirstAccount, {});
    auto& front = Database_t::Instance();
    auto& manager = fdi::DatabaseManager_t::Instance();
    if (path.empty() || manager.GetCurrentDatabase()->path != path ||
        (front.IsUserOpen() && !front.GetCurrentUser().name.empty()))
        return;
    try {
        front.CloseUser();
    } catch (const glo::Exception_t&) {
        // The file goes either way.
    }
    manager.ForgetCurrentDatabase();
    for (const wchar_t* suffix : {L"", L"-journal", L"-wal", L"-shm", L".lock"})
        win::DeleteFile(path + suffix);
    // The next start chooses as if none had been used, and names again what it could not open.
    fdi::SetLastDatabaseUsed({});
    fdi::SetLastDatabaseUsedUser({});
    win::DebugServer_t::Instance() << L"The first account was not named; its new file is gone: " << path << "\n";
}

void Application_t::OnStartWithoutUser()
{
    const auto flow = StartWithoutUserFlow().Get();
    if (!flow || state_->closing)
        return;
    if (!flow(state_->commandLine.GetUnitId())) {
        DiscardUnnamedAccount();
        state_->frame->close();
        return;
    }
    state_->madeForFirstAccount.clear();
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
        if (const auto handler = UnknownDeviceHandler().Get())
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
            // A window that refused to close, to let a download go on, stays open.
            if (event->type() == QEvent::Close)
                if (auto* window = qobject_cast<QWidget*>(parent()))
                    QTimer::singleShot(0, window, [window] {
                        if (!window->isVisible())
                            QApplication::quit();
                    });
            return false;
        }
    };
    state_->frame->installEventFilter(new Closer_t{state_->frame.get()});

    const std::wstring app = win::ResourceString_t{strings::AppName}.GetText();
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
    WaitForMapProducts();
    state_->splash.reset();
    windowUp = 0;
    endAsked = 0;
    if (state_->signalNotifier) {
        ::alarm(0);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGALRM, SIG_DFL);
        state_->signalNotifier.reset();
        state_->startDismisser.reset();
        signalSocket = -1;
        ::close(state_->sockets[0]);
        ::close(state_->sockets[1]);
        state_->sockets[0] = state_->sockets[1] = -1;
    }
    state_->instance.reset();
}

} // namespace ko
