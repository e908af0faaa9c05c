#pragma once

#include "glo/win/MessageBox.h"

#include <string>

namespace tui {

/// Lets code ask the user something without knowing which thread it is on.
class MessageBoxIntf_t {
public:
    virtual ~MessageBoxIntf_t() = default;

    /// Waits for the answer.
    virtual win::Answer_t Show(const std::wstring& text, win::Buttons_t buttons = win::Buttons_t::Ok,
                               win::Icon_t icon = win::Icon_t::None) = 0;
};

/// For the user-interface thread; workers use ProxyMessageBox_t.
class MessageBox_t : public MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring& text, win::Buttons_t buttons = win::Buttons_t::Ok,
                       win::Icon_t icon = win::Icon_t::None) override
    {
        return win::ShowMessageBox(text, buttons, icon);
    }
};

} // namespace tui
