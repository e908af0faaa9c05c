/*
 * Calls the listener whenever the event dispatcher is about to block, and wakes the dispatcher if
 * the listener wants another turn.
 */
#include "afx/core/Idle.h"

#include "afx/core/Guard.h"

#include <QAbstractEventDispatcher>
#include <QScopedValueRollback>

namespace afx {

IdleSubscription_t::IdleSubscription_t(IdleListener_t& listener)
{
    // The thread must already have a dispatcher, which is dereferenced at once.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    Connect(*dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_, [this, &listener, dispatcher] {
        if (running_)
            return;
        const QScopedValueRollback running{running_, true};
        if (listener.OnIdle())
            dispatcher->wakeUp();
    });
}

} // namespace afx
