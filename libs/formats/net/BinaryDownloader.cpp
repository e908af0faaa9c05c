#include "net/BinaryDownloader.h"

#include "glo/NoCase.h"
#include "glo/Optional.h"
#include "glo/win/Drives.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Md5.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "net/Exception.h"
#include "net/ServerSession.h"
#include "net/Strings.h"
#include "net/Url.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <vector>

namespace net {
namespace {

using enum DownloadListenerIntf_t::Failure_t;

/// The bytes that all items together should need, after checking that there is room for them. The sum is kept in 64
/// bits: summed in 32, items of more than 4 GiB together would wrap around to a small total that passes the check.
/// Only the total of the progress, which counts in 32 bits, is cut to what it can hold.
std::uint32_t CheckFreeSpace(const std::vector<DownloadItem_t>& items)
{
    std::uint64_t total = 0;
    for (const DownloadItem_t& item : items)
        total += item.expectedSize;
    const std::wstring folder = win::GetApplicationTempDirectory();
    // The message names the file system of the folder by where it is mounted, which is what stands for a drive here.
    if (win::GetFreeDiskSpaceOfPath(folder) < total)
        throw InsufficientDownloadDriveSpace_t{
            win::ResourceString_t{strings::NotEnoughDiskSpace}.Format(win::GetMountPoint(folder))};
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

/// The digest of the body that the server gives in a Content-MD5 header, as lower-case hexadecimal digits; absent
/// without one, or for one that is no digest in base64.
glo::Optional_t<std::wstring> GetAnsweredMd5(const HttpHeaders_t& headers)
{
    constexpr std::wstring_view Alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t DigestBytes = 16;
    constexpr std::size_t Base64Length = 24;
    const auto header = headers.find(L"CONTENT-MD5");
    if (header == headers.end() || header->second.size() != Base64Length || !header->second.ends_with(L"=="))
        return {};
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const wchar_t character : std::wstring_view{header->second}.substr(0, Base64Length - 2)) {
        const std::size_t value = Alphabet.find(character);
        if (value == std::wstring_view::npos)
            return {};
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    if (bytes.size() != DigestBytes)
        return {};
    std::wstring digits;
    for (const std::uint8_t byte : bytes) {
        constexpr std::wstring_view Hex = L"0123456789abcdef";
        digits += Hex[byte >> 4];
        digits += Hex[byte & 0xF];
    }
    return digits;
}

bool IsPastDeadline(const DownloadItem_t& item)
{
    return item.deadline && std::chrono::steady_clock::now() >= *item.deadline;
}

/// The time that one attempt may take.
std::chrono::milliseconds GetTimeLimit(const DownloadItem_t& item)
{
    if (!item.deadline)
        return item.timeLimit;
    // 0 would be no bound at all.
    const auto left =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(*item.deadline - std::chrono::steady_clock::now()),
                 std::chrono::milliseconds{1});
    return item.timeLimit.count() == 0 ? left : std::min(item.timeLimit, left);
}

/// Makes single attempts, keeping one session for as long as the server stays the same.
class Fetcher_t {
public:
    Fetcher_t(const thr::CancelRequested_t& cancel, thr::Progress_t* progress,
              glo::Optional_t<std::uint8_t> percentStep)
        : cancel_{cancel}, progress_{progress}, percentStep_{percentStep}
    {
    }

    /// `StatusOk`, or the code of the failure.
    int Attempt(const DownloadItem_t& item, const std::wstring& target)
    {
        // A URL that cannot be read, or that names neither HTTP nor HTTPS, fails the item as a transport failure
        // and is tried again as one, rather than ending the downloads of the other items.
        const auto url = CrackUrl(item.url);
        if (!url || url->scheme == Scheme_t::Other)
            return TransportFailure;
        try {
            return Fetch(*url, item, target);
        } catch (const glo::FileError_t&) {
            return FileFailure;
        } catch (const AnswerTooLarge_t&) {
            return TooLarge;
        } catch (const Exception_t&) {
            // An answer that breaks off in the middle is a failure of the network like a connection that fails at
            // the start, and is tried again as that is; it does not end the downloads of the other items.
            return TransportFailure;
        }
    }

private:
    int Fetch(const Url_t& url, const DownloadItem_t& item, const std::wstring& target)
    {
        // An item is fetched as its URL says, over HTTPS where it names that scheme: what is fetched may be an
        // installer that is run next, and one that an "https" URL names must not come over a line that anyone on
        // the way can change.
        const Security_t security = url.scheme == Scheme_t::Https ? Security_t::Secure : Security_t::Plain;
        const auto request = GetSession(url).CreateBinaryHttpFile();
        request->SetAnswerLimit(item.maxSize);
        request->SetTimeLimit(GetTimeLimit(item));
        request->OpenRequest(security, Verb_t::Get, url.GetResource());
        request->Send(cancel_);
        if (request->GetStatusCode() != StatusOk)
            return request->GetStatusCode();

        // The server's own digest counts too, where the item brings none: what is fetched may be an installer that is
        // run next, and one that the network damaged or cut short must not be.
        const auto md5 = item.expectedMd5 ? item.expectedMd5 : GetAnsweredMd5(request->GetResponseHeaders());
        // The download goes to a file beside the target, which replaces it only once it has passed the checks below:
        // a failed attempt leaves the file that was there, so that a failed update does not take away the one that
        // works.
        win::SafeFile_t file{target};
        request->DownloadToFile(file.GetPath(), progress_, cancel_, percentStep_);
        // Hexadecimal digits have no case: a digest given in capitals names the same bytes.
        if (md5 && !glo::EqualsIgnoringCase(*md5, win::CreateMD5Sum(file.GetPath())))
            return WrongChecksum;
        if (win::GetFileSize(file.GetPath()) == 0)
            return EmptyFile;
        file.Commit();
        return StatusOk;
    }

    // A session speaks to one server, which the port names as much as the host: an item on another port of the same
    // host is fetched from there, so it gets a session of its own.
    ServerSession_t& GetSession(const Url_t& url)
    {
        if (!session_ || server_.host != url.host || server_.port != url.port) {
            server_ = {url.host, url.port};
            session_.Emplace(win::VersionInfo_t::Get().GetProductName(), server_);
        }
        return *session_;
    }

    const thr::CancelRequested_t& cancel_;
    thr::Progress_t* progress_;
    glo::Optional_t<std::uint8_t> percentStep_;
    ServerName_t server_;
    glo::Optional_t<ServerSession_t> session_;
};

} // namespace

void BinaryDownloader_t::AddListener(DownloadListenerIntf_t* listener)
{
    RemoveListener(listener);
    listeners_.push_back(listener);
}

void BinaryDownloader_t::RemoveListener(DownloadListenerIntf_t* listener)
{
    std::erase(listeners_, listener);
}

void BinaryDownloader_t::Download(const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress,
                                  glo::Optional_t<std::uint8_t> percentStep)
{
    const std::uint32_t total = CheckFreeSpace(requested_);
    if (progress)
        progress->SetPhase(Phase_t::Downloading, total);

    Fetcher_t fetcher{cancel, progress, percentStep};
    for (std::deque queue(requested_.begin(), requested_.end()); !queue.empty(); queue.pop_front()) {
        DownloadItem_t& item = queue.front();
        --item.attemptsLeft;
        if (cancel.IsCancelRequested())
            throw DownloadAborted_t{};

        if (IsPastDeadline(item)) {
            Broadcast([&](DownloadListenerIntf_t& listener) { listener.OnDownloadFailed(item, TransportFailure); });
            continue;
        }
        Broadcast([&](DownloadListenerIntf_t& listener) { listener.OnDownloadStarting(item); });
        const auto temporary = item.targetPath ? nullptr : glo::MakeSmart<win::SmartTempFile_t>(L"dwn");
        const int result = fetcher.Attempt(item, temporary ? temporary->GetPath() : *item.targetPath);

        if (result == StatusOk) {
            completed_.push_back(item);
            // The file of a failed attempt goes at once: the list holds only what the caller can use.
            if (temporary)
                temporaryFiles_.push_back(temporary);
            Broadcast([&](DownloadListenerIntf_t& listener) { listener.OnDownloadCompleted(item); });
        } else if (item.attemptsLeft > 0 && result != FileFailure && result != TooLarge) {
            // A file that arrives whole and wrong twice will not be right the third time.
            if (result == WrongChecksum)
                item.attemptsLeft = 1;
            queue.push_back(item);
        } else {
            Broadcast([&](DownloadListenerIntf_t& listener) { listener.OnDownloadFailed(item, result); });
        }
    }
}

// The listeners are called in the order in which they were added, over a copy of the list: one added or removed by a
// listener first counts for the next call, and a listener that makes the downloader call listeners again walks a copy
// of its own, so no call can disturb another and none needs to be refused. Of a listener removed and added again
// within one call, the later change stands, as it would outside a call.
void BinaryDownloader_t::Broadcast(const std::function<void(DownloadListenerIntf_t&)>& call) const
{
    for (DownloadListenerIntf_t* listener : std::vector{listeners_})
        call(*listener);
}

void DownloadFile(std::wstring url, std::wstring targetPath)
{
    BinaryDownloader_t{DownloadItem_t{.url = std::move(url), .targetPath = std::move(targetPath)}}.Download(
        thr::CancelRequestedFunctor_t{});
}

} // namespace net
