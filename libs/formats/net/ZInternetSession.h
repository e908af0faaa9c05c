#pragma once

#include "glo/Optional.h"
#include "net/Prompts.h"

#include <string>

namespace net {

/// What the requests of one server session share.
struct ZInternetSession {
    /// The user agent of requests that name none.
    std::wstring agent;
    /// Kept, in memory only, so that the user is asked once.
    glo::Optional_t<Credentials_t> proxyLogin{};
};

} // namespace net
