#pragma once

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/win/SmartTempFile.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace net {

/// The stages of looking for an update and fetching it. The downloader itself sets only `Downloading`.
enum class Phase_t { Idle, Checking, Downloading, UpdateReady, NoUpdate };

struct DownloadItem_t {
    /// In bytes; 0 when it is not known.
    std::uint32_t expectedSize = 0;
    std::wstring url{};
    /// Without one, the download goes to a temporary file.
    glo::Optional_t<std::wstring> targetPath{};
    glo::Optional_t<std::wstring> expectedMd5{};
    int attemptsLeft = 3;
    /// In bytes; a longer answer is cut off there and fails the item at once. 0 for no bound.
    std::uint64_t maxSize = 0;
    /// For each attempt, which fails as a transport failure when it takes longer. 0 for no bound beyond that on a
    /// server that stalls.
    std::chrono::milliseconds timeLimit{0};
    /// When present, the attempts end by then all together: none begins after it, and each has at most the time
    /// left, whatever `timeLimit` and the bound on a server that stalls allow.
    glo::Optional_t<std::chrono::steady_clock::time_point> deadline{};
};

/// Called on the downloading thread.
class DownloadListenerIntf_t {
public:
    /// The codes of a failure that is not an HTTP status.
    enum Failure_t : int {
        FileFailure = 1000,
        WrongChecksum = 1001,
        TransportFailure = 1003,
        EmptyFile = 1004,
        TooLarge = 1005,
    };

    virtual ~DownloadListenerIntf_t() = default;
    /// Before each attempt.
    virtual void OnDownloadStarting(const DownloadItem_t& item) = 0;
    virtual void OnDownloadCompleted(const DownloadItem_t& item) = 0;
    /// After the last attempt, with its HTTP status or a `Failure_t`.
    virtual void OnDownloadFailed(const DownloadItem_t& item, int code) = 0;
};

/// Fetches files over HTTP or HTTPS. An item that fails is tried again after the others. A target is replaced only by a
/// download that is whole and has passed its checks: the item's digest, or else the one that the server gives in a
/// Content-MD5 header.
class BinaryDownloader_t : glo::NonCopyable_t {
public:
    explicit BinaryDownloader_t(std::vector<DownloadItem_t> items) : requested_{std::move(items)} {}
    explicit BinaryDownloader_t(DownloadItem_t item) : requested_{std::move(item)} {}

    /// Listeners are not owned. A change made while they are being called holds from the next call on.
    void AddListener(DownloadListenerIntf_t* listener);
    void RemoveListener(DownloadListenerIntf_t* listener);

    /// Only listeners hear of an item's failure. Raises `InsufficientDownloadDriveSpace_t` before it starts; on a
    /// cancel, `DownloadAborted_t` between items and `glo::Terminate_t` within one; and the file's own error for a
    /// target that cannot be written. The progress counts bytes, in steps of at least that percentage.
    void Download(const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress = nullptr,
                  glo::Optional_t<std::uint8_t> percentStep = {});

    /// In the order of completion.
    const std::vector<DownloadItem_t>& GetCompletedItems() const { return completed_; }
    /// One for each completed item without a target path. They are deleted with their last holder.
    const win::SmartTempFiles_t& GetTemporaryFiles() const { return temporaryFiles_; }

private:
    void Broadcast(const std::function<void(DownloadListenerIntf_t&)>& call) const;

    std::vector<DownloadItem_t> requested_;
    std::vector<DownloadItem_t> completed_;
    win::SmartTempFiles_t temporaryFiles_;
    std::vector<DownloadListenerIntf_t*> listeners_;
};

/// Downloads one file. When that fails, the target stays missing or unchanged and nothing is raised.
void DownloadFile(std::wstring url, std::wstring targetPath);

} // namespace net
