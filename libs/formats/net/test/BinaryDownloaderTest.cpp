/*
 * Runs the downloader against a loopback server and checks what is left on disk, which code each
 * item ends with and how progress adds up. The fixture serves as the download listener, so
 * attempts and final results gather in its own members while a download runs. Each test first
 * gives the server its answers, then downloads, then looks at the target, the requests the server
 * saw or the recorded progress. Several tests rely on the target being alone in its folder before
 * the download.
 */
#include "net/BinaryDownloader.h"

#include "glo/Encoding.h"
#include "glo/fil/File.h"
#include "glo/testing/Thrown.h"
#include "glo/win/Path.h"
#include "net/Exception.h"
#include "net/testing/LoopbackServer.h"
#include "support/Sandbox.h"
#include "thr/Thread.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <numeric>
#include <vector>

namespace net {
namespace {

namespace fs = std::filesystem;
using enum LoopbackServer_t::Response_t::Fault_t;
using support::ReadFile;
using testing::ElementsAre;

constexpr const wchar_t* Md5OfHello = L"5D41402ABC4B2A76B9719D911017C592";

class Downloader : public testing::Test, public DownloadListenerIntf_t {
protected:
    // Called once for each attempt, whereas a result comes once for each item: an item that is
    // tried three times and fails adds 3 here and one code to the results.
    void OnDownloadStarting(const DownloadItem_t&) override { ++attempts_; }
    void OnDownloadCompleted(const DownloadItem_t&) override { results_.push_back(StatusOk); }
    void OnDownloadFailed(const DownloadItem_t&, int code) override { results_.push_back(code); }

    /// The target is as it was, and nothing lies beside it.
    void ExpectTargetUntouched() const
    {
        EXPECT_EQ(ReadFile(target_), "old");
        // The one entry is the target itself; a partial file left behind would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator{target_.parent_path()}, {}), 1);
    }

    LoopbackServer_t server_;
    thr::CancelRequestedFunctor_t cancel_;
    const fs::path target_ = support::WriteFile(support::MakeFolder() / "update.bin", "old");
    int attempts_ = 0;
    std::vector<int> results_;
};

// The first answer for "/a?v=1" breaks off and the second is whole, so the item succeeds only if
// it is asked for again.
TEST_F(Downloader, FailedItemIsTriedAgainAfterTheOthers)
{
    const std::string large(300000, 'b');
    server_.Answer("/a?v=1", {{.body = "hello", .fault = CutShort}, {.body = "hello"}});
    server_.Answer("/b", {{.body = large}});
    fs::path temporary;
    {
        // The first item names no target and so lands in a temporary file; the second replaces the
        // existing one.
        BinaryDownloader_t downloader{
            {{.expectedSize = 5, .url = server_.GetUrl("/a?v=1"), .expectedMd5 = std::wstring{Md5OfHello}},
             {300000, server_.GetUrl("/b", Security_t::Secure), win::FromFilesystemPath(target_)}}};
        thr::PhasedProgress_t<Phase_t> progress;
        downloader.Download(cancel_, &progress, 7);
        EXPECT_EQ(progress.GetPhase(), Phase_t::Downloading);
        // 5 + 300000 bytes: the attempt that broke off must not count on top. 7 goes into this
        // 42857 times with 6 left over, so the remainder must be reported too.
        EXPECT_EQ(progress.GetCurrent(), 300005u);
        EXPECT_EQ(downloader.GetCompletedItems().size(), 2u);
        ASSERT_EQ(downloader.GetTemporaryFiles().size(), 1u);
        temporary = win::ToFilesystemPath(downloader.GetTemporaryFiles()[0]->GetPath());
        EXPECT_EQ(ReadFile(temporary), "hello");
    }
    // Checked only after the block, because the temporary file goes when the downloader is
    // destroyed.
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(ReadFile(target_), large);
    EXPECT_THAT(server_.GetRequestedPaths(), ElementsAre("/a?v=1", "/b", "/a?v=1"));
    EXPECT_TRUE(server_.GetRequests()[1].secure);
}

TEST_F(Downloader, EachFailureHasItsCodeAndLeavesTheTargetAlone)
{
    // As long as "hello", so only the digest can tell the two apart.
    server_.Answer("/wrong", {{.body = "hullo"}});
    // The server's own digest, in base64, is of "hello".
    server_.Answer("/digested", {{.body = "hullo", .headers = "Content-MD5: XUFAKrxLKna5cZ2REBfFkg==\r\n"}});
    server_.Answer("/empty", {{}});
    server_.Answer("/cut", {{.body = "hello", .fault = CutShort}});
    // A wrong checksum is given up after two attempts, the other failures here after three.
    const struct {
        std::wstring url;
        glo::Optional_t<std::wstring> md5;
        int attempts;
        int code;
    } cases[] = {
        {server_.GetUrl("/missing"), {}, 3, 404},
        {server_.GetUrl("/wrong"), std::wstring{Md5OfHello}, 2, WrongChecksum},
        {server_.GetUrl("/digested"), {}, 2, WrongChecksum},
        {server_.GetUrl("/empty"), {}, 3, EmptyFile},
        {server_.GetUrl("/cut"), {}, 3, TransportFailure},
        {L"https://other.example/wrong", {}, 3, TransportFailure},
        {L"file:///etc/passwd", {}, 3, TransportFailure},
    };
    for (const auto& [url, md5, attempts, code] : cases) {
        SCOPED_TRACE(glo::ToUtf8(url));
        BinaryDownloader_t downloader{DownloadItem_t{0, url, win::FromFilesystemPath(target_), md5}};
        downloader.AddListener(this);
        // A failed item raises nothing here; its code reaches the listener alone.
        downloader.Download(cancel_);
        // The exchange also resets the count, which the next case shares.
        EXPECT_EQ(std::exchange(attempts_, 0), attempts);
        EXPECT_THAT(std::exchange(results_, {}), ElementsAre(code));
        ExpectTargetUntouched();
    }
}

TEST_F(Downloader, ALongerFileThanItsBoundFailsAtOnce)
{
    // No length is announced for this gigabyte, so the bound can only be noticed while the body
    // arrives.
    server_.Answer("/large", {{.body = "hello", .filler = std::uint64_t{1} << 30, .lengthUnsaid = true}});
    // With the server's own digest of it, which it matches.
    server_.Answer("/said", {{.body = "hello!", .headers = "Content-MD5: Wo3TrQdWqT3tcrgjsZ3Ydw==\r\n"}});
    for (const char* path : {"/large", "/said"}) {
        SCOPED_TRACE(path);
        BinaryDownloader_t downloader{
            DownloadItem_t{.url = server_.GetUrl(path), .targetPath = win::FromFilesystemPath(target_), .maxSize = 5}};
        downloader.AddListener(this);
        downloader.Download(cancel_);
        // Trying again could not make the file shorter, so there is a single attempt.
        EXPECT_EQ(std::exchange(attempts_, 0), 1);
        EXPECT_THAT(std::exchange(results_, {}), ElementsAre(TooLarge));
        ExpectTargetUntouched();
    }
    // The same six bytes pass with a bound of six: the bound itself is still allowed.
    BinaryDownloader_t fits{
        DownloadItem_t{.url = server_.GetUrl("/said"), .targetPath = win::FromFilesystemPath(target_), .maxSize = 6}};
    fits.Download(cancel_);
    EXPECT_EQ(ReadFile(target_), "hello!");
}

TEST_F(Downloader, CancelEndsAStalledTransfer)
{
    struct CancellingProgress_t : thr::PhasedProgress_t<Phase_t> {
        void Advance(std::uint32_t) override
        {
            // The cancel comes from another thread, once the first bytes are in and the server has
            // stalled or is about to. The thread holds its own clone.
            cancellers.emplace_back([clone = cancel.Clone()] { clone->RequestCancel(); });
        }
        thr::AbortSignaledFunctor_t cancel;
        std::vector<thr::Thread_t> cancellers;
    } progress;

    server_.Answer("/slow", {{.body = "hello", .fault = Stall}});
    BinaryDownloader_t downloader{DownloadItem_t{5, server_.GetUrl("/slow"), win::FromFilesystemPath(target_)}};
    EXPECT_THROW(downloader.Download(progress.cancel, &progress), glo::Terminate_t);
    ExpectTargetUntouched();
    // The same cancel, used for a second call, ends in a different exception from the one that
    // broke off the running transfer.
    EXPECT_THROW(downloader.Download(progress.cancel), DownloadAborted_t);
}

TEST_F(Downloader, ProgressWithoutAStepAdvancesWithEveryKilobyteRead)
{
    struct Recording_t : thr::PhasedProgress_t<Phase_t> {
        void Advance(std::uint32_t count) override { steps.push_back(count); }
        std::vector<std::uint32_t> steps;
    } progress;

    server_.Answer("/k", {{.body = std::string(5000, 'k')}});
    BinaryDownloader_t downloader{DownloadItem_t{5000, server_.GetUrl("/k"), win::FromFilesystemPath(target_)}};
    downloader.Download(cancel_, &progress);
    // 5000 bytes therefore take at least five steps, as four of 1024 make only 4096.
    EXPECT_THAT(progress.steps, testing::Each(testing::Le(1024u)));
    EXPECT_EQ(std::accumulate(progress.steps.begin(), progress.steps.end(), 0u), 5000u);
}

TEST_F(Downloader, NobodyElseOpensTheFileWhileItIsWritten)
{
    struct Probing_t : thr::PhasedProgress_t<Phase_t> {
        void Advance(std::uint32_t) override
        {
            for (const fs::directory_entry& entry : fs::directory_iterator{folder}) {
                // What lies beside the target during the download is the file being written.
                // Opening it must fail with its own path in the exception, and each such match
                // adds one.
                if (entry.path() != target)
                    refused += glo::testing::Thrown<fil::FileInUse_t>([&] {
                                   fil::File_t{win::FromFilesystemPath(entry.path())};
                               }).GetPath() == win::FromFilesystemPath(entry.path());
            }
        }
        fs::path target;
        fs::path folder;
        int refused = 0;
    } progress;
    progress.target = target_;
    progress.folder = target_.parent_path();

    server_.Answer("/k", {{.body = "hello"}});
    BinaryDownloader_t downloader{DownloadItem_t{5, server_.GetUrl("/k"), win::FromFilesystemPath(target_)}};
    downloader.Download(cancel_, &progress);
    // One means that progress was reported once, with a single file beside the target.
    EXPECT_EQ(progress.refused, 1);
    EXPECT_EQ(ReadFile(target_), "hello");
}

TEST_F(Downloader, NothingIsFetchedWithoutRoomForIt)
{
    // Together about 4.3 * 10^14 bytes, far beyond 32 bits, so a total kept in that width would
    // wrap.
    BinaryDownloader_t downloader{std::vector(100000, DownloadItem_t{0xFFFFFFFF, server_.GetUrl("/huge")})};
    EXPECT_THROW(downloader.Download(cancel_), InsufficientDownloadDriveSpace_t);
    // The room is checked for all items together before the first request goes out.
    EXPECT_THAT(server_.GetRequests(), testing::IsEmpty());
}

} // namespace
} // namespace net
