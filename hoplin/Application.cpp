#include "hoplin/Application.h"

#include "afx/core/Application.h"
#include "afx/core/Guard.h"
#include "afx/startup/InstanceChecker.h"
#include "err/FatalDialog.h"
#include "glo/Assert.h"
#include "glo/win/Folders.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/StructuredException.h"
#include "glo/win/VersionInfo.h"
#include "hoplin/MainDialog.h"
#include "hoplin/Report.h"
#include "hoplin/Version.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

int signalSocket = -1;

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto sent = ::write(signalSocket, &byte, 1);
}

/// Ends the loop in order when SIGTERM or SIGINT arrives, as Exit would; the installer's actions rely on it.
class SignalWatch_t {
public:
    SignalWatch_t()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_) != 0)
            return;
        signalSocket = sockets_[0];
        notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
        afx::Connect(*notifier_, &QSocketNotifier::activated, *notifier_, [this] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(sockets_[1], &byte, 1);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
                    dialog->reject();
            QApplication::exit(EXIT_SUCCESS);
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    SignalWatch_t(const SignalWatch_t&) = delete;
    SignalWatch_t& operator=(const SignalWatch_t&) = delete;

    ~SignalWatch_t()
    {
        if (!notifier_)
            return;
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        signalSocket = -1;
        notifier_.reset();
        ::close(sockets_[0]);
        ::close(sockets_[1]);
    }

private:
    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

int RunGuardedPart(UnitSourceIntf_t& source)
{
    // The check holds its lock for as long as the window it guards: once a failure has closed that window, a new
    // start while the report is shown gets a launcher of its own, where one that found the lock would bring forward
    // nothing and end.
    afx::InstanceChecker_t instance{std::wstring{ClassNameGuid}};
    if (instance.IsAnotherInstanceRunning()) {
        instance.ActivateOtherInstance();
        return EXIT_SUCCESS;
    }
    CheckProvenance();
    const SignalWatch_t signalWatch;
    MainDialog_t dialog{source};
    // Without a tray, starting the launcher again is the one way back to its hidden window.
    instance.OnActivation([&dialog] { dialog.OnTrayDoubleClick(); });
    dialog.Start();
    return afx::Run();
}

} // namespace

bool LoadLanguageFile()
{
    return LoadLanguageFile(win::ToFilesystemPath(win::GetProgramPath()).parent_path());
}

bool LoadLanguageFile(const std::filesystem::path& folder)
{
    if (win::SetResourceModule(win::FromFilesystemPath(folder / win::ToFilesystemPath(LanguageFileName))))
        return true;
    win::ShowMessageBox(LanguageFileMessage);
    return false;
}

void CheckProvenance()
{
    const win::VersionInfo_t& version = win::VersionInfo_t::Get();
    glo::Assert(!version.IsRelease() || version.IsSqaBuild());
}

int RunLauncher(UnitSourceIntf_t& source)
{
    afx::InstallDesktopServices();
    QApplication::setApplicationDisplayName(QString::fromStdWString(std::wstring{ProgramName}));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!LoadLanguageFile())
        return EXIT_FAILURE;
    InstallErrorReport();
    // The instance check, the main dialog and its run all lie inside the guard, so a failure of any of them, the
    // dialog's first look for units too, is reported. The dialog is a local of the guarded part: by the time a report
    // shows, the unwinding has closed it and taken its tray icon away, which is where closing the main window would
    // have left the program.
    try {
        win::InstallStructuredExceptionTranslator();
        return RunGuardedPart(source);
        // A processor fault reaches no handler here: it is told from its signal and ends the process, since nothing
        // can be unwound from a signal handler (StructuredException.h).
    } catch (const glo::Exception_t& error) {
        err::FatalDialog_t{error};
    } catch (const std::exception& error) {
        err::FatalDialog_t{error};
    } catch (...) {
        // Nothing may leave the program's start: a failure of no known type is still told.
        const glo::Exception_t unknown;
        const err::FatalDialog_t told{unknown};
    }
    return EXIT_FAILURE;
}

} // namespace app
