#include "workouts/editors/Placement.h"

#include <QVBoxLayout>

namespace ko {

void ShowDialogAtPlaceholder(QWidget& placeholder, QWidget& editor)
{
    auto* layout = qobject_cast<QVBoxLayout*>(placeholder.layout());
    if (!layout) {
        layout = new QVBoxLayout(&placeholder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (layout->indexOf(&editor) < 0)
        layout->addWidget(&editor);
    editor.show();
}

void DeleteLate(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

} // namespace ko
