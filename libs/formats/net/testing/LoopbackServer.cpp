/*
 * Accepts connections one after another on a thread of its own, reads one request from each, looks
 * up a handler by path and writes the answer with the fault it asks for. The constructor opens the
 * port first, then points the proxy and certificate variables at it, and starts the thread last.
 * The test's thread and the server's share the handlers, the recorded requests and the counters,
 * all under mutex_.
 */
#include "net/testing/LoopbackServer.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/Text.h"
#include "net/Url.h"
#include "net/testing/LoopbackConnection.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

namespace net {
namespace {

using Request_t = LoopbackServer_t::Request_t;
using Response_t = LoopbackServer_t::Response_t;

constexpr int StatusNotFound = 404;

/// Returns the port.
int Listen(const win::Handle_t& socket)
{
    // The port stays 0, so the system picks a free one, and getsockname then fills it in.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    glo::Assert(::bind(socket.Get(), generic, size) == 0 && ::listen(socket.Get(), SOMAXCONN) == 0 &&
                ::getsockname(socket.Get(), generic, &size) == 0);
    return ntohs(address.sin_port);
}

/// Writing to a client that has gone must not end the process.
void BlockBrokenPipeSignal()
{
    // The mask belongs to the calling thread, so this has to run on the one that writes. The write
    // then fails instead.
    sigset_t signals;
    ::sigemptyset(&signals);
    ::sigaddset(&signals, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

glo::Optional_t<Request_t> ReadRequest(LoopbackConnection_t& connection)
{
    const auto head = connection.ReadHead();
    if (!head)
        return std::nullopt;
    // The headers are passed on from this line end, which gives ParseHeaders an empty first line
    // to skip in place of the request line.
    const std::size_t lineEnd = head->find("\r\n");
    const std::vector<std::string> words = glo::Split(head->substr(0, lineEnd), ' ');
    Request_t request{.verb = words.at(0),
                      .path = words.at(1),
                      .headers = ParseHeaders(glo::ToWide(head->substr(lineEnd), glo::DefaultCodePage)),
                      .secure = connection.IsSecure()};

    // A proxy is given the whole URL.
    if (const auto url = CrackUrl(glo::ToWide(request.path, glo::DefaultCodePage)))
        request.path = glo::ToNarrow(url->GetResource(), glo::DefaultCodePage);
    // Without a length the body is taken as empty, as it is when the client leaves before sending
    // all of it.
    if (const auto length = request.headers.find(L"CONTENT-LENGTH"); length != request.headers.end())
        request.body = connection.Read(std::stoul(length->second)).GetOr("");
    return request;
}

constexpr std::size_t FillerBlock = 64 * 1024;
constexpr auto DripPause = std::chrono::milliseconds{100};

/// Returns the bytes that the client took.
std::uint64_t WriteResponse(LoopbackConnection_t& connection, const Response_t& response)
{
    using enum Response_t::Fault_t;
    if (response.fault == HangUp)
        return 0;
    // The length always counts the whole body and the filler, so a cut answer announces more than
    // it sends.
    const std::size_t size = response.body.size();
    const std::string length =
        response.lengthUnsaid ? "" : "Content-Length: " + std::to_string(size + response.filler) + "\r\n";
    const std::string head =
        "HTTP/1.0 " + std::to_string(response.status) + " Answer\r\n" + length + response.headers + "\r\n";
    std::uint64_t sent = 0;
    // A piece counts only if it was written whole. The result tells the caller whether to go on.
    const auto send = [&](std::string_view bytes) {
        const bool taken = connection.Write(bytes);
        sent += taken ? bytes.size() : 0;
        return taken;
    };
    if (response.fault == Drip) {
        bool taken = send(head);
        for (std::size_t at = 0; taken && at < size; ++at) {
            std::this_thread::sleep_for(DripPause);
            taken = send(response.body.substr(at, 1));
        }
        // The client has nothing more to send, so this blocks until it closes the connection.
        connection.Read(1);
        return sent;
    }
    if (!send(head + response.body.substr(0, response.fault == None ? size : size / 2)))
        return sent;
    const std::string blanks(FillerBlock, ' ');
    for (std::uint64_t left = response.filler; left > 0;) {
        // A filler of 100000, for example, goes out as 65536 and then 34464 blanks.
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, blanks.size()));
        if (!send(std::string_view{blanks}.substr(0, piece)))
            break;
        left -= piece;
    }
    if (response.fault == Stall)
        connection.Read(1);
    return sent;
}

} // namespace

LoopbackServer_t::LoopbackServer_t()
    : identity_{std::make_unique<LoopbackIdentity_t>()},
      listener_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)},
      port_{Listen(listener_)}
{
    // Requests for other hosts come here through the proxy, while the exception below lets
    // GetUrl's address be reached directly.
    for (const char* variable : {"http_proxy", "https_proxy"})
        environment_.emplace_back(variable, glo::ToNarrow(GetUrl(""), glo::DefaultCodePage));
    environment_.emplace_back("no_proxy", "127.0.0.1");
    environment_.emplace_back("SSL_CERT_FILE", identity_->GetCertificatePath().string());

    // Started last, when all that it uses is ready. Clients that connect earlier wait in the
    // socket's queue.
    thread_.Emplace([this](const win::Event_t&) {
        BlockBrokenPipeSignal();
        for (int socket = 0; (socket = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            {
                // The inner block closes the connection before the exchange is counted as ended.
                LoopbackConnection_t connection{win::Handle_t{socket}};
                Serve(connection);
            }
            const glo::Lock_t lock{mutex_};
            ++endedExchanges_;
        }
    });
}

// Shutting down the listener makes the waiting accept4 fail, which ends the loop. thread_ is the
// last member and so is destroyed before those that its loop uses.
LoopbackServer_t::~LoopbackServer_t()
{
    ::shutdown(listener_.Get(), SHUT_RDWR);
}

void LoopbackServer_t::Answer(const std::string& path, std::deque<Response_t> responses)
{
    // The lambda owns the queue and shortens it with each request until one response is left. The
    // queue must not be empty at the start.
    Handle(path, [responses = std::move(responses)](const Request_t&) mutable {
        Response_t next = responses.front();
        if (responses.size() > 1)
            responses.pop_front();
        return next;
    });
}

void LoopbackServer_t::Handle(const std::string& path, Handler_t handler)
{
    const glo::Lock_t lock{mutex_};
    // Replaces an earlier handler for the path. The key must match the path as sent, with its
    // escapes and query.
    handlers_[path] = std::move(handler);
}

std::wstring LoopbackServer_t::GetUrl(const std::string& path, Security_t security) const
{
    return (security == Security_t::Secure ? L"https://" : L"http://") + GetName().host + L":" +
           std::to_wstring(port_) + glo::ToWide(path, glo::DefaultCodePage);
}

std::vector<Request_t> LoopbackServer_t::GetRequests() const
{
    // The copy lets the caller look through the requests while the server goes on adding to them.
    const glo::Lock_t lock{mutex_};
    return requests_;
}

std::uint64_t LoopbackServer_t::GetBytesSent() const
{
    const glo::Lock_t lock{mutex_};
    return bytesSent_;
}

std::size_t LoopbackServer_t::CountEndedExchanges() const
{
    const glo::Lock_t lock{mutex_};
    return endedExchanges_;
}

std::vector<std::string> LoopbackServer_t::GetRequestedPaths() const
{
    std::vector<std::string> paths;
    for (const Request_t& request : GetRequests())
        paths.push_back(request.path);
    return paths;
}

void LoopbackServer_t::Serve(LoopbackConnection_t& connection)
{
    connection.AcceptTls(*identity_);
    const auto request = ReadRequest(connection);
    if (request && request->verb == "CONNECT") {
        // Plays the proxy's part whatever host is named. The second call then meets the client's
        // handshake on the same connection, and the CONNECT itself is not recorded.
        connection.Write("HTTP/1.0 200 Connected\r\n\r\n");
        Serve(connection);
    } else if (request) {
        // Respond has released the mutex before the writing starts, so a stalled answer doesn't
        // block the test's calls. The bytes are added only when the answer is over.
        const std::uint64_t sent = WriteResponse(connection, Respond(*request));
        const glo::Lock_t lock{mutex_};
        bytesSent_ += sent;
    }
}

Response_t LoopbackServer_t::Respond(const Request_t& request)
{
    const glo::Lock_t lock{mutex_};
    // Recorded before the answer is chosen, so requests that end in a 404 or a hang-up are there
    // too.
    requests_.push_back(request);
    const auto handler = handlers_.find(request.path);
    // The handler runs with the mutex held, so it must not call the server's locking methods.
    return handler == handlers_.end() ? Response_t{.status = StatusNotFound} : handler->second(request);
}

} // namespace net
