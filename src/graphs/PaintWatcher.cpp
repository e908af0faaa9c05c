/*
 * Filters a widget's events and posts the action when a paint arrives, so that it runs after the
 * paint and not within it.
 */
#include "graphs/PaintWatcher.h"

#include "afx/core/Guard.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace ko {

PaintWatcher_t::PaintWatcher_t(QWidget& widget, std::function<void()> afterPaint)
    : QObject(&widget), afterPaint_(std::move(afterPaint))
{
    widget.installEventFilter(this);
}

bool PaintWatcher_t::eventFilter(QObject*, QEvent* event)
{
    // Further paints before the posted call has run share that call.
    if (event->type() == QEvent::Paint && !posted_) {
        posted_ = true;
        afx::Post(*this, [this] {
            // Cleared first, so that a paint during the action posts a new call.
            posted_ = false;
            afterPaint_();
        });
    }
    return false;
}

} // namespace ko
