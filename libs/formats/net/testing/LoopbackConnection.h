#pragma once

#include "glo/Optional.h"
#include "glo/win/Handle.h"

#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace net {

/// A new key with a self-signed certificate for the loopback address and the maker's hosts.
class LoopbackIdentity_t {
public:
    LoopbackIdentity_t();

    const std::filesystem::path& GetCertificatePath() const { return certificatePath_; }
    SSL_CTX* GetContext() const { return context_.get(); }

private:
    std::filesystem::path certificatePath_;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
};

/// The server's end of one blocking connection. What reads gives nothing once the client has gone.
class LoopbackConnection_t {
public:
    explicit LoopbackConnection_t(win::Handle_t socket) : socket_{std::move(socket)} {}
    ~LoopbackConnection_t();

    /// Shakes hands if that is how the client begins.
    void AcceptTls(const LoopbackIdentity_t& identity);
    bool IsSecure() const { return tls_ != nullptr; }

    /// Up to and with the empty line.
    glo::Optional_t<std::string> ReadHead();
    glo::Optional_t<std::string> Read(std::size_t count);
    /// False once the client has gone.
    bool Write(std::string_view bytes);

private:
    win::Handle_t socket_;
    std::unique_ptr<SSL, decltype(&SSL_free)> tls_{nullptr, SSL_free};
};

} // namespace net
