#pragma once

#include "glo/Host.h"
#include "net/HttpFile.h"

#include <array>
#include <cstdint>
#include <source_location>

namespace net {

inline constexpr std::string_view MultipartBoundary = GLO_MAKER_HOST "_boundary_(:?+)";

/// A request whose answer is lines of text.
class TextHttpFile_t : public HttpFile_t {
public:
    /// The one field of a multipart form. Texts that are empty are left out.
    struct FormPart_t {
        std::string fieldName;
        glo::ByteView_t data;
        std::string fileName{};
        std::string contentType{};
        std::string transferEncoding{};
    };

    /// The answers of text requests are documents and short notes: a longer one raises `AnswerTooLarge_t`, unless
    /// `SetAnswerLimit` says otherwise.
    static constexpr std::uint64_t DefaultAnswerLimit = 1024 * 1024;

    TextHttpFile_t(ServerName_t server, ZInternetSession& session);

    /// A whole exchange, which must end in status 200. A POST sends the body as a form. Every line of the answer ends
    /// with "\n".
    std::string Request(Security_t security, Verb_t verb, std::wstring_view path, std::string_view body,
                        const thr::CancelRequested_t& cancel);

    /// The status and the answer are left to the caller.
    void PostMultipart(Security_t security, std::wstring_view path, const FormPart_t& part,
                       const HttpHeaders_t& extraHeaders, const thr::CancelRequested_t& cancel);

    bool AtEnd(const thr::CancelRequested_t& cancel);
    /// Without its end, which is "\n", "\r" or one of each. Raises `HttpReadFailure_t` at the caller's place when
    /// no line is left.
    std::string ReadLine(const thr::CancelRequested_t& cancel,
                         std::source_location where = std::source_location::current());

private:
    void AddStandardHeaders() override;
    void Send(glo::ByteView_t body, const thr::CancelRequested_t& cancel);

    std::array<std::uint8_t, 1000> buffer_{};
    std::size_t position_ = 0;
    std::size_t fill_ = 0;
};

} // namespace net
