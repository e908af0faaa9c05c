#pragma once

#include "glo/Optional.h"
#include "net/HttpFile.h"
#include "thr/Progress.h"

#include <cstdint>

namespace net {

/// A request whose answer is bytes.
class BinaryHttpFile_t : public HttpFile_t {
public:
    struct Content_t {
        std::wstring type{};
        /// Sent with a POST only.
        glo::ByteView_t bytes{};
        HttpHeaders_t extraHeaders{};
    };

    struct Response_t {
        HttpHeaders_t headers;
        glo::Bytes_t body;
    };

    using HttpFile_t::HttpFile_t;

    /// A whole exchange, which must end in status 200.
    Response_t Request(Security_t security, Verb_t verb, std::wstring_view path, const Content_t& content,
                       const thr::CancelRequested_t& cancel);

    /// Sends the open request, again only for a proxy login. The status is left to the caller.
    void Send(const thr::CancelRequested_t& cancel);

    /// Writes the answer to a request that was sent straight into the file: give it the path of a `win::SafeFile_t`.
    /// The progress, if any, advances by bytes, in steps of at least that percentage of its total.
    void DownloadToFile(std::wstring_view path, thr::Progress_t* progress, const thr::CancelRequested_t& cancel,
                        glo::Optional_t<std::uint8_t> percentStep = {});

private:
    void ReadBody(const thr::CancelRequested_t& cancel, const std::function<void(glo::ByteView_t)>& sink);
};

} // namespace net
