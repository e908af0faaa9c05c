#include "shell/list/NotesDialog.h"

#include "accounts/Database.h"
#include "afx/core/Guard.h"
#include "afx/core/Text.h"
#include "shell/Strings.h"

#include <QFocusEvent>

#include <string>

namespace ko {
namespace {

/// Longer than any note that is stored now, with the line that says that it was cut.
constexpr std::size_t MaxShownCharacters = (std::size_t{1} << 20) + 1000;

// The notes of the databases keep the line ends of the platform that wrote them first.
std::wstring ToStored(const std::wstring& text)
{
    std::wstring stored;
    stored.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\n')
            stored += L'\r';
        stored += c;
    }
    return stored;
}

std::wstring FromStored(const std::wstring& text)
{
    std::wstring shown;
    shown.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
        if (!(text[index] == L'\r' && index + 1 < text.size() && text[index + 1] == L'\n'))
            shown += text[index];
    return shown;
}

} // namespace

NotesDialog_t::Edit_t::Edit_t(NotesDialog_t& page) : page_(page)
{
    setObjectName("notes");
    setTabChangesFocus(true);
}

void NotesDialog_t::Edit_t::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    afx::RunGuarded([this] { page_.OnNotesKillFocus(); });
}

NotesDialog_t::NotesDialog_t() : PropertyPage_t("notesPage", strings::NotesPage)
{
    SetForm(afx::Grow(notes_));
}

void NotesDialog_t::Refresh()
{
    // What was typed for the item shown before is kept, even when the selection moved without a focus change.
    Store(true);
    const NodeDataPtr_t selection = Database_t::Instance().GetSelectedNode();
    node_ = selection ? selection->GetNode() : fds::NodePtr_t{};
    std::wstring shown = selection ? FromStored(selection->GetView().notes) : std::wstring{};
    // A note that an older file stored whole, whatever its length, is shown as far as a note may go, and cannot be
    // edited there, so that nothing of it is lost.
    const bool whole = shown.size() <= MaxShownCharacters;
    if (!whole)
        shown.resize(MaxShownCharacters);
    notes_.setPlainText(afx::Text_t{shown});
    notes_.setReadOnly(!whole);
    notes_.document()->setModified(false);
    // A workout has no notes of its own in the store, and with nothing selected a note has no item to go to: in both
    // the field stays shut rather than take text that would be lost.
    notes_.setEnabled(node_ && node_->GetType() != fds::NodeType_t::Workout);
    loaded_ = true;
}

void NotesDialog_t::OnNotesKillFocus()
{
    Store(false);
}

void NotesDialog_t::Store(bool onlyWhenChanged)
{
    if (!loaded_ || !node_ || (onlyWhenChanged && !notes_.document()->isModified()))
        return;
    auto& front = Database_t::Instance();
    const NodeDataPtr_t selection = front.GetSelectedNode();
    front.SetNotes(*node_, ToStored(glo::FromQString(notes_.toPlainText())));
    notes_.document()->setModified(false);
    // Storing drops the front's selection; the item that was selected still is.
    if (selection)
        front.SetSelectedNode(selection->GetNode());
}

} // namespace ko
