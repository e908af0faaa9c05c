#include "net/BinaryHttpFile.h"

#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "net/impl/ZHttpFile.h"

#include <algorithm>
#include <array>
#include <utility>

namespace net {
namespace {

/// A read takes at most this much of the answer, and a progress without a step advances after each.
constexpr std::size_t BlockSize = 1024;

} // namespace

// As with a text request, a cancel is heard while the request is sent and after each block of the answer, not once
// more between the sending and the status, where nothing waits.
BinaryHttpFile_t::Response_t BinaryHttpFile_t::Request(Security_t security, Verb_t verb, std::wstring_view path,
                                                       const Content_t& content, const thr::CancelRequested_t& cancel)
{
    Response_t response;
    CloseOnFailure([&] {
        OpenRequest(security, verb, path);
        AddHeader(L"Content-Type", content.type);
        // The transport writes the Content-Length of the body that it sends; a request without one names none.
        AddHeaders(content.extraHeaders);
        SendWithRetries(content.bytes, cancel);
        RequireSuccess();
        response.headers = ParseHeaders(GetRequest().GetRawHeaders());
        ReadBody(cancel,
                 [&](glo::ByteView_t block) { response.body.insert(response.body.end(), block.begin(), block.end()); });
    });
    return response;
}

// The standard headers went with the request when it was opened: adding them here again would send the agent twice.
void BinaryHttpFile_t::Send(const thr::CancelRequested_t& cancel)
{
    CloseOnFailure([&] {
        int attempt = 0;
        do
            GetRequest().SendRequest({}, cancel);
        while (!CheckProxyAuthentication(attempt++, cancel));
    });
}

void BinaryHttpFile_t::DownloadToFile(std::wstring_view path, thr::Progress_t* progress,
                                      const thr::CancelRequested_t& cancel, glo::Optional_t<std::uint8_t> percentStep)
{
    const std::uint32_t step =
        progress && percentStep
            ? glo::Round<std::uint32_t>(progress->GetTotal() * std::min<double>(*percentStep, 100) / 100)
            : 1;
    std::uint32_t unreported = 0;

    fil::File_t file{path, fil::File_t::Mode_t::Write, fil::File_t::Share_t::DenyReadWrite};
    ReadBody(cancel, [&](glo::ByteView_t block) {
        const auto size = static_cast<std::uint32_t>(block.size());
        file.Write(block.data(), size);
        unreported += size;
        if (progress && unreported >= step)
            progress->Advance(std::exchange(unreported, 0));
    });
    file.Close();
    // The bytes since the last step count too, so that a whole download fills its progress.
    if (progress && unreported > 0)
        progress->Advance(unreported);
}

void BinaryHttpFile_t::ReadBody(const thr::CancelRequested_t& cancel, const std::function<void(glo::ByteView_t)>& sink)
{
    std::array<std::uint8_t, BlockSize> block;
    while (const std::size_t count = GetRequest().Read(block, cancel)) {
        sink({block.data(), count});
        thr::ThrowIfCancelled(cancel);
    }
}

} // namespace net
