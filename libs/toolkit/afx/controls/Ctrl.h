#pragma once

#include "afx/core/Guard.h"
#include "afx/core/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string_view>

namespace afx {

/// A Qt control as a member of a dialog, with the name by which tests and assistive tools find it:
///
///     afx::Ctrl_t<QCheckBox> paused_{"paused", strings::Paused};
template <class Control>
class Ctrl_t : public Control {
public:
    explicit Ctrl_t(const char* name) { this->setObjectName(name); }
    Ctrl_t(const char* name, const Text_t& text) : Control(text) { this->setObjectName(name); }
};

// Handlers for what the user does. None of them runs when the program itself loads a value.
void OnClick(QAbstractButton& button, std::function<void()> handler);
void OnEdit(QLineEdit& edit, std::function<void()> handler);
void OnChoose(QComboBox& combo, std::function<void()> handler);

/// The text of an edit, a text box, a combo box, a label or a button.
std::wstring GetText(const QWidget& control);
void SetText(QWidget& control, const Text_t& text);

/// The control of that name anywhere inside `window`. Throws glo::Exception_t when there is none.
QWidget& GetDlgItemChecked(const QWidget& window, std::string_view name);

/// The position in `group` of the button that is checked; one must be.
int GetCheckedRadioButton(std::initializer_list<const QAbstractButton*> group);

} // namespace afx
