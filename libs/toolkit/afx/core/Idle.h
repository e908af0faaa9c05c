#pragma once

#include <QObject>

namespace afx {

class IdleListener_t {
public:
    virtual ~IdleListener_t() = default;

    /// The event loop has nothing left to do. Return true to be called again without waiting for another event.
    virtual bool OnIdle() = 0;
};

/// Has the listener called for as long as this object lives.
class IdleSubscription_t {
public:
    explicit IdleSubscription_t(IdleListener_t& listener);

private:
    QObject context_;
    bool running_ = false; ///< A listener that opens a dialog makes the loop go idle again.
};

} // namespace afx
