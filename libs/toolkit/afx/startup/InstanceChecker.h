#pragma once

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

namespace afx {

/// Finds out whether this user is running the program already. The first instance keeps its checker for as long as
/// it runs; a crash frees the name too.
///
/// The desktop offers no named mutex and no way to find another program's main window by its class, and a window
/// system may refuse to let one program raise another's window. So a lock file, which counts as free once its
/// process ends, tells of the first instance, and a local socket carries the request to come to the front to it,
/// which then raises its own windows.
class InstanceChecker_t {
public:
    /// `name` is any text that identifies the program.
    explicit InstanceChecker_t(const std::wstring& name);
    ~InstanceChecker_t();

    bool IsAnotherInstanceRunning() const { return anotherInstance_; }

    /// Asks the first instance, if this is not it, to restore its main window and come to the front.
    void ActivateOtherInstance() const;

    /// What the first instance does when a later one asks, in place of restoring its main window: a program whose
    /// window may be hidden shows it. Called from the event loop.
    void OnActivation(std::function<void()> bringBack) { bringBack_ = std::move(bringBack); }

    /// Where this instance, if it is the first, can be asked to come to the front.
    const std::wstring& GetAddress() const { return socketPath_; }
    /// Asks the instance at that address, whatever its temporary folder, to come to the front.
    static void Activate(const std::wstring& address);

private:
    void Listen();

    std::wstring socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> bringBack_;
    bool anotherInstance_ = false;
};

} // namespace afx
