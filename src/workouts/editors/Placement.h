#pragma once

#include <QWidget>

namespace ko {

/// Puts an embedded editor into the empty frame that its owner keeps for it, with its controls next after `after` when
/// Tab moves the focus, and shows it.
void ShowDialogAtPlaceholder(QWidget& placeholder, QWidget& editor, QWidget& after);

/// Made after its owner, an editor would come last when Tab moves the focus: this puts its controls right after
/// `after`, the control before it on the form.
void PutInTabOrderAfter(QWidget& after, QWidget& editor);

/// Hides a widget and deletes it once the event loop is back, since it may be inside one of its own handlers. Its
/// parent still deletes it if it goes first.
void DeleteLate(QWidget* widget);

} // namespace ko
