#pragma once

#include <string_view>

namespace net {

/// Whether the computer has a network beyond itself, or a proxy is configured. Nothing is sent.
bool IsInternetConnected();

/// Has the desktop open the URL in the user's browser. Raises `URLOpenFailure_t` when the opener cannot be started.
void OpenUrl(std::wstring_view url);

} // namespace net
