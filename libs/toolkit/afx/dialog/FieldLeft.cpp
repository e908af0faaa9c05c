/*
 * Validates a field after the user has left it. A lost focus, a choice in a combo box or typing
 * into one posts the check to the event loop. When the check runs, it looks at where the focus is
 * by then, so that `validate` is skipped if the window is closing or Cancel has the focus.
 */
#include "afx/dialog/FieldLeft.h"

#include "afx/core/Guard.h"
#include "afx/dialog/Dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace afx {
namespace {

/// A child of the field that it watches.
class FocusWatcher_t : public QObject {
public:
    FocusWatcher_t(QWidget& field, std::function<void()> onLeft) : QObject(&field), onLeft_(std::move(onLeft))
    {
        field.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && IsFieldLeft(static_cast<QFocusEvent*>(event)->reason()))
            onLeft_();
        // The event is only observed; the field still handles it.
        return false;
    }

private:
    std::function<void()> onLeft_;
};

bool IsStillBeingEdited(const QWidget& window)
{
    // A dialog that has called EndDialog may still be visible, so its running state is asked too.
    const auto* dialog = dynamic_cast<const NoRegDialog_t*>(&window);
    const QWidget* modal = QApplication::activeModalWidget();
    if (!window.isVisible() || (dialog && !dialog->IsRunning()) || (modal && modal != &window))
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == &window && focus->objectName() != CancelButtonName;
}

} // namespace

bool IsFieldLeft(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::MenuBarFocusReason;
}

void PostFieldLeft(QWidget& field, std::function<void()> validate)
{
    // The field is also the context, so the call is dropped if the field is destroyed first and
    // the reference stays valid.
    Post(field, [&field, validate = std::move(validate)] {
        if (IsStillBeingEdited(*field.window()))
            validate();
    });
}

void OnFieldLeft(QWidget& field, std::function<void()> validate)
{
    const auto post = [&field, validate = std::move(validate)] { PostFieldLeft(field, validate); };
    new FocusWatcher_t{field, post};
    if (const auto* combo = qobject_cast<QComboBox*>(&field)) {
        Connect(*combo, &QComboBox::activated, field, post);
        // Looked up only here, so a combo box must be made editable before this call.
        if (combo->lineEdit())
            Connect(*combo->lineEdit(), &QLineEdit::textEdited, field, post);
    }
}

} // namespace afx
