#pragma once

#include "glo/Optional.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <string>

namespace upd {

class SoftwareUpdateManager_t;

/// Appends a separator and the command, with the text given or its own, and returns it to be connected.
QAction& AddCheckForUpdatesMenuItem(QMenu& menu, const glo::Optional_t<std::wstring>& text = {});

/// The main window's command: shows the update that is found, being looked for or ready, or else the settings of
/// checks, from which a download can start. Does nothing while one of these dialogs is open.
///
/// True when the main window should close: after the installer started, after it failed to start (which the user is
/// told), and when a build that is not a release puts off a ready update.
bool RunCheckForUpdatesCommand(SoftwareUpdateManager_t& manager, QWidget* owner = nullptr);

/// Asks, when a download runs, whether to end the program all the same. True when it may end: also when the download
/// ended meanwhile and its installer was started from the question, or failed to start (which the user is told).
bool ConfirmExitDuringDownload(SoftwareUpdateManager_t& manager, QWidget* owner = nullptr);

} // namespace upd
