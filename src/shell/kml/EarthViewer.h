#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"

#include <QLabel>
#include <QPushButton>

#include <string>

namespace ko {

/// The outside program that shows KML files: the one that the setting "EarthViewer" names, started with the file's
/// path as its one argument.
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
