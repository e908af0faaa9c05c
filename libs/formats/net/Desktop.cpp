#include "net/Desktop.h"

#include "glo/win/Error.h"
#include "glo/win/Process.h"
#include "net/Exception.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace net {
namespace {

bool HasProxy()
{
    return std::ranges::any_of(std::array{"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"},
                               [](const char* name) {
                                   const char* value = std::getenv(name);
                                   return value && *value;
                               });
}

bool ReachesOut(const ifaddrs& link)
{
    return link.ifa_addr && (link.ifa_addr->sa_family == AF_INET || link.ifa_addr->sa_family == AF_INET6) &&
           (link.ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
}

} // namespace

// The desktop has no offline switch of its own to ask, nor a state of a configured connection: a link other than
// the loopback that is up and has an address stands for both.
bool IsInternetConnected()
{
    ifaddrs* links = nullptr;
    // Where the system will not say, let the transfer find out.
    if (HasProxy() || ::getifaddrs(&links) != 0)
        return true;
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner{links, ::freeifaddrs};
    for (const ifaddrs* link = links; link; link = link->ifa_next) {
        if (ReachesOut(*link))
            return true;
    }
    return false;
}

// The opener is not waited for, since on some desktops it lasts as long as the browser that it starts; so only an
// opener that cannot be started is a failure here, and a URL that the browser cannot show is told by the browser.
void OpenUrl(std::wstring_view url)
{
    // The opener would take a leading dash for an option.
    if (url.empty() || url.starts_with(L'-'))
        throw URLOpenFailure_t{url};
    try {
        win::StartProgram(L"xdg-open", {std::wstring{url}});
    } catch (const win::Error_t&) {
        throw URLOpenFailure_t{url};
    }
}

} // namespace net
