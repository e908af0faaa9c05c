/*
 * Runs the event loop with a filter on the whole application and sorts what passes into three
 * stores: copies of events to hand back, short records of the input that concerns the watched
 * window, and the receivers that were to be painted. FindFirst and IsKeyHeld answer from the
 * records alone, so they need a Poll first and find nothing after Release, which empties all
 * three.
 */
#include "mappane/HeldInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace map {
namespace {

bool IsPaint(QEvent::Type type)
{
    // The update of a widget that Qt posts later carries a region in a class of its own that cannot be copied.
    return type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::UpdateLater;
}

/// Events that cannot be kept and handed back: posted calls and deletions carry what a copy would lose.
bool MustPass(QEvent::Type type)
{
    return type == QEvent::MetaCall || type == QEvent::DeferredDelete || type >= QEvent::User;
}

bool IsMouseButton(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

HeldInput_t::HeldInput_t(QWidget& window) : window_(window) {}

HeldInput_t::~HeldInput_t()
{
    Release();
}

void HeldInput_t::Poll()
{
    // Posted calls run inside processEvents and may come back here; a nested poll would remove the
    // filter at its end and leave the rest of the outer poll unfiltered.
    if (polling_)
        return;
    polling_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
    polling_ = false;
}

void HeldInput_t::Release()
{
    std::vector<Kept_t> kept = std::move(kept_);
    kept_.clear();
    inputs_.clear();
    // A receiver deleted in the meantime reads as null and its event is freed with the local
    // vector; otherwise postEvent takes ownership.
    for (Kept_t& item : kept)
        if (item.receiver)
            QCoreApplication::postEvent(item.receiver, item.event.release());
    const QList<QPointer<QObject>> repaints = std::move(repaints_);
    repaints_.clear();
    for (const QPointer<QObject>& receiver : repaints) {
        if (auto* widget = qobject_cast<QWidget*>(receiver.data()))
            widget->update();
        else if (auto* window = qobject_cast<QWindow*>(receiver.data()))
            window->requestUpdate();
    }
}

// The pointer leads into inputs_, so use it before the next Poll or Release.
const HeldInput_t::Input_t* HeldInput_t::FindFirst(QEvent::Type type, Qt::MouseButton button) const
{
    const auto found = std::ranges::find_if(
        inputs_, [&](const Input_t& input) { return input.type == type && input.button == button; });
    return found == inputs_.end() ? nullptr : &*found;
}

bool HeldInput_t::IsKeyHeld(int key) const
{
    bool held = false;
    // The last matching record decides: press, release, press gives true; press, release gives
    // false; a key without a record gives false.
    for (const Input_t& input : inputs_)
        if (input.key == key)
            held = input.type == QEvent::KeyPress;
    return held;
}

bool HeldInput_t::eventFilter(QObject* receiver, QEvent* event)
{
    if (!polling_)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Timer)
        return true; // It falls due again.
    if (type == QEvent::ShortcutOverride) {
        // Only a key that a shortcut may take is asked about; the shortcut's own event is kept.
        Record(receiver, *event);
        return false;
    }
    if (IsPaint(type)) {
        if (!repaints_.contains(receiver))
            repaints_.push_back(receiver);
        return true;
    }
    // Events for objects that are neither widgets nor windows go through, except shortcuts, which
    // would otherwise run their commands during the poll.
    const bool gui = receiver->isWidgetType() || receiver->isWindowType();
    if (type != QEvent::Shortcut && (!gui || MustPass(type)))
        return false;
    // Only input that concerns the window is recorded, but the event is kept whichever window it
    // was for.
    Record(receiver, *event);
    kept_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void HeldInput_t::Record(QObject* receiver, const QEvent& event)
{
    if (!Concerns(receiver, event))
        return;
    Input_t input;
    // A shortcut's question counts as a press, so that both lookups also see keys that a shortcut
    // takes.
    input.type = event.type() == QEvent::ShortcutOverride ? QEvent::KeyPress : event.type();
    if (const auto* key = dynamic_cast<const QKeyEvent*>(&event)) {
        // A key held down may repeat as pairs of release and press; recording such a release would
        // make IsKeyHeld report the key as up.
        if (key->isAutoRepeat() && event.type() == QEvent::KeyRelease)
            return;
        input.key = key->key();
        input.modifiers = key->modifiers();
        input.timestamp = key->timestamp();
    } else if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&event)) {
        input.button = mouse->button();
        input.modifiers = mouse->modifiers();
        input.timestamp = mouse->timestamp();
    }
    inputs_.push_back(input);
}

bool HeldInput_t::Concerns(QObject* receiver, const QEvent& event) const
{
    const QEvent::Type type = event.type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (key) {
        // Keys go to the window system's window, or as a shortcut's question to the focus.
        if (receiver == &window_)
            return true;
        const QWidget* focus = window_.window()->focusWidget();
        return receiver == window_.window()->windowHandle() && focus &&
               (focus == &window_ || window_.isAncestorOf(focus));
    }
    if (!IsMouseButton(type))
        return false;
    if (receiver == &window_)
        return true;
    QWidget* top = window_.window();
    if (receiver != top->windowHandle())
        return false;
    const QPoint point = static_cast<const QMouseEvent&>(event).position().toPoint();
    const QWidget* hit = top->childAt(point);
    // childAt gives null where no child lies, so there the top-level widget itself is hit. A child
    // lying over the watched window takes the hit away from it.
    if (!hit && top->rect().contains(point))
        hit = top;
    return hit == &window_;
}

} // namespace map
