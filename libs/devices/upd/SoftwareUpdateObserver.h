#pragma once

#include "net/BinaryDownloader.h"

#include <set>
#include <string>

namespace upd {

/// Hears what the update manager finds, on the user-interface thread. Every operation does nothing by default.
class SoftwareUpdateObserver_t {
public:
    virtual ~SoftwareUpdateObserver_t() = default;

    /// A downloaded installer has been checked, or one was found again at start.
    virtual void UpdateReady() {}
    /// A newer version is on offer; its installer follows when a download was asked for.
    virtual void UpdateAvailable([[maybe_unused]] bool downloadRequested) {}
    /// A check that the user started found nothing that applies.
    virtual void NoUpdateAvailable() {}
    /// A check that the user started failed; the manager's `GetLastError` says how.
    virtual void CheckFailed() {}
    virtual void PhaseChanged([[maybe_unused]] net::Phase_t phase) {}
    /// The percentage of the running check has risen.
    virtual void ProgressChanged([[maybe_unused]] int percent, [[maybe_unused]] const std::wstring& text) {}
};

/// Calls each observer in turn. An observer may add or remove observers, itself included, while it is called: that
/// holds once the round is over, additions first. A round must not start another. Nothing turns rounds off, so
/// there is no switch for it: every round runs.
class SoftwareUpdateBroadcaster_t {
public:
    void AddObserver(SoftwareUpdateObserver_t* observer);
    void RemoveObserver(SoftwareUpdateObserver_t* observer);

    void UpdateReady()
    {
        Broadcast([](auto& o) { o.UpdateReady(); });
    }
    void UpdateAvailable(bool download)
    {
        Broadcast([&](auto& o) { o.UpdateAvailable(download); });
    }
    void NoUpdateAvailable()
    {
        Broadcast([](auto& o) { o.NoUpdateAvailable(); });
    }
    void CheckFailed()
    {
        Broadcast([](auto& o) { o.CheckFailed(); });
    }
    void PhaseChanged(net::Phase_t phase)
    {
        Broadcast([&](auto& o) { o.PhaseChanged(phase); });
    }
    void ProgressChanged(int percent, const std::wstring& text)
    {
        Broadcast([&](auto& o) { o.ProgressChanged(percent, text); });
    }

private:
    template <class Call>
    void Broadcast(const Call& call);
    void Begin();
    void End();

    bool broadcasting_ = false;
    std::set<SoftwareUpdateObserver_t*> listeners_;
    std::set<SoftwareUpdateObserver_t*> pendingAdd_;
    std::set<SoftwareUpdateObserver_t*> pendingRemove_;
};

template <class Call>
void SoftwareUpdateBroadcaster_t::Broadcast(const Call& call)
{
    Begin();
    try {
        for (SoftwareUpdateObserver_t* listener : listeners_)
            call(*listener);
    } catch (...) {
        // The pass ends on any failure of a listener, which then goes on to the caller.
        End();
        throw;
    }
    End();
}

} // namespace upd
