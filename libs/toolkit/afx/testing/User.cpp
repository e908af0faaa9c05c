#include "afx/testing/User.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace afx::testing {
namespace {

void Settle()
{
    // The second round delivers what the handlers of the first have posted.
    QApplication::processEvents();
    QApplication::processEvents();
}

QWidget& TakeFocus(QWidget& window, std::string_view name, Qt::FocusReason reason)
{
    QWidget& control = Find(window, name);
    EXPECT_TRUE(control.isVisible()) << name << " is hidden";
    if (QApplication::activeWindow() != window.window())
        Activate(*window.window());
    if (control.isEnabled())
        control.setFocus(reason);
    Settle();
    return control;
}

} // namespace

std::wstring TextOf(const QWidget& window, std::string_view name)
{
    return GetText(Find(window, name));
}

void Activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    Settle();
}

void Click(QWidget& window, std::string_view name)
{
    QWidget& control = TakeFocus(window, name, Qt::MouseFocusReason);

    // Check boxes and radio buttons react only on their mark and text, which are at the left.
    const QPoint point{std::min(control.width(), control.height()) / 2, control.height() / 2};
    QTest::mouseClick(&control, Qt::LeftButton, {}, point);
    Settle();
}

void Type(QWidget& window, std::string_view name, const std::wstring& text)
{
    QWidget& field = TakeFocus(window, name, Qt::TabFocusReason);
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        QTest::keyClick(&field, Qt::Key_Delete);
    for (const wchar_t character : text) {
        const Qt::Key key = character == L'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &field, key, QString::fromWCharArray(&character, 1), {});
    }
    Settle();
}

void Choose(QWidget& window, std::string_view name, const std::wstring& text)
{
    auto& combo = dynamic_cast<QComboBox&>(TakeFocus(window, name, Qt::MouseFocusReason));
    const int index = combo.findText(Text_t{text});
    ASSERT_GE(index, 0) << name << " has no entry " << Text_t{text}.toStdString();
    if (combo.isEnabled()) {
        combo.setCurrentIndex(index);
        emit combo.activated(index);
        emit combo.textActivated(combo.itemText(index));
    }
    Settle();
}

void Focus(QWidget& window, std::string_view name)
{
    TakeFocus(window, name, Qt::TabFocusReason);
}

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key, modifiers);
    Settle();
}

void WaitUntil(const std::function<bool()>& condition)
{
    if (!QTest::qWaitFor(condition, static_cast<int>(std::chrono::milliseconds{Patience}.count())))
        throw std::runtime_error{"The awaited condition never came true"};
}

void SavePicture(QWidget& window, const std::string& name)
{
    const QString folder = qEnvironmentVariable("KORRIMO_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(folder + '/' + QString::fromStdString(name) + ".png");
}

} // namespace afx::testing
