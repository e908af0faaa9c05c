#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace net {

/// A failed transfer carries the transport's error number as its sub-id.
GLO_EXCEPTION(Exception_t, glo::Exception_t);
/// The server's certificate could not be verified.
GLO_EXCEPTION(UntrustedCertificate_t, Exception_t);
GLO_EXCEPTION(InsufficientDownloadDriveSpace_t, Exception_t);
GLO_EXCEPTION(DownloadAborted_t, Exception_t);
GLO_EXCEPTION(InternetConnectionFailure_t, Exception_t);

/// The server's answer is not the expected document. Both texts are the bytes that went over the wire, of which the
/// message shows the ASCII characters; any other byte is shown as a replacement character, whatever the encoding that
/// the server meant.
class InvalidResponse_t : public Exception_t {
public:
    InvalidResponse_t(std::string_view request, std::string_view response,
                      std::source_location where = std::source_location::current());
};

/// The server says that it did not understand the request, which is the message.
class InvalidRequest_t : public Exception_t {
public:
    explicit InvalidRequest_t(std::string_view request, std::source_location where = std::source_location::current());

    const std::string& GetRequest() const { return request_; }

private:
    std::string request_;
};

/// A failure that concerns one address.
class HttpException_t : public Exception_t {
public:
    explicit HttpException_t(std::wstring_view url, std::source_location where = std::source_location::current())
        : Exception_t{where}, url_{url}
    {
    }
    HttpException_t(std::wstring_view url, std::wstring_view message,
                    std::source_location where = std::source_location::current())
        : Exception_t{message, where}, url_{url}
    {
    }
    explicit HttpException_t(std::source_location where) : Exception_t{where} {}

    /// The whole URL, or its path.
    const std::wstring& GetUrl() const { return url_; }

private:
    std::wstring url_;
};

/// The answer's status was not 200; 0 stands for none at all.
class HttpCommError_t : public HttpException_t {
public:
    HttpCommError_t(std::wstring_view path, int status, std::source_location where = std::source_location::current())
        : HttpException_t{path,
                          L"The server answered " + std::wstring{path} + L" with status " + std::to_wstring(status),
                          where},
          status_{status}
    {
    }

    int GetStatus() const { return status_; }

private:
    int status_;
};

/// The answer broke off.
GLO_EXCEPTION(HttpReadFailure_t, HttpException_t);

/// The answer was longer than its kind may be, and was cut off there. It is not asked for again.
class AnswerTooLarge_t : public HttpException_t {
public:
    AnswerTooLarge_t(std::wstring_view url, std::uint64_t limit,
                     std::source_location where = std::source_location::current())
        : HttpException_t{url,
                          L"The answer from " + std::wstring{url} + L" is longer than " + std::to_wstring(limit) +
                              L" bytes, which is all that it may have",
                          where}
    {
    }
};
/// The proxy wants a login, and none was given.
GLO_EXCEPTION(HttpProxyFail_t, HttpException_t);
GLO_EXCEPTION(URLOpenFailure_t, HttpException_t);

} // namespace net
