#pragma once

#include <QLineEdit>
#include <string>

namespace afx {

/// A text field that takes no more than a length from what the user types or pastes: the characters that do not fit
/// at the caret are left out, the text around the caret stays, and a tip below the field says how many characters it
/// keeps. A longer text that the program loads stays whole until the user edits it; then it is cut to its first
/// characters.
class EditCtrlMB_t : public QLineEdit {
public:
    static constexpr int NoLimit = 0;

    explicit EditCtrlMB_t(const char* name, int limit = NoLimit);

    /// In characters.
    void SetLimit(int limit) { limit_ = limit; }

private:
    void OnChange();
    void TellLimit();

    int limit_;
    /// The text as it was before the change that the user is making, whoever set it.
    std::wstring shown_;
};

} // namespace afx
