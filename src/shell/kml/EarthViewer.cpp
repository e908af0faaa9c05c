/*
 * Finds and starts the program that a setting names for KML files, and offers a web site for one
 * that is missing. The settings are read anew at each use, so a changed viewer counts from the
 * next call.
 */
#include "shell/kml/EarthViewer.h"

#include "afx/Strings.h"
#include "afx/core/Text.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Process.h"
#include "net/Desktop.h"
#include "net/Exception.h"
#include "shell/Registry.h"
#include "shell/Strings.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>

#include <exception>

namespace ko {
namespace {

constexpr int IconSize = 32;
constexpr int QueryMilliseconds = 5000;
constexpr const char* KmlType = "application/vnd.google-earth.kml+xml";

/// The desktop's opener of files shows a KML file only when one of the desktop's programs takes that type.
bool DesktopOpensKml()
{
    QProcess query;
    query.start("xdg-mime", {"query", "default", KmlType});
    // Waits up to five seconds. A missing xdg-mime, a timeout, a crash and a non-zero exit code
    // all count as no, and so does blank output, which is what a type without a default program
    // gives.
    return query.waitForFinished(QueryMilliseconds) && query.exitStatus() == QProcess::NormalExit &&
           query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

EarthViewer_t& EarthViewer_t::Instance()
{
    static EarthViewer_t viewer;
    return viewer;
}

bool EarthViewer_t::IsInstalled() const
{
    const QString program = afx::Text_t{Registry_t::Instance().earthViewer.Get()};
    if (program.isEmpty())
        return false;
    // A name with a slash, as "/opt/viewer/run", is tested as a path; a bare one, as "xdg-open",
    // is looked up in PATH.
    const bool found =
        program.contains('/') ? QFileInfo{program}.isExecutable() : !QStandardPaths::findExecutable(program).isEmpty();
    // Compared by file name, so that "/usr/bin/xdg-open" is treated like "xdg-open": the opener
    // being there does not tell whether KML files have a program.
    if (found && QFileInfo{program}.fileName() == "xdg-open")
        return DesktopOpensKml();
    return found;
}

void EarthViewer_t::OpenFile(const std::wstring& path) const
{
    try {
        win::StartProgram(Registry_t::Instance().earthViewer.Get(), {path});
    } catch (const std::exception&) {
        win::ShowMessageBox(win::ResourceString_t{strings::EarthViewerError}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    }
}

InstallEarthViewerDialog_t::InstallEarthViewerDialog_t(QWidget* owner)
    : NoRegDialog_t(strings::EarthViewerRequired, owner)
{
    icon_.setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(IconSize, IconSize));
    missing_.setText(afx::Text_t{strings::EarthViewerMissing});
    visit_.setText(afx::Text_t{strings::EarthViewerVisit});
    visit_.setWordWrap(true);
    SetForm(afx::Column(
        {afx::Row({afx::Align(icon_, Qt::AlignTop), afx::Grow(afx::Column({missing_, visit_}))}), Buttons()}));
    afx::SetText(GetButton(QDialogButtonBox::Ok), strings::EarthViewerSite);
}

// A site that cannot be opened is told as a link of the user interface tells it.
void InstallEarthViewerDialog_t::OnOK()
{
    const std::wstring site = Registry_t::Instance().earthViewerSite.Get();
    try {
        net::OpenUrl(site);
    } catch (const net::URLOpenFailure_t&) {
        win::ShowMessageBox(win::ResourceString_t{afx::strings::CannotLaunchBrowser}.Format(site), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    }
    // Reached after the warning too, so OK is handled alike whether or not the site opened.
    NoRegDialog_t::OnOK();
}

} // namespace ko
