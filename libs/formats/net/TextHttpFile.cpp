#include "net/TextHttpFile.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Text.h"
#include "net/Exception.h"
#include "net/impl/ZHttpFile.h"

#include <utility>

namespace net {
namespace {

/// As browsers do, escapes what would end the quotation or the line.
std::string Quote(std::string_view text)
{
    return '"' + glo::ReplaceAll(glo::ReplaceAll(glo::ReplaceAll(text, "\"", "%22"), "\r", "%0D"), "\n", "%0A") + '"';
}

std::string MakeMultipartBody(const TextHttpFile_t::FormPart_t& part)
{
    const std::string separator = "--" + std::string{MultipartBoundary};
    std::string body = separator + "\r\nContent-Disposition: form-data; name=" + Quote(part.fieldName);
    if (!part.fileName.empty())
        body += " ;filename=" + Quote(part.fileName);
    if (!part.contentType.empty())
        body += "\r\nContent-Type: " + part.contentType;
    if (!part.transferEncoding.empty())
        body += "\r\nContent-Transfer-Encoding: " + part.transferEncoding;
    return body.append("\r\n\r\n").append(glo::AsText(part.data)).append("\r\n" + separator + "--\r\n");
}

} // namespace

TextHttpFile_t::TextHttpFile_t(ServerName_t server, ZInternetSession& session) : HttpFile_t{std::move(server), session}
{
    SetAnswerLimit(DefaultAnswerLimit);
}

// A cancel is heard wherever the exchange waits for the network: while it is sent, and at every read that needs more
// of the answer. The status and the lines already received are taken without a check of their own, which would only
// answer sooner by the few microseconds that they take.
std::string TextHttpFile_t::Request(Security_t security, Verb_t verb, std::wstring_view path, std::string_view body,
                                    const thr::CancelRequested_t& cancel)
{
    std::string text;
    CloseOnFailure([&] {
        OpenRequest(security, verb, path);
        if (verb == Verb_t::Post)
            AddHeader(L"Content-Type", L"application/x-www-form-urlencoded");
        Send(glo::AsBytes(body), cancel);
        RequireSuccess();
        while (!AtEnd(cancel))
            text += ReadLine(cancel) + '\n';
    });
    return text;
}

void TextHttpFile_t::PostMultipart(Security_t security, std::wstring_view path, const FormPart_t& part,
                                   const HttpHeaders_t& extraHeaders, const thr::CancelRequested_t& cancel)
{
    CloseOnFailure([&] {
        OpenRequest(security, Verb_t::Post, path);
        AddHeader(L"Content-Type",
                  glo::ToWide("multipart/form-data; boundary=" + Quote(MultipartBoundary), glo::DefaultCodePage));
        AddHeaders(extraHeaders);
        Send(glo::AsBytes(MakeMultipartBody(part)), cancel);
    });
}

bool TextHttpFile_t::AtEnd(const thr::CancelRequested_t& cancel)
{
    glo::Assert(IsOpen());
    if (position_ == fill_) {
        fill_ = GetRequest().Read(buffer_, cancel);
        position_ = 0;
    }
    return position_ == fill_;
}

std::string TextHttpFile_t::ReadLine(const thr::CancelRequested_t& cancel, std::source_location where)
{
    if (AtEnd(cancel))
        throw HttpReadFailure_t{GetUrl(), L"The answer from " + GetUrl() + L" ended where a line was expected", where};

    std::string line;
    while (!AtEnd(cancel)) {
        const auto character = static_cast<char>(buffer_[position_++]);
        if (character == '\n' || character == '\r') {
            const char pair = character == '\n' ? '\r' : '\n';
            if (!AtEnd(cancel) && static_cast<char>(buffer_[position_]) == pair)
                ++position_;
            break;
        }
        line += character;
    }
    return line;
}

void TextHttpFile_t::AddStandardHeaders()
{
    AddHeader(L"Accept", L"text/*");
    HttpFile_t::AddStandardHeaders();
}

void TextHttpFile_t::Send(glo::ByteView_t body, const thr::CancelRequested_t& cancel)
{
    position_ = fill_ = 0;
    SendWithRetries(body, cancel);
}

} // namespace net
