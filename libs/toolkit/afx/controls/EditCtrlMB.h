#pragma once

#include <QLineEdit>

namespace afx {

/// A text field that cuts what the user types or pastes to a length. A longer text that the program loads stays
/// whole until the user edits it.
class EditCtrlMB_t : public QLineEdit {
public:
    static constexpr int NoLimit = 0;

    explicit EditCtrlMB_t(const char* name, int limit = NoLimit);

    /// In characters.
    void SetLimit(int limit) { limit_ = limit; }

private:
    void OnChange();

    int limit_;
};

} // namespace afx
