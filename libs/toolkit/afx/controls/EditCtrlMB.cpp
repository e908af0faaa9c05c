#include "afx/controls/EditCtrlMB.h"

#include "afx/Strings.h"
#include "afx/controls/Ctrl.h"
#include "glo/QtText.h"
#include "glo/win/ResourceString.h"

#include <QToolTip>

#include <algorithm>

namespace afx {

EditCtrlMB_t::EditCtrlMB_t(const char* name, int limit) : limit_(limit)
{
    setObjectName(name);
    // Told after the user's change, so that `OnChange` still has the text from before it. The text is read rather
    // than taken from the signal, which may still carry a text that `OnChange` has cut.
    connect(this, &QLineEdit::textChanged, this, [this] { shown_ = GetText(*this); });
    OnEdit(*this, [this] { OnChange(); });
}

void EditCtrlMB_t::OnChange()
{
    const auto limit = static_cast<std::size_t>(limit_);
    const std::wstring now = GetText(*this);
    if (limit_ == NoLimit || now.size() <= limit)
        return;
    const std::wstring was = shown_;
    // The caret stands behind what came in; the text behind it is what was there.
    const std::size_t caret = text().first(cursorPosition()).toStdWString().size();
    const std::size_t tail = now.size() - caret;
    if (was.size() > limit || tail > was.size() || !was.ends_with(now.substr(caret))) {
        // A loaded text that was longer already: its start, which the user sees first, stays.
        SetText(*this, now.substr(0, limit));
        TellLimit();
        return;
    }
    // What was there before stays; of what came at the caret, in place of what was selected, what fits. Cutting the
    // whole text to its first characters would drop, unseen, whatever stood behind the caret: a name pasted in front
    // of an old one would lose the old one's end, and the caret would jump away from where the user typed.
    std::size_t head = 0;
    while (head < caret && head + tail < was.size() && was[head] == now[head])
        ++head;
    const std::size_t room = limit - std::min(limit, head + tail);
    const std::wstring kept = now.substr(0, head + std::min(room, caret - head));
    SetText(*this, kept + now.substr(caret));
    setCursorPosition(static_cast<int>(glo::ToQString(kept).size()));
    TellLimit();
}

// Characters that do not fit are dropped as they are typed or pasted; without a word the field would seem to ignore
// the keys, or to have lost part of a paste.
void EditCtrlMB_t::TellLimit()
{
    QToolTip::showText(mapToGlobal(QPoint{0, height()}),
                       glo::ToQString(win::ResourceString_t{strings::TextLimit}.Format(std::to_wstring(limit_))), this);
}

} // namespace afx
