/*
 * Hands each message box to a replaceable handler, and keeps a pointer to the main window for
 * other code to fetch. With no handler set, the caller gets a fixed answer at once instead of
 * waiting.
 */
#include "glo/win/MessageBox.h"

#include "glo/Encoding.h"
#include "glo/Hook.h"
#include "glo/win/VersionInfo.h"

#include <atomic>
#include <cstdio>

namespace win {
namespace {

constinit std::atomic<QWidget*> mainWindow = nullptr;

auto& GetHook()
{
    static glo::Hook_t<Answer_t(const MessageBox_t&)> hook;
    return hook;
}

Answer_t GetDecliningAnswer(Buttons_t buttons)
{
    // A box with only `Ok` cannot be declined, so that is its answer. The sets not named here all
    // have a Cancel button.
    switch (buttons) {
    case Buttons_t::Ok:
        return Answer_t::Ok;
    case Buttons_t::AbortRetryIgnore:
        return Answer_t::Abort;
    case Buttons_t::YesNo:
    case Buttons_t::YesNoDefaultNo:
        return Answer_t::No;
    default:
        return Answer_t::Cancel;
    }
}

} // namespace

MessageBoxHandler_t SetMessageBoxHandler(MessageBoxHandler_t handler)
{
    return GetHook().Set(std::move(handler));
}

Answer_t ShowMessageBox(std::wstring_view text, Buttons_t buttons, Icon_t icon)
{
    const MessageBox_t box{VersionInfo_t::Get().GetProductName(), std::wstring{text}, buttons, icon};
    if (const auto show = GetHook().Get())
        return show(box);
    std::fputs(glo::ToUtf8(box.caption + L": " + box.text + L"\n").c_str(), stderr);
    return GetDecliningAnswer(buttons);
}

bool SetMainWindow(QWidget* window)
{
    if (window)
        mainWindow = window;
    return window != nullptr;
}

// `SetMainWindow` ignores null, so this is the one way to clear the pointer, which would otherwise
// outlive its window.
void ForgetMainWindow()
{
    mainWindow = nullptr;
}

QWidget* GetMainWindow()
{
    return mainWindow;
}

} // namespace win
