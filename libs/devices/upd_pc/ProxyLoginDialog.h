#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "net/Prompts.h"

#include <QLineEdit>

#include <string>

namespace upd {

/// Asks for the user name and password that a proxy on the way to an address wants. What is typed is kept only in
/// memory, for the requests of the session that asked, and is never written anywhere.
class ProxyLoginDialog_t : public afx::NoRegDialog_t {
public:
    explicit ProxyLoginDialog_t(const std::wstring& url, QWidget* owner = nullptr);

    /// What was typed, once the dialog ended with OK.
    net::Credentials_t GetLogin() const;

private:
    afx::Static_t question_{"question"};
    afx::Ctrl_t<QLineEdit> user_{"proxyUser"};
    afx::Ctrl_t<QLineEdit> password_{"proxyPassword"};
};

/// Lets every request of the program, on whatever thread, ask the user for a proxy's login with that dialog on the
/// user-interface thread. A cancel of the request while the dialog is open closes it and ends the request at once.
/// Call on the user-interface thread, once its loop serves other threads (`afx::ServeMailbox`).
void InstallProxyLoginPrompt();

} // namespace upd
