#pragma once

#include <QMessageBox>

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace afx::testing {

/// Plays the user in front of the modal dialogs that a test is about to open:
///
///     ModalScript_t script;
///     script.Then([](QWidget& dialog) {
///               Type(dialog, "weight", L"abc");
///               Click(dialog, "ok");     // opens a message box, which the next step answers
///               Click(dialog, "cancel");
///           })
///         .Answer(QMessageBox::Ok);
///     EXPECT_EQ(dialog.DoModal(), DialogResult_t::Cancel);
///     EXPECT_THAT(script.GetMessages(), ElementsAre(L"Please enter a weight."));
///
/// Each step waits for its kind of dialog to be in front. A message box that no step expects, a dialog that stays
/// open with nothing left to do, and a step that never ran all fail the test, so it does not hang.
class ModalScript_t {
public:
    ModalScript_t();
    ~ModalScript_t();

    /// Runs `step` on the next modal dialog of that class; by default any that is not a message box.
    template <class Dialog = QWidget>
    ModalScript_t& Then(std::type_identity_t<std::function<void(Dialog&)>> step)
    {
        return Add(
            [](QWidget& dialog) {
                return dynamic_cast<Dialog*>(&dialog) && IsMessageBox(dialog) == std::is_same_v<Dialog, QMessageBox>;
            },
            [step = std::move(step)](QWidget& dialog) { step(dynamic_cast<Dialog&>(dialog)); });
    }

    /// Clicks the named button of the next dialog.
    ModalScript_t& ThenClick(std::string button);

    /// Notes the text of the next message box and presses that button.
    ModalScript_t& Answer(QMessageBox::StandardButton button);

    /// Answers the next file or folder dialog with that path, or cancels it when the path is empty.
    ModalScript_t& ChooseFile(const std::wstring& path);

    /// The texts of the message boxes answered so far.
    const std::vector<std::wstring>& GetMessages() const { return messages_; }

private:
    struct Step_t {
        std::function<bool(QWidget&)> fits;
        std::function<void(QWidget&)> run;
    };

    static bool IsMessageBox(const QWidget& dialog) { return qobject_cast<const QMessageBox*>(&dialog); }

    ModalScript_t& Add(std::function<bool(QWidget&)> fits, std::function<void(QWidget&)> run);
    void LookAgainSoon();
    void Look();
    void RunNextStep(QWidget& dialog);

    QObject context_;
    std::deque<Step_t> steps_;
    std::set<const QWidget*> beingDriven_;
    std::vector<std::wstring> messages_;
    std::chrono::steady_clock::time_point lastProgress_;
};

} // namespace afx::testing
