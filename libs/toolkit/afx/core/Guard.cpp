/*
 * Carries an exception past Qt's event loop: RunGuarded stores it in `carried` and calls the
 * innermost loop's `leave`, and RunLoop throws it again once its loop has returned. With nested
 * loops that throw lands in the handler that opened the inner loop, whose guard passes it to the
 * next loop out. The state is global and has no lock.
 */
#include "afx/core/Guard.h"

#include "thr/MessageLoop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>

#include <exception>
#include <utility>

namespace afx {
namespace {

std::exception_ptr carried;
const std::function<void()>* leaveInnermostLoop = nullptr;

} // namespace

void RunGuarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (...) {
        // Nothing may cross Qt's loop; the exception is carried past it and thrown again where the loop was entered.
        if (!carried)
            carried = std::current_exception();
        // Null while no RunLoop is active; the exception then waits for the next RethrowCarried.
        if (leaveInnermostLoop)
            (*leaveInnermostLoop)();
    }
}

void RethrowCarried()
{
    if (carried)
        std::rethrow_exception(std::exchange(carried, nullptr));
}

void RunLoop(const std::function<void()>& enter, const std::function<void()>& leave)
{
    RethrowCarried();
    ServeMailbox();
    const auto* outer = std::exchange(leaveInnermostLoop, &leave);
    RunGuarded(enter);
    // Reached even if `enter` throws, since RunGuarded lets nothing out, so the pointer never
    // outlasts `leave`.
    leaveInnermostLoop = outer;
    RethrowCarried();
}

int ExecGuarded(QDialog& dialog)
{
    int result = QDialog::Rejected;
    RunLoop([&] { result = dialog.exec(); }, [&] { dialog.done(QDialog::Rejected); });
    return result;
}

void ServeMailbox()
{
    static QPointer<QSocketNotifier> notifier;
    if (notifier)
        return;
    // The application owns the notifier; once it is deleted the QPointer is null, and a later call
    // makes a new one.
    notifier = new QSocketNotifier{thr::GetWakeDescriptor(), QSocketNotifier::Read, QCoreApplication::instance()};
    Connect(*notifier, &QSocketNotifier::activated, *notifier, [] { thr::DispatchNextMessage(); });
}

void Post(QObject& context, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        &context, [action = std::move(action)] { RunGuarded(action); }, Qt::QueuedConnection);
}

} // namespace afx
