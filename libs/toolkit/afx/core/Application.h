#pragma once

class QWidget;

namespace afx {

/// Gives the lower libraries their message boxes and their clipboard. Call it once the QApplication exists.
void InstallDesktopServices();

/// Runs the program's event loop and returns its exit code. Throws whatever escapes a handler.
int Run();

/// What a new dialog should open over: the modal dialog in front, else the main window, else null.
QWidget* GetFrontWindow();

/// How wide a window must be for the desktop to show its title whole, with the program's name that the platform adds
/// to it and the icon and buttons of the frame beside it; never wider than the screen that the window is on.
int GetTitleWidth(const QWidget& window);

} // namespace afx
