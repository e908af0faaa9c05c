/*
 * Answers modal dialogs from a queue of steps while the code under test is blocked in them. A
 * timer, set anew on each firing, looks at the active modal widget and runs the front step once it
 * fits. A step may open a further dialog, whose loop keeps the timer going and so gets the next
 * step. An unexpected message box, or a dialog that nothing closes in time, fails the test.
 */
#include "afx/testing/ModalScript.h"

#include "afx/core/Application.h"
#include "afx/core/Guard.h"
#include "afx/dialog/Dialog.h"
#include "afx/testing/User.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace afx::testing {
namespace {

using namespace std::chrono_literals;
using Clock_t = std::chrono::steady_clock;

// Only a NoRegDialog_t can count as ended; any other window, such as a message box, gives false.
bool HasEnded(const QWidget& window)
{
    const auto* dialog = dynamic_cast<const NoRegDialog_t*>(&window);
    return dialog && !dialog->IsRunning();
}

/// Fails the test, and unwinds the dialog's loop.
[[noreturn]] void GiveUp(const QString& reason)
{
    // Recorded before the throw, so the test fails even if the exception is caught on its way.
    ADD_FAILURE() << reason.toStdString();
    throw std::runtime_error{reason.toStdString()};
}

} // namespace

ModalScript_t::ModalScript_t() : lastProgress_(Clock_t::now())
{
    InstallDesktopServices();
    LookAgainSoon();
}

ModalScript_t::~ModalScript_t()
{
    EXPECT_EQ(steps_.size(), 0u) << "steps of the script never got their dialog";
    // Turns a carried exception into a test failure; leaving a destructor, it would end the
    // program.
    EXPECT_NO_THROW(RethrowCarried());
}

ModalScript_t& ModalScript_t::ThenClick(std::string button)
{
    return Then([button = std::move(button)](QWidget& dialog) { Click(dialog, button); });
}

ModalScript_t& ModalScript_t::Answer(QMessageBox::StandardButton button)
{
    return Then<QMessageBox>([this, button](QMessageBox& box) {
        // Noted before the button is looked up, so the text is kept even if the step gives up.
        messages_.push_back(box.text().toStdWString());
        if (!box.button(button))
            GiveUp("The message box lacks the button to press: " + box.text());
        box.button(button)->click();
    });
}

ModalScript_t& ModalScript_t::ChooseFile(const std::wstring& path)
{
    return Then<QFileDialog>([path](QFileDialog& dialog) {
        if (path.empty())
            return dialog.reject();
        Find<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdWString(path));
        // QFileDialog declares accept protected; through the base class it can be called, and
        // being virtual it still runs QFileDialog's version.
        static_cast<QDialog&>(dialog).accept();
    });
}

ModalScript_t& ModalScript_t::Add(std::function<bool(QWidget&)> fits, std::function<void(QWidget&)> run)
{
    steps_.push_back({std::move(fits), std::move(run)});
    return *this;
}

void ModalScript_t::LookAgainSoon()
{
    // A new timer each time, since one whose step is still inside a nested dialog would not fire again.
    QTimer::singleShot(1ms, &context_, [this] {
        // Set before looking, because Look may stay inside a nested dialog, which needs further
        // looks to be driven.
        LookAgainSoon();
        RunGuarded([this] { Look(); });
    });
}

// Only the front step is tried, so steps run strictly in order. The clock restarts while no dialog
// waits for the script, so Patience measures only the time a dialog goes unattended.
void ModalScript_t::Look()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || beingDriven_.contains(dialog) || HasEnded(*dialog))
        lastProgress_ = Clock_t::now();
    else if (!steps_.empty() && steps_.front().fits(*dialog))
        RunNextStep(*dialog);
    else if (const auto* box = qobject_cast<QMessageBox*>(dialog))
        GiveUp("Unexpected message box: " + box->text());
    else if (Clock_t::now() - lastProgress_ > Patience)
        GiveUp("Nothing closes the dialog \"" + dialog->windowTitle() + '"');
}

void ModalScript_t::RunNextStep(QWidget& dialog)
{
    const Step_t step = std::move(steps_.front());
    // Removed before it runs: a dialog opened by the step must find the next one in front.
    steps_.pop_front();
    beingDriven_.insert(&dialog);
    // Also runs when the step throws. It uses only the dialog's address, so the step may destroy
    // the dialog.
    const auto done = qScopeGuard([this, &dialog] {
        beingDriven_.erase(&dialog);
        lastProgress_ = Clock_t::now();
    });
    Activate(dialog);
    step.run(dialog);
}

} // namespace afx::testing
