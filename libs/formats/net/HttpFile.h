#pragma once

#include "glo/AutoPtr.h"
#include "glo/Bytes.h"
#include "glo/RefCounter.h"
#include "net/Http.h"
#include "net/ServerSettings.h"
#include "net/ZInternetSession.h"
#include "thr/CancelRequested.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace net {

class ZHttpFile;

/// One request at a time to one server, on one thread. It must not outlive the `ServerSession_t` that made it.
///
/// A cancel raises `glo::Terminate_t`, and every other failure one of net/Exception.h.
class HttpFile_t : public glo::RefCounter_t {
public:
    HttpFile_t(ServerName_t server, ZInternetSession& session);
    ~HttpFile_t() override;

    /// Closes the previous request. Nothing is sent yet.
    void OpenRequest(Security_t security, Verb_t verb, std::wstring_view path);
    /// For the requests opened from now on: a longer answer raises `AnswerTooLarge_t`, and is not asked for again.
    /// 0 sets no bound.
    void SetAnswerLimit(std::uint64_t bytes) { answerLimit_ = bytes; }
    /// For the requests opened from now on: one that takes longer in all fails as a transport failure. 0 sets no
    /// bound beyond that on a server that stalls.
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    bool IsOpen() const { return request_ != nullptr; }
    void Close();

    // The rest assert `IsOpen`.
    void AddHeader(std::wstring_view name, std::wstring_view value);
    const std::wstring& GetUrl() const;
    /// 0 when there is no answer.
    int GetStatusCode() const;
    /// The header lines of the answer so far, by their names in capitals.
    HttpHeaders_t GetResponseHeaders() const;

protected:
    static constexpr int MaxAttempts = 6;
    /// The attempt, counted from 0, whose transport failure or proxy refusal stands.
    static constexpr int LastRetry = 3;

    virtual void AddStandardHeaders();
    void AddHeaders(const HttpHeaders_t& headers);

    /// Sends again after a transport failure, a proxy login or an accepted certificate. The status is left to the
    /// caller.
    void SendWithRetries(glo::ByteView_t body, const thr::CancelRequested_t& cancel);
    /// False when the user has given the proxy a login, and the request should be sent again.
    bool CheckProxyAuthentication(int attempt, const thr::CancelRequested_t& cancel);
    /// Raises `HttpCommError_t` for any status but 200.
    void RequireSuccess() const;
    /// Runs the exchange, and closes the request if that raises.
    void CloseOnFailure(const std::function<void()>& exchange);

    ZHttpFile& GetRequest() const { return *request_; }

private:
    ServerName_t server_;
    ZInternetSession& session_;
    glo::AutoPtr_t<ZHttpFile> request_;
    std::wstring path_;
    std::uint64_t answerLimit_ = 0;
    std::chrono::milliseconds timeLimit_{0};
};

} // namespace net
