/*
 * Runs a whole update manager against a loopback update service and checks what its observer
 * hears, what lands on disk and what the registry keeps. A test first sets the service's answers
 * and the stored settings, then starts a check, and pumps this thread's messages until the
 * checker's posted reports have arrived; only then do its expectations mean anything. One fixture
 * holds the service, the recorder and the manager. A second repeats one test over a table of bad
 * answers, and a third holds the clock still, so that timer delays can be compared to the second.
 */
#include "upd/SoftwareUpdateManager.h"

#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "glo/testing/DebugLog.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "net/testing/LoopbackConnection.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "thr/MessageLoop.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "upd/testing/UpdateService.h"
#include "xml/IStream.h"

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>

namespace upd {
namespace {

using namespace std::chrono_literals;
using enum net::LoopbackServer_t::Response_t::Fault_t;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeProgram;
using testing::MakeResponse;
using testing::MakeUpdate;
using testing::PumpUntil;

// In seconds, and 64 bits wide so that sums with it stay wide; the registry's 32-bit times are
// cast back where they are set.
constexpr std::int64_t Day = 24 * 60 * 60;

bool Exists(const std::wstring& path)
{
    return std::filesystem::exists(win::ToFilesystemPath(path));
}

// Tests may replace or reset `manager_` to play a new start or an exit. The recorder does not
// follow to a new manager unless the test adds it again.
class Manager : public ::testing::Test {
protected:
    // The member initialiser has already made the manager by the time this body runs, so the
    // recorder listens before a test can start a check.
    Manager() { manager_->AddObserver(&recorder_); }
    ~Manager() override
    {
        // Null after a test that ends the manager itself. A test that swapped in a new manager may
        // also get here with a recorder that was not added to it.
        if (manager_)
            manager_->RemoveObserver(&recorder_);
    }

    /// 3.6.5.0, 3.7.0.0 and a beta 4.0.0.0 for the program's own part number.
    void OfferThree()
    {
        service_.Offer({MakeResponse(
            L"100-A0001-00", {MakeUpdate({3, 6, 5, 0}), MakeUpdate({3, 7, 0, 0}), MakeUpdate({4, 0, 0, 0}, L"Beta")})});
    }

    // Pumps rather than sleeps, because the checker's reports are posted to this thread and change
    // the manager only when its message loop runs them. Call it after a check has started; with
    // none running the condition already holds.
    void AwaitEnd()
    {
        PumpUntil([&] { return !manager_->IsChecking(); });
    }

    // The order matters: members are destroyed from the last to the first, so the manager goes
    // while the service and the recorder still exist.
    testing::UpdateService_t service_;
    testing::Recorder_t recorder_;
    std::unique_ptr<SoftwareUpdateManager_t> manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram());
};

// Follows one update through its whole life: asked for, downloaded, offered again by the next
// start, and cleared away once the program has reached its version.
TEST_F(Manager, AsksForEveryVariantOfThePartNumberAndDownloadsTheNewestRelease)
{
    OfferThree();
    service_.ServeInstaller();
    // A read-only installer of an earlier download makes way.
    const std::filesystem::path old = win::ToFilesystemPath(GetApplicationInstallerPath());
    support::WriteFile(old, "old");
    std::filesystem::permissions(old, std::filesystem::perms::owner_read);
    manager_->StartManualCheck(true);
    PumpUntil([&] { return recorder_.Heard("UpdateReady"); });

    const auto queries = service_.GetQueries();
    // Stops the test here if it fails, since `queries[0]` is read next. All five part numbers
    // travel in this one query.
    ASSERT_EQ(queries.size(), 1u);
    // The query is parsed back with the service's own schema types, so the test compares values
    // and not the layout of the XML.
    const xml::IStringStream_t stream{queries[0], updpc2::CreateRegistry()};
    xml::WildcardPtr_t root;
    root.Read(stream);
    std::vector<std::wstring> asked;
    for (const updpc2::Request_t& request : root.Get<updpc2::Requests_t>().requests) {
        asked.push_back(request.partNumber);
        EXPECT_EQ(request.version.versionMinor, 6);
        EXPECT_EQ(request.version.buildType.Get(), L"Release");
        EXPECT_EQ(request.languageId, 1033);
    }
    // The order counts too: the last part of the number is replaced by each variant in turn, and
    // the program's own number, ending in 00, comes last.
    EXPECT_THAT(asked,
                ElementsAre(L"100-A0001-W7", L"100-A0001-VS", L"100-A0001-XP", L"100-A0001-2K", L"100-A0001-00"));

    // The plus sign marks a report whose download was requested; a check without download is heard
    // as plain "Available".
    EXPECT_THAT(recorder_.heard, ElementsAre("Available+", "UpdateReady"));
    EXPECT_TRUE(manager_->IsUpdateReady());
    EXPECT_EQ(manager_->GetUpdateVersionText(), L"3.7.0.0");
    EXPECT_EQ(manager_->GetChangeDescription(), L"Faster maps.\r\nNew watch faces.");
    EXPECT_EQ(manager_->GetPhase(), net::Phase_t::UpdateReady);
    EXPECT_TRUE(GetApplicationUpdateFilePath().ends_with(L"/Velmor Software Updates/Korrimo.udr"));
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(GetApplicationInstallerPath())), testing::InstallerBody);
    EXPECT_TRUE(Registry_t::Instance().lastCheckForUpdate.IsPresent());

    // The next start offers it again without asking the service.
    manager_->RemoveObserver(&recorder_);
    // The new manager is built before the assignment destroys the old one, so the two exist side
    // by side for a moment.
    manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram());
    manager_->AddObserver(&recorder_);
    recorder_.heard.clear();
    manager_->OnStartup();
    // No "Available+" comes first this time: the offer is taken from the files that the first
    // manager left, and the count of queries stays at one.
    EXPECT_THAT(recorder_.heard, ElementsAre("UpdateReady"));
    EXPECT_EQ(service_.GetQueries().size(), 1u);

    // Once it is installed, the files go.
    manager_->RemoveObserver(&recorder_);
    manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram({3, 7, 0, 0}));
    manager_->OnStartup();
    EXPECT_FALSE(manager_->IsUpdateFound());
    EXPECT_FALSE(Exists(GetApplicationInstallerPath()) || Exists(GetApplicationUpdateFilePath()));
}

TEST_F(Manager, StartsTheReadyInstallerAfterMakingItExecutable)
{
    OfferThree();
    const auto marker = support::MakeFolder() / "ran";
    // The installer is a shell script that leaves a marker file, so the test can see that it ran
    // and not merely that a start was tried.
    service_.ServeInstaller({.body = "#!/bin/sh\necho installed > '" + marker.string() + "'\n"});
    manager_->StartManualCheck(true);
    PumpUntil([&] { return manager_->IsUpdateReady(); });

    manager_->LaunchUpdate();
    PumpUntil([&] { return std::filesystem::exists(marker); });
    EXPECT_EQ(support::ReadFile(marker), "installed\n");

    // A file that is not the user's own, or a link, is never started.
    const auto starter = SetInstallerStarter([](const std::wstring&) { return true; });
    const std::wstring installer = GetApplicationInstallerPath();
    // The link leads to the same installer that started a moment ago, so being a link is the only
    // thing left to refuse.
    std::filesystem::rename(win::ToFilesystemPath(installer), win::ToFilesystemPath(installer + L".real"));
    std::filesystem::create_symlink(win::ToFilesystemPath(installer + L".real"), win::ToFilesystemPath(installer));
    // The starter set above reports success, so the exception has to come from the manager's own
    // look at the file.
    EXPECT_THROW(manager_->LaunchUpdate(), UpdateLaunchException_t);
    // The starter is shared by the whole process and outlives the test, so the earlier one has to
    // be put back.
    SetInstallerStarter(starter);
}

// A phase belongs to a download. With none requested, the update counts as found but not ready,
// and the installer's address is not visited.
TEST_F(Manager, ACheckWithoutDownloadLeavesNoPhaseBehind)
{
    OfferThree();
    manager_->StartManualCheck(false);
    AwaitEnd();
    EXPECT_THAT(recorder_.heard, ElementsAre("Available"));
    EXPECT_TRUE(manager_->IsUpdateFound());
    EXPECT_FALSE(manager_->IsUpdateReady());
    EXPECT_FALSE(manager_->GetPhase());
    EXPECT_FALSE(service_.WasAsked(testing::InstallerPath));
}

TEST_F(Manager, NothingNewerIsToldOnlyToTheUser)
{
    service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 6, 5, 0}), MakeUpdate({4, 0, 0, 0}, L"Beta")})});
    manager_->StartManualCheck(true);
    AwaitEnd();
    EXPECT_THAT(recorder_.heard, ElementsAre("NoUpdate"));
    EXPECT_EQ(manager_->GetPhase(), net::Phase_t::NoUpdate);

    // The second check runs unasked. The recorder's silence alone could mean that no check ran, so
    // the count of two queries proves that it did.
    recorder_.heard.clear();
    manager_->StartAutomaticCheck();
    AwaitEnd();
    EXPECT_THAT(recorder_.heard, ElementsAre());
    EXPECT_EQ(service_.GetQueries().size(), 2u);
}

// One bad answer and the error it must lead to. The name becomes part of the test's name, so it
// may hold only letters and digits. An empty `detail` matches whatever text comes.
struct Failure_t {
    const char* name;
    net::LoopbackServer_t::Response_t answer;
    ErrorKind_t kind;
    const char* detail;
};

class Failures : public Manager, public ::testing::WithParamInterface<Failure_t> {};

// Each answer is met twice, by a manual and by an automatic check. Both must store the error, but
// only the manual one may tell the observer.
TEST_P(Failures, AreToldOnlyToTheUserAndLeaveTheLastCheckAsItWas)
{
    service_.Answer(GetParam().answer);
    for (const bool user : {true, false}) {
        recorder_.heard.clear();
        if (user)
            manager_->StartManualCheck(true);
        else
            manager_->StartAutomaticCheck();
        AwaitEnd();
        EXPECT_EQ(recorder_.heard, user ? std::vector<std::string>{"Failed"} : std::vector<std::string>{});
        // Stops the test when there is no error, because the lines below look inside it.
        ASSERT_TRUE(manager_->GetLastError());
        EXPECT_EQ(manager_->GetLastError()->kind, GetParam().kind);
        EXPECT_THAT(glo::ToNarrow(manager_->GetLastError()->detail, glo::DefaultCodePage),
                    HasSubstr(GetParam().detail));
        EXPECT_FALSE(manager_->GetPhase());
    }
    // Checked after both rounds: a failed check must not count as made, or the next one would be
    // put off by a whole interval.
    EXPECT_FALSE(Registry_t::Instance().lastCheckForUpdate.IsPresent());
    EXPECT_FALSE(manager_->IsUpdateFound());
}

// The rows differ in where the answer breaks: the status, the schema, a well-formed answer with no
// response in it, the connection, and the length. The endless one does not say its length, so its
// bound of 1048576 bytes can only be kept by counting what arrives.
INSTANTIATE_TEST_SUITE_P(
    Check, Failures,
    ::testing::Values(Failure_t{"ServerError",
                                {.status = 500},
                                ErrorKind_t::HttpStatus,
                                "Http Error: 500\nsupport/PCSoftwareUpdate.jsp"},
                      Failure_t{"NotTheSchema",
                                {.body = "<Responses xmlns='" GLO_SCHEMA_ROOT "PcSoftwareUpdate/v2'/>"},
                                ErrorKind_t::InvalidResponse,
                                "Response="},
                      Failure_t{"NoResponse", {.body = testing::ToText({})}, ErrorKind_t::InvalidResponse, "Request="},
                      Failure_t{"HungUp", {.fault = HangUp}, ErrorKind_t::Unknown, ""},
                      Failure_t{"Endless",
                                {.filler = std::uint64_t{2} << 30, .lengthUnsaid = true},
                                ErrorKind_t::InvalidResponse,
                                "PCSoftwareUpdate.jsp is longer than 1048576 bytes"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Manager, AnAnswerOfTwoGigabytesTakesNoMoreMemoryThanItsBound)
{
    // Linux gives `ru_maxrss` in kilobytes, hence the factor. It is the highest use so far and
    // does not fall again, so the difference below shows only growth beyond earlier peaks.
    const auto peak = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return std::uint64_t(usage.ru_maxrss) * 1024;
    };
    const std::uint64_t before = peak();
    service_.Answer({.body = "<Responses", .filler = std::uint64_t{2} << 30});
    manager_->StartManualCheck(true);
    AwaitEnd();
    EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::InvalidResponse);
    // 200 << 20 is 209,715,200 bytes, about a tenth of the 2,147,483,648 that the service is ready
    // to send.
    EXPECT_LT(peak() - before, std::uint64_t{200} << 20);
    // Little memory would also be used by reading on and throwing the bytes away; this shows that
    // the exchange was broken off early.
    EXPECT_LT(service_.GetServer().GetBytesSent(), std::uint64_t{200} << 20);
}

TEST_F(Manager, AnInstallerOfAnotherSizeThanTheOfferIsRefusedBeforeItCanBeStarted)
{
    // Fails the test if anything is started. `ADD_FAILURE` is used because `FAIL` returns without
    // a value, which a function returning bool cannot do.
    const auto starter = SetInstallerStarter([](const std::wstring&) {
        ADD_FAILURE() << "started";
        return true;
    });
    // The offer is in whole kilobytes, rounded either way, so a size passes if it lies less than
    // 1024 bytes from the offer. For 1 KB, 17 and 2047 bytes pass and 2048 does not; for 2 KB,
    // 1025 passes; for 5 KB, 10 is far too few; for 0 KB, 17 passes.
    const struct {
        std::uint32_t offeredKilobytes;
        std::size_t bytes;
        bool ready;
    } cases[] = {
        {1, 17, true},          {1, 2047, true}, {2, 1025, true}, {1, 2048, false},
        {1, 200 * 1024, false}, {5, 10, false},  {0, 17, true},
    };
    for (const auto& [kilobytes, bytes, ready] : cases) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB offered, " + std::to_string(bytes) + " bytes sent");
        recorder_.heard.clear();
        service_.Offer({MakeResponse(
            L"100-A0001-00", {MakeUpdate({3, 7, 0, 0}, L"Release", std::wstring{testing::InstallerUrl}, kilobytes)})});
        service_.ServeInstaller({.body = std::string(bytes, '#')});
        manager_->StartManualCheck(true);
        AwaitEnd();
        EXPECT_EQ(manager_->IsUpdateReady(), ready);
        // The fourth case follows three accepted ones, so a refusal must also leave no installer
        // of an earlier round behind.
        EXPECT_EQ(Exists(GetApplicationInstallerPath()), ready);
        if (!ready) {
            // The offer is reported before the download begins, so the user hears of the update
            // first and of the wrong size afterwards.
            EXPECT_THAT(recorder_.heard, ElementsAre("Available+", "Failed"));
            EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::InvalidResponse);
            EXPECT_THAT(glo::ToUtf8(manager_->GetLastError()->detail), HasSubstr(" KB"));
        }
    }

    // An installer that changed size since its download is no longer ready at the next start.
    service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0})})});
    service_.ServeInstaller();
    manager_->StartManualCheck(true);
    PumpUntil([&] { return manager_->IsUpdateReady(); });
    support::WriteFile(win::ToFilesystemPath(GetApplicationInstallerPath()), std::string(4096, '#'));
    manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram());
    // With automatic checks on, the start could fetch the installer anew and hide whether the
    // changed one was dropped.
    Registry_t::Instance().autoCheckForUpdates.Set(false);
    manager_->OnStartup();
    EXPECT_FALSE(manager_->IsUpdateReady());
    EXPECT_FALSE(Exists(GetApplicationInstallerPath()));
    SetInstallerStarter(starter);
}

// Calls the clean-up directly, without a manager's start. Both the program's and the units'
// folders are covered.
TEST_F(Manager, AStartRemovesWhatKilledDownloadsLeftAndNothingElse)
{
    const std::filesystem::path folder = win::ToFilesystemPath(GetDownloadPath(L""));
    const std::filesystem::path units = win::ToFilesystemPath(GetUnitUpdateFolder());
    // Of a download killed a moment ago, before the next start.
    const auto left = support::WriteFile(folder / ".0badcafe.tmp", "half an installer");
    const auto unitLeft = support::WriteFile(units / ".1badcafe.tmp", "half a unit's software");
    // Shares only the extension with the leftovers, not the dot and the hexadecimal digits, so
    // clearing every .tmp file would fail here.
    const auto kept = support::WriteFile(folder / "notes.tmp", "the user's");
    RemoveUnfinishedDownloads();
    EXPECT_FALSE(std::filesystem::exists(left) || std::filesystem::exists(unitLeft));
    EXPECT_TRUE(std::filesystem::exists(kept));

    // With the folder gone, the clean-up must find nothing without creating the folder on the way.
    std::filesystem::remove_all(folder);
    RemoveUnfinishedDownloads();
    EXPECT_FALSE(std::filesystem::exists(folder)) << "made by a start that found nothing to remove";
}

TEST_F(Manager, AFailureIsLoggedAsOneRecordWithTheTimeOnlyAtTheStartOfItsLines)
{
    service_.Answer({.status = 500});
    glo::testing::InProcessWithDebugLog([this] {
        manager_->StartManualCheck(true);
        AwaitEnd();
        const std::string log =
            support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath(L"SoftwareUpdateDebug.txt")));
        // Each line of the record has to follow its line break directly, so a time put before any
        // of them breaks the match. The type, the file name and the line number are left open, as
        // they change with the source.
        EXPECT_THAT(log, ::testing::ContainsRegex("\nError Processing Software Update\\.  Type: [0-9]+\n"
                                                  "Filename: [^\n]*\tLine Number: [0-9]+\n"
                                                  "Error Details: Http Error: 500\n"))
            << log;
    });
}

TEST_F(Manager, AServiceThatCannotBeReachedIsAFailureNotTheAbsenceOfUpdates)
{
    // A proxy that nobody listens to stands for the network.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port. It is read back and the socket closed, so that
    // connecting to it is refused at once.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), size), 0);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    const std::string dead = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const support::ScopedVariable_t http{"http_proxy", dead};
    const support::ScopedVariable_t https{"https_proxy", dead};

    manager_->StartManualCheck(true);
    AwaitEnd();
    EXPECT_THAT(recorder_.heard, ElementsAre("Failed"));
    // Its own kind of error, unlike the service that hangs up after the connection was made, which
    // gives `Unknown`.
    EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::InternetAccess);
    EXPECT_FALSE(Registry_t::Instance().lastCheckForUpdate.IsPresent());
}

// Three locations fail for three reasons: no HTTPS at all, a certificate for another host, and a
// redirect from HTTPS to plain HTTP. The service's own answer arrives properly each time, so
// "Available+" comes before "Failed".
TEST_F(Manager, FetchesTheInstallerOnlyOverVerifiedHttps)
{
    const auto starter = SetInstallerStarter([](const std::wstring&) {
        ADD_FAILURE() << "started";
        return true;
    });
    service_.ServeInstaller();
    const std::wstring plain = L"http://velmor.example" + glo::ToWide(testing::InstallerPath, glo::DefaultCodePage);
    // Of another host, whose name the certificate does not carry.
    const std::wstring stranger =
        L"https://downloads.other.example" + glo::ToWide(testing::InstallerPath, glo::DefaultCodePage);
    // Sent on to plain HTTP.
    service_.GetServer().Answer(
        "/moved", {{.status = 302, .headers = "Location: " + glo::ToNarrow(plain, glo::DefaultCodePage) + "\r\n"}});
    const std::wstring moved = L"https://velmor.example/moved";
    for (const std::wstring& location : {plain, stranger, moved}) {
        recorder_.heard.clear();
        service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0}, L"Release", location)})});
        manager_->StartManualCheck(true);
        AwaitEnd();
        EXPECT_THAT(recorder_.heard, ElementsAre("Available+", "Failed"));
        EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::InvalidResponse);
        if (location == plain)
            EXPECT_EQ(manager_->GetLastError()->detail, L"The update's location is not an HTTPS address: " + plain);
        EXPECT_FALSE(manager_->IsUpdateReady());
        EXPECT_FALSE(Exists(GetApplicationInstallerPath()));
    }
    // Holds for the redirect as well: "/moved" was answered, but the plain address it names was
    // not followed.
    EXPECT_FALSE(service_.WasAsked(testing::InstallerPath));

    // A service whose certificate no authority that we trust has signed is not asked at all.
    const net::LoopbackIdentity_t stranger_authority;
    // OpenSSL takes its trusted authorities from this file. It now holds only a newly made
    // certificate, which has not signed the service's.
    const support::ScopedVariable_t authorities{"SSL_CERT_FILE", stranger_authority.GetCertificatePath().string()};
    recorder_.heard.clear();
    // The three rounds above have each left a query, so only the difference tells whether the
    // service was asked again.
    const std::size_t before = service_.GetQueries().size();
    manager_->StartManualCheck(true);
    AwaitEnd();
    EXPECT_THAT(recorder_.heard, ElementsAre("Failed"));
    EXPECT_EQ(service_.GetQueries().size(), before);
    EXPECT_FALSE(Exists(GetApplicationInstallerPath()));
    SetInstallerStarter(starter);
}

TEST_F(Manager, KeepsNothingInADownloadFolderThatIsALink)
{
    OfferThree();
    service_.ServeInstaller();
    std::wstring folder = GetDownloadPath(L"");
    // Drops the separator at the end. With it, the path would mean what the link leads to and not
    // the link itself.
    folder.pop_back();
    const auto elsewhere = support::MakeFolder();
    std::filesystem::remove_all(win::ToFilesystemPath(folder));
    std::filesystem::create_directory_symlink(elsewhere, win::ToFilesystemPath(folder));
    EXPECT_THROW(GetApplicationUpdateFilePath(), UpdateFailure_t);

    manager_->StartManualCheck(true);
    AwaitEnd();
    // No "Available+" comes before it, because the answer must be saved in that folder before an
    // update can be reported.
    EXPECT_THAT(recorder_.heard, ElementsAre("Failed"));
    EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::LocalFile);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // Takes away only the link, so that later tests do not find it in place of their download
    // folder.
    std::filesystem::remove(win::ToFilesystemPath(folder));
}

// In 64 bits the size is 2^41 bytes, about 2.2 terabytes, and the test relies on the disk having
// less room than that. A product cut to 32 bits would be 0 and would fit anywhere.
TEST_F(Manager, ChecksTheRoomForTheInstallerInBytes)
{
    // 2^31 kilobytes, which are no bytes at all in 32 bits.
    service_.Offer({MakeResponse(
        L"100-A0001-00", {MakeUpdate({3, 7, 0, 0}, L"Release", std::wstring{testing::InstallerUrl}, 1u << 31)})});
    service_.ServeInstaller();
    manager_->StartManualCheck(true);
    AwaitEnd();
    EXPECT_EQ(manager_->GetLastError()->kind, ErrorKind_t::NoDiskSpace);
    EXPECT_FALSE(service_.WasAsked(testing::InstallerPath));
}

TEST_F(Manager, ACancelledDownloadMakesWayForTheNextCheck)
{
    // An installer of the size on offer, of which half comes.
    OfferThree();
    service_.ServeInstaller({.body = std::string(1024, 'x'), .fault = Stall});
    manager_->StartManualCheck(true);
    // Waits for the installer's request, so that the exit falls into the download and not into the
    // query before it.
    PumpUntil([&] { return service_.WasAsked(testing::InstallerPath); });
    manager_->RequestExit();
    // Nothing is pumped between the exit and these lines, so the manager must have let go of the
    // check before `RequestExit` returns.
    EXPECT_FALSE(manager_->IsChecking());
    EXPECT_FALSE(manager_->GetPhase());

    service_.ServeInstaller();
    manager_->StartManualCheck(true);
    PumpUntil([&] { return manager_->IsUpdateReady(); });
    // Only the last report is compared, since the recorder still holds those of the cancelled
    // check.
    EXPECT_EQ(recorder_.heard.back(), "UpdateReady");
}

TEST_F(Manager, LeavingDuringADownloadEndsItsThreadAtOnce)
{
    // An installer of the size on offer, of which half comes.
    OfferThree();
    service_.ServeInstaller({.body = std::string(1024, 'x'), .fault = Stall});
    manager_->StartManualCheck(true);
    PumpUntil([&] { return service_.WasAsked(testing::InstallerPath); });

    // The download's thread lets go of the stalled answer at the end, though its own time-out is a minute off: a
    // thread that the end left behind would hold the exchange until then.
    const std::size_t ended = service_.GetServer().CountEndedExchanges();
    manager_->RemoveObserver(&recorder_);
    manager_.reset();
    PumpUntil([&] { return service_.GetServer().CountEndedExchanges() > ended; });
    EXPECT_FALSE(Exists(GetApplicationInstallerPath()));
}

TEST_F(Manager, LeavingDuringTheExchangeEndsItsThreadAtOnce)
{
    // A service that stalls holds the check for a minute, and one that sends a byte now and then for ever; the end
    // lets go of either.
    for (const auto fault : {Stall, Drip}) {
        SCOPED_TRACE(fault == Stall ? "stall" : "drip");
        service_.Answer({.body = "<Responses" + std::string(100000, ' '), .fault = fault});
        // Each round ends its manager, so the next needs a new one. The recorder is not added, as
        // only the service's side is looked at.
        manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram());
        const std::size_t asked = service_.GetQueries().size();
        manager_->StartManualCheck(true);
        PumpUntil([&] { return service_.GetQueries().size() > asked; });

        const std::size_t ended = service_.GetServer().CountEndedExchanges();
        manager_.reset();
        PumpUntil([&] { return service_.GetServer().CountEndedExchanges() > ended; });
    }
}

// The clock stands still at 1,700,000,000 seconds. The base class has already made the manager
// when the clock is set, so these tests rely on the time being read at each call and not kept from
// the manager's construction.
class Schedule : public Manager {
protected:
    glo::FixedClock_t clock_{glo::Time_t{1'700'000'000}};
};

TEST_F(Schedule, ArmsTheTimerForWhatIsLeftOfTheInterval)
{
    Registry_t::Instance().daysBetweenUpdateChecks.Set(14);
    // Ten of fourteen days have passed, which leaves four: 4 * 86,400 = 345,600 seconds.
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 10 * Day));
    manager_->OnStartup();
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{345'600});
    EXPECT_FALSE(manager_->IsChecking());

    // Thirty days, which no 32-bit count of milliseconds holds.
    manager_->SetDaysBetweenChecks(30);
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{20 * Day});

    manager_->SetAutomaticCheckEnabled(false);
    EXPECT_FALSE(manager_->GetArmedDelay());
}

TEST_F(Schedule, ACheckIsDueOnceTheWholeIntervalHasPassed)
{
    Registry_t::Instance().daysBetweenUpdateChecks.Set(14);
    // The interval is 1,209,600 seconds, of which 1,209,599 have passed, so the timer gets the one
    // that is left.
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 14 * Day + 1));
    manager_->OnStartup();
    EXPECT_FALSE(manager_->IsChecking()) << "a second short of the interval";
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{1});

    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 14 * Day));
    manager_->OnStartup();
    EXPECT_TRUE(manager_->IsChecking()) << "the interval to the second";
    AwaitEnd();
}

TEST_F(Schedule, TurningChecksOnWithoutAnIntervalStoresFourteenDays)
{
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 4 * Day));
    manager_->SetAutomaticCheckEnabled(false);
    EXPECT_FALSE(manager_->GetArmedDelay());
    // Turning checks off must not store an interval, or the fourteen days below would prove
    // nothing.
    ASSERT_FALSE(manager_->GetDaysBetweenChecks());
    manager_->SetAutomaticCheckEnabled(true);
    EXPECT_EQ(manager_->GetDaysBetweenChecks(), 14u);
    // The stored last check still counts: four of the fourteen days are over, so ten remain.
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{10 * Day});
}

TEST_F(Schedule, ALastCheckStoredAsNoTimeKeepsToTheInterval)
{
    // Before 1970, as a damaged settings file may say: the check counts as just made, and the start goes on.
    Registry_t::Instance().daysBetweenUpdateChecks.Set(14);
    Registry_t::Instance().lastCheckForUpdate.Set(-5);
    ASSERT_NO_THROW(manager_->OnStartup());
    EXPECT_FALSE(manager_->IsChecking());
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{14 * Day});
    ASSERT_NO_THROW(manager_->SetDaysBetweenChecks(3));
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{3 * Day});

    // Ahead of the clock, as after the clock was set back: the next check waits the interval and no more.
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 + 2 * Day));
    manager_->SetDaysBetweenChecks(3);
    // Plain subtraction would give 3 - (-2) = 5 days, so what is left has to be capped at the
    // interval.
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{3 * Day});
}

TEST_F(Schedule, ChecksAtOnceWhenTheIntervalHasPassed)
{
    OfferThree();
    service_.ServeInstaller();
    Registry_t::Instance().daysBetweenUpdateChecks.Set(14);
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 20 * Day));
    manager_->OnStartup();
    EXPECT_TRUE(manager_->IsChecking());
    PumpUntil([&] { return manager_->IsUpdateReady(); });

    // A setting changed while the program runs can leave nothing of the interval.
    Registry_t::Instance().lastCheckForUpdate.Set(static_cast<std::int32_t>(1'700'000'000 - 20 * Day));
    manager_->SetDaysBetweenChecks(3);
    EXPECT_TRUE(manager_->IsChecking());
    AwaitEnd();
    EXPECT_EQ(service_.GetQueries().size(), 2u);
}

TEST_F(Schedule, AStoredIntervalOfNoDaysChecksOnceAStartAndNoMore)
{
    // Below what the dialog lets the user choose, as an edited settings file may hold.
    OfferThree();
    service_.ServeInstaller();
    Registry_t::Instance().daysBetweenUpdateChecks.Set(0);
    manager_->OnStartup();
    PumpUntil([&] { return recorder_.Heard("UpdateReady"); });
    // A timer armed with no delay would fire again and again, and one second of pumping gives it
    // time to show. The real clock measures this, as the program's own stands still.
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < deadline)
        thr::PumpMessagesUntil(deadline);
    EXPECT_EQ(service_.GetQueries().size(), 1u);
    EXPECT_FALSE(manager_->IsChecking());
    EXPECT_FALSE(manager_->GetArmedDelay());
    EXPECT_TRUE(manager_->IsUpdateReady());
}

TEST_F(Schedule, AFirstStartChecksOnceAndThenEveryFourteenDays)
{
    OfferThree();
    service_.ServeInstaller();
    manager_->OnStartup();
    AwaitEnd();
    EXPECT_EQ(service_.GetQueries().size(), 1u);
    EXPECT_EQ(manager_->GetDaysBetweenChecks(), 14u);
    // The whole interval is left, because no time passes on the fixed clock between the check and
    // the arming of the timer.
    EXPECT_EQ(manager_->GetArmedDelay(), std::chrono::seconds{14 * Day});
    EXPECT_THAT(recorder_.heard, ElementsAre("Available+", "UpdateReady"));
}

TEST_F(Manager, ABuildThatIsNoReleaseChecksAtEveryStartUnlessToldToKeepToTheSchedule)
{
    Registry_t::Instance().daysBetweenUpdateChecks.Set(14);
    Registry_t::Instance().lastCheckForUpdate.Set(glo::Time_t{}.GetSeconds());
    manager_ = std::make_unique<SoftwareUpdateManager_t>(MakeProgram({3, 6, 5, 0}, L"Beta"));
    // Only this setting differs between the two starts. The beta build and the stored times stay
    // as they are, so the setting alone decides between waiting and checking.
    Registry_t::Instance().dbu.Set(true);
    manager_->OnStartup();
    EXPECT_FALSE(manager_->IsChecking());
    EXPECT_TRUE(manager_->GetArmedDelay());
    Registry_t::Instance().dbu.Set(false);
    // A response that offers no update lets the check end without a download.
    service_.Offer({MakeResponse(L"100-A0001-00")});
    manager_->OnStartup();
    EXPECT_TRUE(manager_->IsChecking());
    AwaitEnd();
}

} // namespace
} // namespace upd
