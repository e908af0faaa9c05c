#pragma once

#include <QWidget>

namespace ko {

/// Puts an embedded editor into the empty frame that its owner keeps for it, and shows it.
void ShowDialogAtPlaceholder(QWidget& placeholder, QWidget& editor);

/// Hides a widget and deletes it once the event loop is back, since it may be inside one of its own handlers. Its
/// parent still deletes it if it goes first.
void DeleteLate(QWidget* widget);

} // namespace ko
