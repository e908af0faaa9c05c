#pragma once

#include <QWidget>

#include <functional>

namespace afx {

/// Whether a control that lost the focus for this reason was really left, and not just covered by a menu or window.
bool IsFieldLeft(Qt::FocusReason reason);

/// Runs `validate` from the event loop, once the focus has settled, provided that it is then on a control of the
/// field's own window other than the Cancel button. `validate` may therefore show a message box and move the focus.
void PostFieldLeft(QWidget& field, std::function<void()> validate);

/// PostFieldLeft whenever the user leaves the field, and for a combo box also on choosing from it or typing into it.
void OnFieldLeft(QWidget& field, std::function<void()> validate);

} // namespace afx
