/*
 * Fits an editor that is created late into a form already laid out, and takes it out again.
 * Showing one gives the holder a layout on first use, adds the editor and links its controls into
 * the Tab order; removal empties the layout at once but leaves the deletion to the event loop.
 */
#include "workouts/editors/Placement.h"

#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ko {

void ShowDialogAtPlaceholder(QWidget& placeholder, QWidget& editor, QWidget& after)
{
    auto* layout = qobject_cast<QVBoxLayout*>(placeholder.layout());
    if (!layout) {
        layout = new QVBoxLayout(&placeholder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding makes the placeholder the editor's parent and so its owner; the test keeps a repeated
    // call from adding it twice.
    if (layout->indexOf(&editor) < 0)
        layout->addWidget(&editor);
    PutInTabOrderAfter(after, editor);
    editor.show();
}

void PutInTabOrderAfter(QWidget& after, QWidget& editor)
{
    // The editor's own controls, each with what belongs to it (the text of a time picker), in their order.
    std::vector<QWidget*> fields;
    for (QWidget* field = editor.nextInFocusChain(); field != &editor && editor.isAncestorOf(field);
         field = field->nextInFocusChain()) {
        const bool part = std::ranges::any_of(fields, [field](QWidget* taken) { return taken->isAncestorOf(field); });
        if ((field->focusPolicy() & Qt::TabFocus) != 0 && !part)
            fields.push_back(field);
    }
    QWidget* previous = &after;
    for (QWidget* field : fields) {
        // Links in pairs: fields A and B give `after` to A, then A to B.
        QWidget::setTabOrder(previous, field);
        previous = field;
    }
}
void DeleteLate(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    // Taken out now, so that the old editor holds no place beside its successor while it waits for
    // deletion.
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

} // namespace ko
