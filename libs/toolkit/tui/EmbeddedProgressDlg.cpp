#include "tui/EmbeddedProgressDlg.h"

#include "glo/Assert.h"

namespace tui {

EmbeddedProgressDlg_t::EmbeddedProgressDlg_t(const char* name, EmbeddedProgressListener_t* listener, Bar_t bar)
    : EmbeddedDialog_t(name), ProgressDlgBase_t(static_cast<QWidget&>(*this), bar), listener_(listener)
{
    SetForm(MakeForm());
    hide();
}

void EmbeddedProgressDlg_t::DisableCancel()
{
    SetCancelBlocked(true);
    Tell(&EmbeddedProgressListener_t::OnCancelBlocked);
}

void EmbeddedProgressDlg_t::EnableCancel()
{
    SetCancelBlocked(false);
    Tell(&EmbeddedProgressListener_t::OnCancelAllowed);
}

void EmbeddedProgressDlg_t::ShowFinished()
{
    ProgressDlgBase_t::ShowFinished();
    Tell(&EmbeddedProgressListener_t::OnProgressFinished);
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
