/*
 * Builds the question about a found update from the caller's text and button labels. The
 * constructor lays out the controls and only keeps the labels; the icon, the manager's change text
 * and the labels go in later, in OnInitDialog, which therefore needs the manager still alive. The
 * two free functions also serve the download dialog, so that both show the same icon and treat
 * line ends alike.
 */
#include "upd_pc/SoftwareUpdateChangeDiffsDialog.h"

#include "glo/Text.h"
#include "glo/win/MessageBox.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd_pc/Strings.h"

#include <QPushButton>

namespace upd {
namespace {

constexpr int DetailsColumns = 60;
constexpr int DetailsLines = 8;

} // namespace

void ShowProgramIcon(QWidget& dialog)
{
    // Without a main window the dialog keeps the icon it has.
    if (const QWidget* main = win::GetMainWindow())
        dialog.setWindowIcon(main->windowIcon());
}

void ShowChanges(QPlainTextEdit& edit, const std::wstring& changes)
{
    // "a\r\nb" becomes "a\nb", two lines; text that already has bare "\n" passes unchanged.
    afx::SetText(edit, glo::ReplaceAll(changes, L"\r\n", L"\n"));
}

SoftwareUpdateChangeDiffsDialog_t::SoftwareUpdateChangeDiffsDialog_t(SoftwareUpdateManager_t& manager,
                                                                     const std::wstring& question, std::wstring okLabel,
                                                                     std::wstring cancelLabel, QWidget* owner)
    : NoRegDialog_t(strings::SoftwareUpdateTitle, owner),
      manager_{manager},
      okLabel_{std::move(okLabel)},
      cancelLabel_{std::move(cancelLabel)}
{
    using namespace afx;
    question_.SetText(question);
    question_.setWordWrap(true);
    details_.setReadOnly(true);
    details_.setMinimumSize(TextSize(details_, DetailsColumns, DetailsLines));
    SetForm(Column({question_, strings::DetailsLabel, details_, Buttons()}), Sizing_t::Resizable);
}

void SoftwareUpdateChangeDiffsDialog_t::OnInitDialog()
{
    ShowProgramIcon(*this);
    ShowChanges(details_, manager_.GetChangeDescription());
    afx::SetText(GetButton(QDialogButtonBox::Ok), okLabel_);
    afx::SetText(GetButton(QDialogButtonBox::Cancel), cancelLabel_);
}

} // namespace upd
