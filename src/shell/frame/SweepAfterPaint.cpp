/*
 * The request for a pass and the window's first paint may come in either order: each sets its
 * flag, and the later one posts the pass as a zero timer. Once the window has painted, a request
 * posts at once. The database's callback reaches the flags through a queued call, so they change
 * on this object's thread alone, whichever thread opened the database.
 */
#include "shell/frame/SweepAfterPaint.h"

#include "fdi/database/FitnessDatabase.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>

namespace ko {

SweepAfterPaint_t::SweepAfterPaint_t()
{
    fdi::FitnessDatabase_t::Instance().DeferSweeps([this] {
        QMetaObject::invokeMethod(
            this, [this] { Want(); }, Qt::QueuedConnection);
    });
}

SweepAfterPaint_t::~SweepAfterPaint_t()
{
    fdi::FitnessDatabase_t::Instance().DeferSweeps({});
}

void SweepAfterPaint_t::Watch(QWidget& window)
{
    window_ = &window;
    painted_ = false;
    window.installEventFilter(this);
}

bool SweepAfterPaint_t::eventFilter(QObject* watched, QEvent* event)
{
    // The paint itself runs after this returns, and the pass after that.
    if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        if (wanted_)
            Post();
    }
    return false;
}

void SweepAfterPaint_t::Want()
{
    wanted_ = true;
    if (painted_)
        Post();
}

void SweepAfterPaint_t::Post()
{
    // Cleared before posting, so that one request gives one pass.
    wanted_ = false;
    QTimer::singleShot(0, this, [] {
        try {
            fdi::FitnessDatabase_t::Instance().RunDueSweep();
        } catch (const glo::Exception_t&) {
            // The leftovers only take room; the next start tries again.
            glo::LogCurrentException();
        }
    });
}

} // namespace ko
