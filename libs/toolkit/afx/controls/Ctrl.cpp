/*
 * Wires user-driven Qt signals to plain callbacks, and reads or writes a control's text through
 * Qt's property system, so that one GetText and one SetText serve many widget classes.
 */
#include "afx/controls/Ctrl.h"

#include "glo/Assert.h"
#include "glo/Exception.h"

#include <QComboBox>

#include <algorithm>

namespace afx {
namespace {

// The first property found wins; a group box has none of the three and falls through to its title.
const char* TextProperty(const QWidget& control)
{
    for (const char* name : {"plainText", "currentText", "text"}) {
        if (control.metaObject()->indexOfProperty(name) >= 0)
            return name;
    }
    glo::Assert(control.metaObject()->indexOfProperty("title") >= 0);
    return "title";
}

} // namespace

void OnClick(QAbstractButton& button, std::function<void()> handler)
{
    Connect(button, &QAbstractButton::clicked, button, std::move(handler));
}

void OnEdit(QLineEdit& edit, std::function<void()> handler)
{
    Connect(edit, &QLineEdit::textEdited, edit, std::move(handler));
}

void OnChoose(QComboBox& combo, std::function<void()> handler)
{
    // Unlike currentIndexChanged, activated also fires when the user picks the item that is
    // already current.
    Connect(combo, &QComboBox::activated, combo, std::move(handler));
}

std::wstring GetText(const QWidget& control)
{
    return control.property(TextProperty(control)).toString().toStdWString();
}

void SetText(QWidget& control, const Text_t& text)
{
    // A combo box that is not editable selects the item with this text, and keeps its selection
    // when there is none.
    control.setProperty(TextProperty(control), QString{text});
}

QWidget& GetDlgItemChecked(const QWidget& window, std::string_view name)
{
    // Controls are known by their object names, which stand in for numeric resource ids; the message names the one
    // that is missing.
    const QString objectName = QString::fromUtf8(name);
    auto* control = window.findChild<QWidget*>(objectName);
    if (!control)
        throw glo::Exception_t{L"Resource Id: " + objectName.toStdWString()};
    return *control;
}

int GetCheckedRadioButton(std::initializer_list<const QAbstractButton*> group)
{
    const auto* checked = std::ranges::find_if(group, &QAbstractButton::isChecked);
    glo::Assert(checked != group.end());
    // With the third button checked this gives 2; were two checked, the first would count.
    return static_cast<int>(checked - group.begin());
}

} // namespace afx
