#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "err/FatalDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace err {

/// Tells the user of a fatal error. It offers to send the log where it can; offline, without a log, or once sending
/// has failed, it offers to copy it instead.
class OldErrDlg_t : public afx::NoRegDialog_t {
public:
    OldErrDlg_t(const ClientError_t& entry, const std::string& logText);

    /// For a failure that could not be logged.
    explicit OldErrDlg_t(const Failure_t& failure);

protected:
    void OnInitDialog() override;

private:
    OldErrDlg_t(std::wstring errorText, std::wstring logText);

    void OfferToSend();
    void OfferToCopy(const win::String_t& introduction);
    void OnActionButton();
    void Copy() const;
    void Send();

    std::wstring errorText_;
    std::wstring logText_;
    bool offersToSend_ = false;

    afx::Static_t message_{"message"};
    afx::Ctrl_t<QPlainTextEdit> information_{"information"};
    afx::Ctrl_t<QWidget> userFields_{"userFields"};
    afx::Ctrl_t<QLineEdit> email_{"email"};
    afx::Ctrl_t<QPlainTextEdit> description_{"description"};
    afx::Ctrl_t<QPushButton> action_{"action"};
};

/// Shows errors in an OldErrDlg_t; the one to put into GetDialog.
DialogIntf_t& GetFallbackDialog();

} // namespace err
