#include "net/impl/ZHttpFile.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/Optional.h"
#include "glo/PercentEncoding.h"
#include "net/Exception.h"
#include "net/Url.h"

#include <curl/curl.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

namespace net {
namespace {

// The system's own HTTP service gives up by default on a server that does not answer or stalls; curl would wait for
// ever, so these stand in for those defaults.
constexpr long ConnectTimeoutSeconds = 30;
constexpr long StallTimeoutSeconds = 60;
constexpr long MaxRedirections = 10;
constexpr int CancelPollMilliseconds = 50;

template <auto Free>
struct Deleter_t {
    void operator()(auto* handle) const { Free(handle); }
};

void Check(CURLcode result, std::source_location where = std::source_location::current())
{
    if (result == CURLE_PEER_FAILED_VERIFICATION)
        throw UntrustedCertificate_t{::curl_easy_strerror(result), glo::ToString<int>(result), where};
    if (result != CURLE_OK)
        throw Exception_t{::curl_easy_strerror(result), glo::ToString<int>(result), where};
}

void Check(CURLMcode result, std::source_location where = std::source_location::current())
{
    if (result != CURLM_OK)
        throw Exception_t{::curl_multi_strerror(result), where};
}

CURL* NewHandle()
{
    static const CURLcode started = ::curl_global_init(CURL_GLOBAL_DEFAULT);
    Check(started);
    return ::curl_easy_init();
}

/// Escapes blanks, control characters and what is not ASCII, and leaves the URL's structure alone.
std::string ToWireUrl(std::wstring_view url)
{
    return glo::PercentEncode(glo::ToUtf8(url), "-._~:/?#[]@!$&'()*+,;=%");
}

/// The header lines of one answer, redirections included, are at most this long.
constexpr std::size_t MaxHeaderBytes = 64 * 1024;

} // namespace

/// One sending of the request. It moves only while somebody waits for data, so the answer never piles up in memory.
class ZHttpFile::Transfer_t : glo::NonCopyable_t {
public:
    /// An answer longer than the limit, when there is one, is cut off where it passes it.
    explicit Transfer_t(std::uint64_t answerLimit) : answerLimit_{answerLimit}
    {
        Set(CURLOPT_WRITEFUNCTION, TakeBody);
        Set(CURLOPT_WRITEDATA, this);
        Set(CURLOPT_HEADERFUNCTION, TakeHeader);
        Set(CURLOPT_HEADERDATA, this);
        if (answerLimit > 0)
            Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(answerLimit));
    }
    ~Transfer_t() { ::curl_multi_remove_handle(multi_.get(), easy_.get()); }

    void Set(CURLoption option, auto value) { Check(::curl_easy_setopt(easy_.get(), option, value)); }

    void Start(const std::vector<std::string>& headers)
    {
        for (const std::string& header : headers) {
            curl_slist* const list = ::curl_slist_append(headers_.get(), header.c_str());
            Check(list ? CURLE_OK : CURLE_OUT_OF_MEMORY);
            if (!headers_)
                headers_.reset(list);
        }
        Set(CURLOPT_HTTPHEADER, headers_.get());
        Check(::curl_multi_add_handle(multi_.get(), easy_.get()));
    }

    /// Returns when there is data or the transfer has ended. A failure is reported once the data before it was taken.
    CURLcode AwaitData(const thr::CancelRequested_t& cancel)
    {
        while (!HasData() && !result_) {
            thr::ThrowIfCancelled(cancel);
            int count = 0;
            Check(::curl_multi_perform(multi_.get(), &count));
            if (const CURLMsg* done = ::curl_multi_info_read(multi_.get(), &count))
                result_ = done->data.result;
            else if (!HasData())
                Check(::curl_multi_poll(multi_.get(), nullptr, 0, CancelPollMilliseconds, nullptr));
        }
        return HasData() ? CURLE_OK : *result_;
    }

    std::size_t Take(std::span<std::uint8_t> destination)
    {
        const std::size_t count =
            received_.copy(reinterpret_cast<char*>(destination.data()), destination.size(), taken_);
        taken_ += count;
        if (!HasData()) {
            received_.clear();
            taken_ = 0;
        }
        return count;
    }

    /// A proxy that refuses to open a tunnel answers in the server's place.
    int GetStatus() const
    {
        long tunnel = 0;
        long server = 0;
        ::curl_easy_getinfo(easy_.get(), CURLINFO_HTTP_CONNECTCODE, &tunnel);
        ::curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &server);
        return static_cast<int>(tunnel == StatusProxyLoginRequired ? tunnel : server);
    }

    /// Those of the last answer, after any redirections.
    std::string GetHeaderText() const { return headerText_.substr(headerText_.rfind("\nHTTP/") + 1); }

    /// The bound that the answer or its header lines passed, which ended the transfer; curl's own refusal of an
    /// answer that says beforehand that it is too long counts too.
    glo::Optional_t<std::uint64_t> GetPassedBound(CURLcode result) const
    {
        if (result == CURLE_FILESIZE_EXCEEDED)
            return answerLimit_;
        return passedBound_;
    }

private:
    bool HasData() const { return taken_ < received_.size(); }

    static std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* transfer) noexcept
    {
        auto& self = *static_cast<Transfer_t*>(transfer);
        self.bodyBytes_ += size * count;
        const bool beyond = self.answerLimit_ > 0 && self.bodyBytes_ > self.answerLimit_;
        return self.Keep(self.received_, data, size * count, beyond ? self.answerLimit_ : 0);
    }

    static std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* transfer) noexcept
    {
        auto& self = *static_cast<Transfer_t*>(transfer);
        const bool beyond = self.headerText_.size() + size * count > MaxHeaderBytes;
        return self.Keep(self.headerText_, data, size * count, beyond ? MaxHeaderBytes : 0);
    }

    /// What curl takes for a failed write ends the transfer: so does a bound that is passed.
    std::size_t Keep(std::string& into, const char* data, std::size_t size, std::uint64_t passedBound) noexcept
    {
        if (passedBound > 0) {
            passedBound_ = passedBound;
            return 0;
        }
        try {
            into.append(data, size);
            return size;
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    std::string received_;
    std::size_t taken_ = 0;
    std::string headerText_;
    std::uint64_t answerLimit_;
    std::uint64_t bodyBytes_ = 0;
    glo::Optional_t<std::uint64_t> passedBound_;
    glo::Optional_t<CURLcode> result_;
    std::unique_ptr<curl_slist, Deleter_t<::curl_slist_free_all>> headers_;
    std::unique_ptr<CURL, Deleter_t<::curl_easy_cleanup>> easy_{NewHandle()};
    std::unique_ptr<CURLM, Deleter_t<::curl_multi_cleanup>> multi_{::curl_multi_init()};
};

ZHttpFile::ZHttpFile(ZInternetSession& session, Verb_t verb, std::wstring url)
    : session_{session}, verb_{verb}, url_{std::move(url)}
{
}

ZHttpFile::~ZHttpFile() = default;

void ZHttpFile::AddRequestHeader(std::wstring_view name, std::wstring_view value)
{
    std::string header = glo::ToNarrow(name, glo::DefaultCodePage) + ": " + glo::ToNarrow(value, glo::DefaultCodePage);
    // A line break would end the header there and make the rest a header, or a body, of the caller's text: what
    // comes from a file or a server must not add lines to a request, so such a header is refused.
    if (header.find_first_of("\r\n") != std::string::npos)
        throw Exception_t{name};
    // The transport takes a header with nothing after its colon for an order to leave that header out: one whose
    // value is empty, or blanks only, is handed over in the form that it sends with an empty value.
    if (value.find_first_not_of(L" \t") == std::wstring_view::npos)
        header = glo::ToNarrow(name, glo::DefaultCodePage) + ";";
    headers_.push_back(std::move(header));
}

void ZHttpFile::SendRequest(glo::ByteView_t body, const thr::CancelRequested_t& cancel)
{
    transfer_ = std::make_unique<Transfer_t>(answerLimit_);
    Configure(*transfer_, body);
    transfer_->Start(headers_);
    const CURLcode result = transfer_->AwaitData(cancel);
    if (const auto bound = transfer_->GetPassedBound(result))
        throw AnswerTooLarge_t{url_, *bound};
    if (GetStatusCode() != StatusProxyLoginRequired)
        Check(result);
}

void ZHttpFile::Configure(Transfer_t& transfer, glo::ByteView_t body) const
{
    const auto parts = CrackUrl(url_);
    transfer.Set(CURLOPT_URL, ToWireUrl(url_).c_str());
    transfer.Set(CURLOPT_PROTOCOLS_STR, parts && parts->scheme == Scheme_t::Https ? "https" : "http,https");
    transfer.Set(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.Set(CURLOPT_MAXREDIRS, MaxRedirections);
    transfer.Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_0});
    transfer.Set(CURLOPT_USERAGENT, glo::ToNarrow(session_.agent, glo::DefaultCodePage).c_str());

    transfer.Set(CURLOPT_NOSIGNAL, 1L);
    transfer.Set(CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    transfer.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.Set(CURLOPT_LOW_SPEED_TIME, StallTimeoutSeconds);
    transfer.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimit_.count()));

    transfer.Set(CURLOPT_SSL_VERIFYPEER, certificateAccepted_ ? 0L : 1L);
    if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities)
        transfer.Set(CURLOPT_CAINFO, authorities);
    if (session_.proxyLogin) {
        transfer.Set(CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        transfer.Set(CURLOPT_PROXYUSERNAME, glo::ToUtf8(session_.proxyLogin->user).c_str());
        transfer.Set(CURLOPT_PROXYPASSWORD, glo::ToUtf8(session_.proxyLogin->password).c_str());
    }

    switch (verb_) {
    case Verb_t::Get:
        break;
    case Verb_t::Head:
        transfer.Set(CURLOPT_NOBODY, 1L);
        break;
    case Verb_t::Put:
        transfer.Set(CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case Verb_t::Delete:
        transfer.Set(CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case Verb_t::Post:
        transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        transfer.Set(CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : glo::AsText(body).data());
        break;
    }
}

int ZHttpFile::GetStatusCode() const
{
    return transfer_ ? transfer_->GetStatus() : 0;
}

std::wstring ZHttpFile::GetRawHeaders() const
{
    glo::Assert(transfer_ != nullptr);
    return glo::ToWide(transfer_->GetHeaderText(), glo::DefaultCodePage);
}

std::size_t ZHttpFile::Read(std::span<std::uint8_t> destination, const thr::CancelRequested_t& cancel)
{
    glo::Assert(transfer_ != nullptr);
    const CURLcode code = transfer_->AwaitData(cancel);
    if (const auto bound = code == CURLE_OK ? glo::Optional_t<std::uint64_t>{} : transfer_->GetPassedBound(code))
        throw AnswerTooLarge_t{url_, *bound};
    if (code != CURLE_OK)
        throw HttpReadFailure_t{url_, L"The answer from " + url_ + L" broke off: " +
                                          glo::ToWide(::curl_easy_strerror(code), glo::AsciiCodePage)};
    return transfer_->Take(destination);
}

bool ZHttpFile::ShowProxyAuthenticationDialog(const thr::CancelRequested_t& cancel)
{
    const auto ask = GetPrompts().askProxyLogin;
    session_.proxyLogin = ask ? ask(url_, cancel) : std::nullopt;
    return session_.proxyLogin.IsPresent();
}

bool ZHttpFile::ShowCertificateDialog()
{
    // What still fails after the user has accepted is a certificate for another host, which is not on offer.
    const auto ask = GetPrompts().acceptCertificate;
    if (certificateAccepted_ || !ask)
        return false;
    certificateAccepted_ = ask(url_);
    return certificateAccepted_;
}

} // namespace net
