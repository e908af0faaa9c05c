#include "tui/EmbeddedProgressDlg.h"

#include "glo/Assert.h"

namespace tui {

EmbeddedProgressDlg_t::EmbeddedProgressDlg_t(const char* name, EmbeddedProgressListener_t* listener, Bar_t bar)
    : EmbeddedDialog_t(name), ProgressDlgBase_t(static_cast<QWidget&>(*this), bar), listener_(listener)
{
    SetForm(MakeForm());
    hide();
}

// The owner is told first and the state changes after, so that the owner can still read what the panel was.
void EmbeddedProgressDlg_t::DisableCancel()
{
    Tell(&EmbeddedProgressListener_t::OnCancelBlocked);
    SetCancelBlocked(true);
}

void EmbeddedProgressDlg_t::EnableCancel()
{
    Tell(&EmbeddedProgressListener_t::OnCancelAllowed);
    SetCancelBlocked(false);
}

void EmbeddedProgressDlg_t::ShowFinished()
{
    Tell(&EmbeddedProgressListener_t::OnProgressFinished);
    ProgressDlgBase_t::ShowFinished();
}

void EmbeddedProgressDlg_t::End()
{
    glo::Assert(IsCreated());
    Tell(&EmbeddedProgressListener_t::OnProgressEnd);
}

void EmbeddedProgressDlg_t::Tell(void (EmbeddedProgressListener_t::*news)())
{
    if (listener_)
        (listener_->*news)();
}

} // namespace tui
