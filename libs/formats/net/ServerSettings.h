#pragma once

#include "net/Url.h"

#include <string>

namespace net {

/// The port 80 stands for the scheme's usual one, and so means 443 in a secure request.
struct ServerName_t {
    std::wstring host;
    int port = HttpPort;
};

struct ServerSettings_t {
    ServerName_t webServer;
    /// Fetched to see whether the internet can be reached.
    std::wstring testUrl;
};

/// The maker's web server, unless the machine's settings for this product have "WebServer", "ServerPort" or "TestUrl".
/// "ServerPort" is two bytes, low first, or a dword; one of another form is logged in the debug log and passed over.
/// Raises `win::RegError_t` when one of the texts has the wrong type. Read anew by each session rather than kept from
/// the first: the values are a few lines of the settings file, and a server that the user or the installer names there
/// counts from the next check on, without a restart.
ServerSettings_t GetServerSettings();

} // namespace net
