#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace win {

/// Enter presses the first button, except with `YesNoDefaultNo`.
enum class Buttons_t { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };
enum class Icon_t { None, Error, Question, Warning, Information };
enum class Answer_t { Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBox_t {
    std::wstring caption;
    std::wstring text;
    Buttons_t buttons = Buttons_t::Ok;
    Icon_t icon = Icon_t::None;
};

using MessageBoxHandler_t = std::function<Answer_t(const MessageBox_t&)>;

/// Sets what shows the boxes, and returns the previous handler. It is called on the thread that asks.
MessageBoxHandler_t SetMessageBoxHandler(MessageBoxHandler_t handler);

/// Shows the text under the product's name and waits for the answer.
/// With no handler the text goes to standard error, and the answer is the one that declines.
Answer_t ShowMessageBox(std::wstring_view text, Buttons_t buttons = Buttons_t::Ok, Icon_t icon = Icon_t::None);

/// Records the window that owns message boxes. False, and nothing changes, for null.
bool SetMainWindow(QWidget* window);

/// To be called before that window is destroyed.
void ForgetMainWindow();

/// Null when none is recorded.
QWidget* GetMainWindow();

} // namespace win
