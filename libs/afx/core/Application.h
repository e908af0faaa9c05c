#pragma once

class QWidget;

namespace afx {

/// Gives the lower libraries their message boxes and their clipboard. Call it once the QApplication exists.
void InstallDesktopServices();

/// Runs the program's event loop and returns its exit code. Throws whatever escapes a handler.
int Run();

/// What a new dialog should open over: the modal dialog in front, else the main window, else null.
QWidget* GetFrontWindow();

} // namespace afx
