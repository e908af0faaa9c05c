/*
 * Makes the test server's throwaway certificate and wraps one accepted socket, plain or encrypted.
 * AcceptTls decides which of the two it is, so it must run before the first read, and Read and
 * Write then choose the channel by whether tls_ is set.
 */
#include "net/testing/LoopbackConnection.h"

#include "glo/Assert.h"
#include "glo/Host.h"
#include "glo/Optional.h"
#include "glo/TimeSpan.h"
#include "support/Sandbox.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

namespace net {
namespace {

// Checks for null at once, so a failed OpenSSL call stops here and not at a later use. The free
// function must return void.
template <class T>
auto Own(T* object, void (*free)(T*))
{
    glo::Assert(object != nullptr);
    return std::unique_ptr<T, void (*)(T*)>{object, free};
}

} // namespace

LoopbackIdentity_t::LoopbackIdentity_t()
    : certificatePath_{support::MakeFolder() / "server.pem"}, context_{SSL_CTX_new(TLS_server_method()), SSL_CTX_free}
{
    const auto key = Own(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const auto certificate = Own(X509_new(), X509_free);
    // Extensions such as the list of hosts below need version 3.
    X509_set_version(certificate.get(), X509_VERSION_3);
    // Starts a day in the past, so a small difference between clocks does no harm.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -glo::SecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), glo::SecondsPerDay);
    X509_NAME* const name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loopback"), -1, -1, 0);
    // Issuer and subject are the same, which makes the certificate its own authority.
    X509_set_issuer_name(certificate.get(), name);
    const auto hosts = Own(X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name,
                                               "IP:127.0.0.1,DNS:" GLO_MAKER_HOST ",DNS:*." GLO_MAKER_HOST),
                           X509_EXTENSION_free);
    X509_add_ext(certificate.get(), hosts.get(), -1);
    X509_set_pubkey(certificate.get(), key.get());
    // The signature covers all the fields, so they must be set before this.
    X509_sign(certificate.get(), key.get(), EVP_sha256());

    const auto file = Own(BIO_new_file(certificatePath_.c_str(), "w"), BIO_free_all);
    glo::Assert(PEM_write_bio_X509(file.get(), certificate.get()) == 1 &&
                SSL_CTX_use_cert_and_key(GetContext(), certificate.get(), key.get(), nullptr, 1) == 1);
}

LoopbackConnection_t::~LoopbackConnection_t()
{
    // Tells the client that the data ended on purpose. tls_ is declared after socket_, so it is
    // freed while the socket is still open.
    if (tls_)
        SSL_shutdown(tls_.get());
}

void LoopbackConnection_t::AcceptTls(const LoopbackIdentity_t& identity)
{
    char first = 0;
    // Peeking leaves the byte in place for SSL_accept or the first read. An HTTP request starts
    // with a letter, never with the handshake's record type.
    if (::recv(socket_.Get(), &first, 1, MSG_PEEK) != 1 || first != SSL3_RT_HANDSHAKE)
        return;
    tls_.reset(SSL_new(identity.GetContext()));
    SSL_set_fd(tls_.get(), socket_.Get());
    SSL_accept(tls_.get());
}

glo::Optional_t<std::string> LoopbackConnection_t::ReadHead()
{
    std::string head;
    // Goes byte by byte so as not to swallow the start of a body, or of the handshake that follows
    // a CONNECT.
    while (!head.ends_with("\r\n\r\n")) {
        const auto byte = Read(1);
        if (!byte)
            return std::nullopt;
        head += *byte;
    }
    return head;
}

glo::Optional_t<std::string> LoopbackConnection_t::Read(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t done = 0; done < count;) {
        const auto read = tls_ ? SSL_read(tls_.get(), &bytes[done], static_cast<int>(count - done))
                               : ::recv(socket_.Get(), &bytes[done], count - done, 0);
        // A client that leaves midway gives no result at all, not the bytes read so far.
        if (read <= 0)
            return std::nullopt;
        done += read;
    }
    return bytes;
}

bool LoopbackConnection_t::Write(std::string_view bytes)
{
    if (tls_)
        return SSL_write(tls_.get(), bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    // No flag holds back SIGPIPE here, so the calling thread must have blocked it.
    return ::send(socket_.Get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

} // namespace net
