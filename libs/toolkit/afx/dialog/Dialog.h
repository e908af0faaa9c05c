#pragma once

#include "afx/core/Guard.h"
#include "afx/dialog/Layout.h"

#include <QDialog>
#include <QDialogButtonBox>

#include <memory>
#include <string>

class QEventLoop;
class QSpacerItem;

namespace win {
class RegKey_t;
}

namespace afx {

enum class DialogResult_t { Ok, Cancel };

enum class Sizing_t {
    Fixed,     ///< Always as large as its contents ask for.
    Resizable, ///< Has a size grip, and is never smaller than its contents need.
};

// The object names of the standard buttons.
inline constexpr const char* OkButtonName = "ok";
inline constexpr const char* CancelButtonName = "cancel";
inline constexpr const char* ApplyButtonName = "apply";
inline constexpr const char* HelpButtonName = "help";

/// The base of every modal dialog; Dialog_t adds a remembered placement.
///
/// A dialog holds its controls as members. Its constructor declares the form and connects the handlers,
/// OnInitDialog loads the values, and OnOK checks and stores them. TextWindow_t is a short example.
class NoRegDialog_t : public Guarded_t<QDialog> {
public:
    /// Without an owner the dialog opens over the dialog in front, or else over the main window.
    explicit NoRegDialog_t(const Text_t& title, QWidget* owner = nullptr);

    /// Shows the dialog until EndDialog, and throws whatever escapes one of its handlers. May be called again.
    DialogResult_t DoModal();

    /// Closes the dialog without asking it. Called from OnInitDialog, it keeps the dialog from appearing at all.
    void EndDialog(DialogResult_t result);

    /// True from OnInitDialog until EndDialog.
    bool IsRunning() const { return running_; }

    // Qt's own ways out lead to the handlers below.
    void accept() final;
    void reject() final;

protected:
    /// Call once, from the constructor.
    void SetForm(const Item_t& form, Sizing_t sizing = Sizing_t::Fixed);

    /// The row of standard buttons, in the desktop's order, for the form. OK is the default button.
    QDialogButtonBox& Buttons(QDialogButtonBox::StandardButtons which = QDialogButtonBox::Ok |
                                                                        QDialogButtonBox::Cancel);

    /// One of the buttons that Buttons made.
    QPushButton& GetButton(QDialogButtonBox::StandardButton which) const;

    /// Runs at each DoModal, before the dialog is on screen.
    virtual void OnInitDialog() {}

    /// The OK button, or Enter. The base ends the dialog.
    virtual void OnOK();

    /// The Cancel button, Esc or the close box. The base ends the dialog.
    virtual void OnCancel();

    /// Runs last of all, however the dialog ended.
    virtual void OnDestroy() noexcept {}

    /// Runs between OnInitDialog and showing.
    virtual void RestorePosition() {}

    /// Runs when the dialog ends with OK.
    virtual void SavePosition() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowAndWait();

    QWidget* owner_;
    QDialogButtonBox* buttons_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool running_ = false;
    QSpacerItem* titleStrut_ = nullptr; ///< Keeps the dialog as wide as its title; owned by the layout.
    DialogResult_t result_ = DialogResult_t::Cancel;
};

/// A dialog that opens where it was last closed with OK, and at that size if it is resizable. Until it has such a
/// place, or when its place is on no screen any more, the place where it first appears is stored at once. The place is
/// stored in the screen's own pixels, so that a session at another scale opens the dialog on the same spot; where it no
/// longer fits whole there, as a dialog grown with the scale may not, it opens in the middle of its owner.
class Dialog_t : public NoRegDialog_t {
public:
    /// Keeps the placement in the subkey `placementName` of the application's settings, or of `parentKey`.
    Dialog_t(const Text_t& title, const std::wstring& placementName, QWidget* owner = nullptr);
    Dialog_t(const Text_t& title, const win::RegKey_t& parentKey, const std::wstring& placementName,
             QWidget* owner = nullptr);
    ~Dialog_t() override;

protected:
    void RestorePosition() override;
    void SavePosition() override;

private:
    std::unique_ptr<win::RegKey_t> key_;
};

} // namespace afx
