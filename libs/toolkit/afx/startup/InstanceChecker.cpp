/*
 * Decides by a lock file whether this is the first instance, and lets later ones call it through a
 * local socket. The constructor takes the lock and, if it succeeds, starts listening; otherwise
 * ActivateOtherInstance can connect to the same path, which follows from the name and the
 * temporary folder. A connection carries no data: its arrival is the request.
 */
#include "afx/startup/InstanceChecker.h"

#include "afx/core/Application.h"
#include "afx/core/Guard.h"
#include "afx/core/Text.h"
#include "glo/win/Folders.h"
#include "glo/win/MessageBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace afx {
namespace {

/// Hashed, because the name may hold anything and the path of a socket has little room.
QString MakeSocketPath(const std::wstring& name)
{
    constexpr int HashDigits = 12;
    const QByteArray hash = QCryptographicHash::hash(Text_t{name}.toUtf8(), QCryptographicHash::Sha1);
    return QDir{Text_t{win::GetTempDirectory()}}.filePath(hash.toHex().left(HashDigits));
}

void ComeToFront()
{
    QWidget* mainWindow = win::GetMainWindow();
    if (!mainWindow)
        return;
    // Clears just the minimized bit, so a maximized window comes back maximized.
    mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    mainWindow->raise();
    GetFrontWindow()->raise();
    GetFrontWindow()->activateWindow();
}

} // namespace

InstanceChecker_t::InstanceChecker_t(const std::wstring& name)
    : socketPath_(MakeSocketPath(name).toStdWString()),
      lock_(std::make_unique<QLockFile>(Text_t{socketPath_ + L".lock"}))
{
    lock_->setStaleLockTime(0); // Stale when its process is gone, never by age.
    // Does not wait for the lock. A failure other than a held lock, such as a folder without write
    // permission, does not count as another instance.
    if (lock_->tryLock(0))
        Listen();
    else
        anotherInstance_ = lock_->error() == QLockFile::LockFailedError;
}

InstanceChecker_t::~InstanceChecker_t() = default;

void InstanceChecker_t::Listen()
{
    // A crash can leave the socket's file behind, which would make listen fail. Listen runs only
    // once the lock is held.
    QLocalServer::removeServer(Text_t{socketPath_});
    server_ = std::make_unique<QLocalServer>();
    Connect(*server_, &QLocalServer::newConnection, *server_, [this] {
        // Takes every waiting connection, so calls that arrive together bring the window forward
        // once.
        while (QLocalSocket* caller = server_->nextPendingConnection())
            caller->deleteLater();
        if (bringBack_)
            bringBack_();
        else
            ComeToFront();
    });
    server_->listen(Text_t{socketPath_});
}

void InstanceChecker_t::ActivateOtherInstance() const
{
    if (anotherInstance_)
        Activate(socketPath_);
}

void InstanceChecker_t::Activate(const std::wstring& address)
{
    constexpr int TimeoutMilliseconds = 1000;
    // The call itself is the whole message.
    QLocalSocket socket;
    socket.connectToServer(Text_t{address});
    // Returns without a word if nobody answers within the second.
    socket.waitForConnected(TimeoutMilliseconds);
}

} // namespace afx
