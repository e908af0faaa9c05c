/*
 * Leads the user to a field whose value was refused, with a warning box and by opening the panels
 * that hide the field.
 */
#include "dialogs/profile/Fields.h"

#include "glo/win/MessageBox.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace ko {

void RefocusControl(QWidget* control)
{
    if (!control)
        return;
    for (QWidget* inner = control; inner->parentWidget(); inner = inner->parentWidget()) {
        QWidget* outer = inner->parentWidget();
        auto* stack = qobject_cast<QStackedWidget*>(outer);
        if (!stack)
            continue;
        // A QTabWidget keeps its pages in a stack of its own. Switching through the tab widget
        // keeps the tab bar in step.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(inner);
        else
            stack->setCurrentWidget(inner);
    }
    control->setFocus(Qt::OtherFocusReason);
}

bool ShowWarning(const std::wstring& text)
{
    if (text.empty())
        return false;
    win::ShowMessageBox(text, win::Buttons_t::Ok, win::Icon_t::Warning);
    return true;
}

} // namespace ko
