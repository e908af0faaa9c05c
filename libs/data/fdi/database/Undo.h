#pragma once

namespace fdi {

// The history of the current database. With journaling off there is none: the actions do nothing and the questions
// answer false. An action that fails throws sql::SqlException_t and changes neither the data nor the history.

void Undo();
void Redo();
bool CanUndo();
bool CanRedo();

} // namespace fdi
