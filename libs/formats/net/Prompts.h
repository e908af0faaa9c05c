#pragma once

#include "glo/Optional.h"
#include "thr/CancelRequested.h"

#include <functional>
#include <string>

namespace net {

struct Credentials_t {
    std::wstring user;
    std::wstring password;
};

/// Questions to the user, put on the thread that makes the request. One that is not set counts as refused.
struct Prompts_t {
    /// The login for the proxy on the way to the URL; absent when the user cancels. A cancel of the request while the
    /// question is open raises `glo::Terminate_t` at once.
    std::function<glo::Optional_t<Credentials_t>(const std::wstring& url, const thr::CancelRequested_t& cancel)>
        askProxyLogin{};
    /// Whether to go on with this one request although no known authority vouches for the server.
    std::function<bool(const std::wstring& url)> acceptCertificate{};
};

/// Returns the previous ones. Any thread may call either.
Prompts_t SetPrompts(Prompts_t prompts);
Prompts_t GetPrompts();

} // namespace net
