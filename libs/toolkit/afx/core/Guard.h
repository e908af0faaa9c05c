#pragma once

#include <QObject>

#include <functional>

class QDialog;

// An exception must not travel through Qt, yet one that escapes a handler has to reach whoever runs the dialog, and
// in the end the program's top-level handler. So wherever Qt calls us, the call is guarded: the exception is caught
// and kept, the innermost loop is told to end, and the code that ran that loop throws the exception again. Only the
// first exception is kept until then.
//
// Connect signals with afx::Connect, defer work with afx::Post, and derive widgets that override event handlers from
// afx::Guarded_t. All of it belongs to the user-interface thread.
namespace afx {

/// Runs `action`, and carries what it throws to the innermost loop.
void RunGuarded(const std::function<void()>& action) noexcept;

/// Throws the exception that is being carried, if there is one.
void RethrowCarried();

/// Runs an event loop through `enter`, which `leave` must be able to end, and then throws what was carried out of it.
void RunLoop(const std::function<void()>& enter, const std::function<void()>& leave);

/// RunLoop for one of Qt's own dialogs. Returns the result of its exec().
int ExecGuarded(QDialog& dialog);

/// From now on Qt's event loop also runs what other threads post to this one. RunLoop sees to it by itself.
void ServeMailbox();

/// Runs `action` later, from the event loop, unless `context` has been destroyed by then. Any thread may call.
void Post(QObject& context, std::function<void()> action);

/// Calls `handler` on the signal, for as long as `context` lives. It takes all the signal's arguments, or none.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection Connect(const Sender& sender, Signal signal, const QObject& context, Handler handler)
{
    if constexpr (std::is_invocable_v<Handler>) {
        return QObject::connect(&sender, signal, &context, [handler] { RunGuarded(handler); });
    } else {
        return QObject::connect(&sender, signal, &context,
                                [handler](const auto&... arguments) -> decltype(void(handler(arguments...))) {
                                    RunGuarded([&] { handler(arguments...); });
                                });
    }
}

/// A Qt widget whose event handlers (paintEvent, keyPressEvent and the rest) may throw.
template <class Widget>
class Guarded_t : public Widget {
public:
    using Widget::Widget;

protected:
    bool event(QEvent* event) override
    {
        bool handled = true;
        RunGuarded([&] { handled = Widget::event(event); });
        return handled;
    }
};

} // namespace afx
