#pragma once

#include <QObject>

#include <functional>

namespace ko {

/// Runs an action, from the event loop, after each paint of a widget: what can be done with a graph (zooming) is
/// known only once it has been laid out and drawn.
class PaintWatcher_t : public QObject {
public:
    /// Watches `widget` for as long as both live.
    PaintWatcher_t(QWidget& widget, std::function<void()> afterPaint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> afterPaint_;
    bool posted_ = false;
};

} // namespace ko
