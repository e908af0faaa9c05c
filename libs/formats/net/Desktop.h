#pragma once

#include <string_view>

namespace net {

/// Whether the computer has a network beyond itself, or a proxy is configured. Nothing is sent. The system keeps no
/// offline mode of its own for programs to honour, so none is asked about.
bool IsInternetConnected();

/// Has the desktop open the URL in the user's browser. Raises `URLOpenFailure_t` when the opener cannot be started.
void OpenUrl(std::wstring_view url);

} // namespace net
