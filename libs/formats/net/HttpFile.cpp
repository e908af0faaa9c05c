#include "net/HttpFile.h"

#include "glo/win/VersionInfo.h"
#include "net/Exception.h"
#include "net/impl/ZHttpFile.h"

#include <utility>

namespace net {
namespace {

/// The address that is actually requested, so it names any port other than the scheme's own. A path may begin with
/// either slash; a URL separates its path from the host with "/" alone, and a backslash is no character that it may
/// hold there, so a leading one gives way to "/".
std::wstring MakeUrl(Security_t security, const ServerName_t& server, std::wstring_view path)
{
    const bool secure = security == Security_t::Secure;
    std::wstring url = (secure ? L"https://" : L"http://") + server.host;
    if (server.port != HttpPort && !(secure && server.port == HttpsPort))
        url += L":" + std::to_wstring(server.port);
    if (path.starts_with(L'/') || path.starts_with(L'\\'))
        path.remove_prefix(1);
    return url.append(L"/").append(path);
}

} // namespace

HttpFile_t::HttpFile_t(ServerName_t server, ZInternetSession& session) : server_{std::move(server)}, session_{session}
{
}

HttpFile_t::~HttpFile_t() = default;

void HttpFile_t::OpenRequest(Security_t security, Verb_t verb, std::wstring_view path)
{
    request_ = glo::MakeAuto<ZHttpFile>(session_, verb, MakeUrl(security, server_, path));
    request_->SetAnswerLimit(answerLimit_);
    request_->SetTimeLimit(timeLimit_);
    path_ = path;
    AddStandardHeaders();
}

void HttpFile_t::Close()
{
    request_.Reset();
}

void HttpFile_t::AddHeader(std::wstring_view name, std::wstring_view value)
{
    request_->AddRequestHeader(name, value);
}

const std::wstring& HttpFile_t::GetUrl() const
{
    return request_->GetUrl();
}

int HttpFile_t::GetStatusCode() const
{
    return request_->GetStatusCode();
}

HttpHeaders_t HttpFile_t::GetResponseHeaders() const
{
    return ParseHeaders(request_->GetRawHeaders());
}

void HttpFile_t::AddStandardHeaders()
{
    const win::VersionInfo_t& version = win::VersionInfo_t::Get();
    AddHeader(L"User-Agent", version.GetProductName() + L" " + version.GetVersionText());
}

void HttpFile_t::AddHeaders(const HttpHeaders_t& headers)
{
    for (const auto& [name, value] : headers)
        AddHeader(name, value);
}

void HttpFile_t::SendWithRetries(glo::ByteView_t body, const thr::CancelRequested_t& cancel)
{
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        try {
            request_->SendRequest(body, cancel);
        } catch (const AnswerTooLarge_t&) {
            throw;
        } catch (const UntrustedCertificate_t&) {
            if (!request_->ShowCertificateDialog())
                throw;
            continue;
        } catch (const Exception_t&) {
            if (attempt >= LastRetry)
                throw;
            continue;
        }
        if (CheckProxyAuthentication(attempt, cancel))
            return;
    }
}

bool HttpFile_t::CheckProxyAuthentication(int attempt, const thr::CancelRequested_t& cancel)
{
    if (GetStatusCode() != StatusProxyLoginRequired || attempt == LastRetry)
        return true;
    if (!request_->ShowProxyAuthenticationDialog(cancel))
        throw HttpProxyFail_t{path_};
    return false;
}

void HttpFile_t::RequireSuccess() const
{
    if (GetStatusCode() != StatusOk)
        throw HttpCommError_t{path_, GetStatusCode()};
}

void HttpFile_t::CloseOnFailure(const std::function<void()>& exchange)
{
    try {
        exchange();
    } catch (...) {
        // The connection closes on any failure, which then goes on to the caller.
        Close();
        throw;
    }
}

} // namespace net
