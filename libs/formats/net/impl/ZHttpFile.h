#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "net/Http.h"
#include "net/ZInternetSession.h"
#include "thr/CancelRequested.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

/// One request over libcurl, which can be sent again. It speaks only HTTP and HTTPS, follows redirections but never
/// from HTTPS down to HTTP, and gives up on a server that stalls. The environment names the proxy and, in
/// $SSL_CERT_FILE, authorities to trust other than the system's.
///
/// Whatever waits for the network raises `glo::Terminate_t` as soon as a cancel is requested.
class ZHttpFile : glo::NonCopyable_t {
public:
    /// The session must outlive the request.
    ZHttpFile(ZInternetSession& session, Verb_t verb, std::wstring url);
    ~ZHttpFile();

    const std::wstring& GetUrl() const { return url_; }
    /// An answer of more bytes, or of header lines beyond a bound of their own, raises `AnswerTooLarge_t` from the
    /// call that meets it. 0, the default, sets no bound on the body.
    void SetAnswerLimit(std::uint64_t bytes) { answerLimit_ = bytes; }
    /// An exchange that takes longer in all, a server that sends a byte now and then included, fails as a transport
    /// failure. 0, the default, sets no bound beyond that on a server that stalls.
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    /// Raises `Exception_t` for a line break, which would start a header of its own.
    void AddRequestHeader(std::wstring_view name, std::wstring_view value);

    /// Returns when the answer has begun. Only a POST has a body. Raises `Exception_t` when the transport fails.
    void SendRequest(glo::ByteView_t body, const thr::CancelRequested_t& cancel);
    /// 0 when there is no answer.
    int GetStatusCode() const;
    std::wstring GetRawHeaders() const;
    /// 0 at the end of the answer. Raises `HttpReadFailure_t` when that is cut short.
    std::size_t Read(std::span<std::uint8_t> destination, const thr::CancelRequested_t& cancel);

    /// Both put the question to the user, and answer whether to send again. A cancel while the login is asked for
    /// raises `glo::Terminate_t`.
    bool ShowProxyAuthenticationDialog(const thr::CancelRequested_t& cancel);
    bool ShowCertificateDialog();

private:
    class Transfer_t;

    void Configure(Transfer_t& transfer, glo::ByteView_t body) const;

    ZInternetSession& session_;
    Verb_t verb_;
    std::wstring url_;
    std::vector<std::string> headers_;
    std::uint64_t answerLimit_ = 0;
    std::chrono::milliseconds timeLimit_{0};
    bool certificateAccepted_ = false;
    std::unique_ptr<Transfer_t> transfer_;
};

} // namespace net
