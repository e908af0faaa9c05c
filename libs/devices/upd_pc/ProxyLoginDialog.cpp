#include "upd_pc/ProxyLoginDialog.h"

#include "afx/core/Guard.h"
#include "glo/Exception.h"
#include "glo/win/ResourceString.h"
#include "upd_pc/Strings.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace upd {
namespace {

constexpr int FieldCharacters = 30;
/// Wide enough that the question holds a common address on one line, rather than broken at its slashes.
constexpr int QuestionCharacters = 60;
constexpr auto CancelPoll = std::chrono::milliseconds{50};

/// One question, between the thread that asks and the user-interface thread that shows it.
struct Question_t {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool withdrawn = false;
    glo::Optional_t<net::Credentials_t> login;
    QPointer<ProxyLoginDialog_t> dialog;
};

void Show(const std::shared_ptr<Question_t>& question, const std::wstring& url)
{
    {
        const std::lock_guard lock{question->mutex};
        if (question->withdrawn)
            return;
    }
    ProxyLoginDialog_t dialog{url, QApplication::activeWindow()};
    question->dialog = &dialog;
    glo::Optional_t<net::Credentials_t> login;
    if (dialog.DoModal() == afx::DialogResult_t::Ok)
        login = dialog.GetLogin();
    const std::lock_guard lock{question->mutex};
    question->login = std::move(login);
    question->done = true;
    question->answered.notify_all();
}

/// On the user-interface thread the dialog is shown at once; elsewhere the asking thread waits for it, and a cancel
/// withdraws the question.
glo::Optional_t<net::Credentials_t> Ask(const std::wstring& url, const thr::CancelRequested_t& cancel)
{
    thr::ThrowIfCancelled(cancel);
    auto question = std::make_shared<Question_t>();
    afx::Post(*qApp, [question, url] { Show(question, url); });
    std::unique_lock lock{question->mutex};
    while (!question->answered.wait_for(lock, CancelPoll, [&] { return question->done; })) {
        if (!cancel.IsCancelRequested())
            continue;

        question->withdrawn = true;
        lock.unlock();
        afx::Post(*qApp, [question] {
            if (question->dialog)
                question->dialog->EndDialog(afx::DialogResult_t::Cancel);
        });
        throw glo::Terminate_t{};
    }
    return std::move(question->login);
}

} // namespace

ProxyLoginDialog_t::ProxyLoginDialog_t(const std::wstring& url, QWidget* owner)
    : NoRegDialog_t(strings::ProxyLoginTitle, owner)
{
    using namespace afx;
    question_.SetText(win::ResourceString_t{strings::ProxyLoginQuestion}.Format(url));
    question_.setWordWrap(true);
    question_.setMinimumWidth(TextSize(question_, QuestionCharacters).width());
    user_.setMinimumWidth(TextSize(user_, FieldCharacters).width());
    password_.setEchoMode(QLineEdit::Password);
    SetForm(Column({question_, Form({{strings::ProxyUser, user_}, {strings::ProxyPassword, password_}}), Buttons()}));
}

net::Credentials_t ProxyLoginDialog_t::GetLogin() const
{
    return {user_.text().toStdWString(), password_.text().toStdWString()};
}

void InstallProxyLoginPrompt()
{
    net::Prompts_t prompts = net::GetPrompts();
    prompts.askProxyLogin = [](const std::wstring& url, const thr::CancelRequested_t& cancel) {
        if (QThread::currentThread() == qApp->thread()) {
            // Asked from a request on this thread, which cannot be cancelled while the dialog waits for the user.
            ProxyLoginDialog_t dialog{url, QApplication::activeWindow()};
            if (dialog.DoModal() != afx::DialogResult_t::Ok)
                return glo::Optional_t<net::Credentials_t>{};
            return glo::Optional_t<net::Credentials_t>{dialog.GetLogin()};
        }
        return Ask(url, cancel);
    };
    net::SetPrompts(std::move(prompts));
}

} // namespace upd
