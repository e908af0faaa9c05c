#pragma once

#include "afx/controls/Ctrl.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// What a user does to a window, with real input events. Controls are named by their object names; a name that the
// window lacks throws. Each action returns once the events it caused have been handled.
namespace afx::testing {

/// How long a test waits for anything before it fails.
inline constexpr std::chrono::seconds Patience{30};

template <class Control = QWidget>
Control& Find(const QWidget& window, std::string_view name)
{
    return dynamic_cast<Control&>(GetDlgItemChecked(window, name));
}

std::wstring TextOf(const QWidget& window, std::string_view name);

/// Shows a window if it is hidden, and gives it the keyboard.
void Activate(QWidget& window);

/// The button must be visible. Clicking a disabled one does nothing.
void Click(QWidget& window, std::string_view name);

/// Moves the focus to a field and types `text` over what it holds; an empty text deletes it.
void Type(QWidget& window, std::string_view name, const std::wstring& text);

/// Picks the entry of a combo box that has this text.
void Choose(QWidget& window, std::string_view name, const std::wstring& text);

void Focus(QWidget& window, std::string_view name);

/// Presses a key on whichever control of the window has the focus.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// Handles events until the condition holds. Throws when that takes longer than Patience.
void WaitUntil(const std::function<bool()>& condition);

/// Saves a picture of the window as <name>.png in the folder that KORRIMO_PICTURES names, if that is set.
void SavePicture(QWidget& window, const std::string& name);

} // namespace afx::testing
