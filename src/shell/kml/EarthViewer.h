#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QLabel>
#include <QPushButton>

#include <string>

namespace ko {

/// The outside program that shows KML files: the one that the setting "EarthViewer" names, started with the file's
/// path as its one argument.
///
/// The desktop has no automation server to create and ask, so the viewer is a program started on its own, and that
/// sets what can be known of it. Finding it does not start it, for a check that started it would leave one viewer
/// running for the check and another for the file. Once started it lives apart from us: a file that it refuses is
/// told by the viewer itself, and only a viewer that cannot be started is told here. Its window is not brought to
/// the top by us, since we hold no handle of another program's window and the desktop may not let one program raise
/// another's; the desktop gives a newly started program's window the focus.
/// It is named for its role rather than for one viewer, since any program that the setting names will do, and it
/// lives with the shell rather than with the KML writer because it needs the shell's settings and texts.
class EarthViewer_t {
public:
    static EarthViewer_t& Instance();

    /// Whether the program can be found; for the desktop's opener of files, the default, whether the desktop has a
    /// program for KML files.
    bool IsInstalled() const;
    /// Starts it on the file; a failure is told to the user.
    void OpenFile(const std::wstring& path) const;
};

/// Says that the viewer is missing, and offers its web site.
class InstallEarthViewerDialog_t : public afx::NoRegDialog_t {
public:
    explicit InstallEarthViewerDialog_t(QWidget* owner = nullptr);

protected:
    void OnOK() override;

private:
    QLabel icon_;
    afx::Ctrl_t<QLabel> missing_{"missing"};
    afx::Ctrl_t<QLabel> visit_{"visit"};
};

} // namespace ko
