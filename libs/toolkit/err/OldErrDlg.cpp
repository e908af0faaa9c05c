#include "err/OldErrDlg.h"

#include "afx/Strings.h"
#include "afx/core/WaitCursor.h"
#include "err/ReportService.h"
#include "err/Strings.h"
#include "err_log/ClientError.h"
#include "glo/Encoding.h"
#include "glo/win/Clipboard.h"
#include "glo/win/VersionInfo.h"

#include <QLayout>

#include <algorithm>

namespace err {
namespace {

constexpr int TextColumns = 76;
constexpr int InformationLines = 10;
constexpr int DescriptionLines = 6;

class FallbackDialog_t : public DialogIntf_t {
public:
    void ShowText(const Failure_t& failure) override { OldErrDlg_t{failure}.DoModal(); }
    void ShowReport(const ClientError_t& entry, const std::string& logText) override
    {
        OldErrDlg_t{entry, logText}.DoModal();
    }
};

} // namespace

OldErrDlg_t::OldErrDlg_t(const ClientError_t& entry, const std::string& logText)
    : OldErrDlg_t(entry.ToDisplayText(), glo::FromUtf8(logText))
{
}

OldErrDlg_t::OldErrDlg_t(const Failure_t& failure) : OldErrDlg_t(ToDisplayText(failure), {}) {}

OldErrDlg_t::OldErrDlg_t(std::wstring errorText, std::wstring logText)
    : NoRegDialog_t(win::VersionInfo_t::Get().GetProductName()),
      errorText_(std::move(errorText)),
      logText_(std::move(logText))
{
    using namespace afx;
    message_.setWordWrap(true);
    message_.setTextInteractionFlags(Qt::TextSelectableByMouse);
    information_.setReadOnly(true);
    information_.setFocusPolicy(Qt::NoFocus);
    information_.setMinimumSize(TextSize(information_, TextColumns, InformationLines));
    description_.setTabChangesFocus(true);
    description_.setFixedHeight(TextSize(description_, TextColumns, DescriptionLines).height());

    SetForm(Column({message_, Grow(information_),
                    Panel(userFields_,
                          Column({Row({err::strings::Email, email_}), err::strings::ProblemDescription, description_})),
                    Row({action_, Buttons(QDialogButtonBox::Ok)})}),
            Sizing_t::Resizable);
    GetButton(QDialogButtonBox::Ok).setIcon({});
    OnClick(action_, [this] { OnActionButton(); });
}

void OldErrDlg_t::OnInitDialog()
{
    // The heading ends its line, and the error text begins with a line feed of its own: an empty line parts the two.
    afx::SetText(information_, win::ResourceString_t{strings::ErrorInformation}.GetText() + L'\n' + errorText_);
    // The form without a log text is for an error that could not be logged: sending would post the log's newest
    // entry, an earlier error, as if it were this one, so that form only offers copying.
    if (!logText_.empty() && CanSendErrorReport())
        OfferToSend();
    else
        OfferToCopy(strings::ThereIsAProblem);
}

void OldErrDlg_t::OfferToSend()
{
    offersToSend_ = true;
    message_.SetText(win::ResourceString_t{strings::ThereIsAProblem}.GetText() +
                     win::ResourceString_t{strings::OfferToSend}.GetText());
    afx::SetText(action_, strings::SendReport);
    afx::SetText(GetButton(QDialogButtonBox::Ok), strings::NoThanks);
}

void OldErrDlg_t::OfferToCopy(const win::String_t& introduction)
{
    const auto& program = win::VersionInfo_t::Get();
    offersToSend_ = false;
    message_.SetText(win::ResourceString_t{introduction}.GetText() +
                     (program.IsRelease()
                          ? win::ResourceString_t{strings::CopyForSupport}.GetText()
                          : win::ResourceString_t{strings::CopyForBetaTeam}.Format(program.GetBetaEmail())));
    // The log takes the room of the fields, so that the dialog keeps its size and shows more of it.
    if (userFields_.isVisibleTo(this)) {
        const int freed = userFields_.sizeHint().height() + std::max(layout()->spacing(), 0);
        information_.setMinimumHeight(information_.minimumHeight() + freed);
        userFields_.hide();
    }
    afx::SetText(action_, strings::CopyLog);
    afx::SetText(GetButton(QDialogButtonBox::Ok), afx::strings::Ok);
}

void OldErrDlg_t::OnActionButton()
{
    if (offersToSend_)
        Send();
    else
        Copy();
}

/// The log goes on the clipboard as wide text alone, with no narrow copy beside it: it is UTF-8, and as narrow text
/// it would be read in the user's code page, which garbles every character of a message or path outside ASCII. A
/// program that pastes takes the wide text first in any case.
void OldErrDlg_t::Copy() const
{
    win::OClipboard_t{}.SetData(win::ClipFormat_t::UnicodeText,
                                win::OWClipText_t{logText_.empty() ? errorText_ : logText_});
}

void OldErrDlg_t::Send()
{
    const afx::WaitCursor_t busy;
    if (SendErrorReport(afx::GetText(email_), afx::GetText(description_)))
        OnOK();
    else
        OfferToCopy(strings::UnableToSend);
}

DialogIntf_t& GetFallbackDialog()
{
    static FallbackDialog_t dialog;
    return dialog;
}

} // namespace err
