#pragma once

#include "afx/dialog/PropertySheet.h"
#include "fds/nodes/Node.h"

#include <QPlainTextEdit>

namespace ko {

/// The notes page: the free notes of the selected item, stored whenever the edit loses the focus. There is no OK
/// or Cancel; leaving the edit is the save.
class NotesDialog_t : public afx::PropertyPage_t {
public:
    NotesDialog_t();

    /// Shows the notes of the front's selection, after storing what was typed for the item shown until now.
    void Refresh();

    /// Stores the text as the notes of the item it was loaded for.
    void OnNotesKillFocus();

private:
    class Edit_t : public QPlainTextEdit {
    public:
        explicit Edit_t(NotesDialog_t& page);

    protected:
        void focusOutEvent(QFocusEvent* event) override;

    private:
        NotesDialog_t& page_;
    };

    void Store(bool onlyWhenChanged);

    Edit_t notes_{*this};
    bool loaded_ = false;
    fds::NodePtr_t node_; ///< Whose notes the edit holds.
};

} // namespace ko
