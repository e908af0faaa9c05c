#include "afx/controls/EditCtrlMB.h"

#include "afx/controls/Ctrl.h"

namespace afx {

EditCtrlMB_t::EditCtrlMB_t(const char* name, int limit) : limit_(limit)
{
    setObjectName(name);
    OnEdit(*this, [this] { OnChange(); });
}

void EditCtrlMB_t::OnChange()
{
    const std::wstring typed = GetText(*this);
    if (limit_ != NoLimit && std::ssize(typed) > limit_)
        SetText(*this, typed.substr(0, limit_));
}

} // namespace afx
