#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ko {

/// Has the pass that clears what deleted items left behind (fdi::FitnessDatabase_t::RunDueSweep) run on the event
/// loop once the main window has painted, whenever the opening of an account's database leaves it waiting. So the
/// pass never holds up the window's first rows, at the start or when another account opens.
///
/// Made before the first database opens, and for its lifetime the database defers the pass to it. User-interface
/// thread only, though the database may be opened on any.
class SweepAfterPaint_t : public QObject {
public:
    SweepAfterPaint_t();
    ~SweepAfterPaint_t() override;

    /// The window whose first paint lets the pass run; it must not be destroyed first.
    void Watch(QWidget& window);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Want();
    void Post();

    QPointer<QWidget> window_;
    bool painted_ = false;
    bool wanted_ = false;
};

} // namespace ko
