#pragma once

#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "glo/win/Handle.h"
#include "net/Http.h"
#include "net/ServerSettings.h"
#include "support/Environment.h"
#include "thr/Thread.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace net {

class LoopbackConnection_t;
class LoopbackIdentity_t;

/// A web server for tests, which speaks HTTP and HTTPS on one loopback port.
///
/// While it lives it is also the process's proxy, and its certificate is trusted for the maker's hosts. So every
/// request of the code under test ends here, whatever host and port it names, and none leaves the machine.
///
///     net::LoopbackServer_t server;
///     server.Answer("/a.bin", {{.status = 404}, {.body = "second try"}});
class LoopbackServer_t {
public:
    struct Request_t {
        std::string verb;
        /// With the query, without scheme and host.
        std::string path;
        /// By their names in capitals.
        HttpHeaders_t headers;
        std::string body{};
        bool secure = false;
    };

    struct Response_t {
        enum class Fault_t {
            None,
            /// Closes the connection without a word.
            HangUp,
            /// Sends half the body and closes.
            CutShort,
            /// Sends half the body and waits until the client gives up.
            Stall,
            /// Sends the body a byte at a time, a tenth of a second apart, and then waits until the client gives up.
            Drip,
        };

        int status = StatusOk;
        std::string body{};
        /// Whole lines, each with its "\r\n".
        std::string headers{};
        Fault_t fault = Fault_t::None;
        /// Blanks sent after the body, in blocks, for as long as the client takes them.
        std::uint64_t filler = 0;
        /// Without a Content-Length, so that only the end of the connection ends the answer.
        bool lengthUnsaid = false;
    };

    /// Runs on the server's thread.
    using Handler_t = std::function<Response_t(const Request_t&)>;

    LoopbackServer_t();
    ~LoopbackServer_t();

    /// One response for each request to the path, the last for all further ones. Other paths get 404.
    void Answer(const std::string& path, std::deque<Response_t> responses);
    void Handle(const std::string& path, Handler_t handler);

    /// For reaching the server directly rather than as the proxy.
    ServerName_t GetName() const { return {L"127.0.0.1", port_}; }
    std::wstring GetUrl(const std::string& path, Security_t security = Security_t::Plain) const;

    std::vector<Request_t> GetRequests() const;
    std::vector<std::string> GetRequestedPaths() const;
    /// The bytes of answers that the clients took, headers included.
    std::uint64_t GetBytesSent() const;
    /// The exchanges that are over, answered in full or given up by either side. The server takes one at a time, so
    /// a client that holds on to a stalled answer keeps this where it is.
    std::size_t CountEndedExchanges() const;

private:
    void Serve(LoopbackConnection_t& connection);
    Response_t Respond(const Request_t& request);

    mutable glo::Mutex_t mutex_;
    std::map<std::string, Handler_t> handlers_ GLO_GUARDED_BY(mutex_);
    std::vector<Request_t> requests_ GLO_GUARDED_BY(mutex_);
    std::uint64_t bytesSent_ GLO_GUARDED_BY(mutex_) = 0;
    std::size_t endedExchanges_ GLO_GUARDED_BY(mutex_) = 0;
    std::unique_ptr<LoopbackIdentity_t> identity_;
    win::Handle_t listener_;
    int port_ = 0;
    std::list<support::ScopedVariable_t> environment_;
    glo::Optional_t<win::WorkerThread_t> thread_;
};

} // namespace net
