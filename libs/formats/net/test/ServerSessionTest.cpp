/*
 * Runs a ServerSession_t against a LoopbackServer_t in the same process and checks both what the
 * session returns or throws and what the server recorded. The fixture holds the two: a typical
 * test gives the server its answers by path, sends requests through Get or the session, then
 * compares GetRequests. Prompts and environment variables belong to the whole process, so they are
 * set only for the length of a test or a scope. The two tests outside the fixture need no server
 * and check message texts and the logging of a bad setting.
 */
#include "net/ServerSession.h"

#include "glo/PercentEncoding.h"
#include "glo/testing/Thrown.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"
#include "net/Exception.h"
#include "net/Prompts.h"
#include "net/testing/LoopbackServer.h"
#include "support/Sandbox.h"
#include "xml/Document.h"
#include "xml/IStream.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace net {
namespace {

using namespace std::string_literals;
using enum LoopbackServer_t::Response_t::Fault_t;
using testing::HasSubstr;
using testing::Property;
using testing::StartsWith;
using testing::Throws;

xml::WildcardPtr_t ParseXml(const std::string& text)
{
    xml::IStringStream_t stream{text};
    // Has to come before Read, so that elements with no type of their own, such as the Question of
    // these tests, stay in the tree.
    stream.KeepUnknownElements();
    xml::WildcardPtr_t root;
    root.Read(stream);
    return root;
}

class Session : public testing::Test {
protected:
    // The prompts are not held by the fixture and would outlive it, along with lambdas that refer
    // to a test's local variables.
    ~Session() override { SetPrompts({}); }

    // Each call takes a new file object, so an open answer never carries over to the next request.
    // What the session itself remembers, such as a proxy login, does.
    std::string Get(std::wstring_view path, Security_t security = Security_t::Plain)
    {
        return session_.CreateTextHttpFile()->Request(security, Verb_t::Get, path, {}, cancel_);
    }

    // Declared before session_, so the proxy variables and the certificate are in place when the
    // session is built and stay until it is gone.
    LoopbackServer_t server_;
    ServerSession_t session_;
    thr::CancelRequestedFunctor_t cancel_;
    xml::Document_t response_;
};

TEST_F(Session, EveryKindOfLineEndBecomesOne)
{
    // The server looks up paths as they travel, so the key is escaped, while the client is given
    // the blank as it is and no leading slash.
    server_.Answer("/notes%20now", {{.body = "a\r\n\r\nb\n\rc\n\nd"}});
    // Both "\r\n" and "\n\r" count as one line end and "\n\n" as two, so the empty lines survive.
    // The last line gets an end although the answer has none.
    EXPECT_EQ(Get(L"notes now"), "a\n\nb\nc\n\nd\n");

    const auto file = support::MakeFolder() / "notes.txt";
    session_.GetTextToFile(L"/notes now", win::FromFilesystemPath(file));
    // In a file the line ends are "\r\n" and a zero character closes the text. The s suffix keeps
    // that zero in the expected string.
    EXPECT_EQ(support::ReadFile(file), "a\r\n\r\nb\r\nc\r\n\r\nd\r\n\0"s);

    // The last request is the one for the file, which goes out encrypted without being asked to.
    // Its host is the maker's, although the loopback server received it.
    const auto request = server_.GetRequests().back();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.headers.at(L"HOST"), L"velmor.example");
    EXPECT_EQ(request.headers.at(L"ACCEPT"), L"text/*");
    EXPECT_EQ(request.headers.at(L"USER-AGENT"), L"Korrimo " + win::VersionInfo_t::Get().GetVersionText());
}

TEST_F(Session, TransportFailureIsRetriedThreeTimes)
{
    // Three hang-ups use up the three retries, and the fourth attempt gets the body.
    server_.Answer("/flaky", {{.fault = HangUp}, {.fault = HangUp}, {.fault = HangUp}, {.body = "ok"}});
    EXPECT_EQ(Get(L"/flaky"), "ok\n");

    server_.Answer("/dead", {{.fault = HangUp}});
    EXPECT_THROW(Get(L"/dead"), Exception_t);
    // Four attempts for each of the two paths. The server records a request before it hangs up, so
    // failed attempts count too.
    EXPECT_EQ(server_.GetRequests().size(), 8u);

    // The header announces 7 bytes and half of them, 3, arrive, so the failure shows only while
    // the body is read.
    server_.Answer("/cut", {{.body = "one two", .fault = CutShort}});
    EXPECT_THROW(Get(L"/cut"), HttpReadFailure_t);
    EXPECT_THAT([&] { Get(L"/missing"); }, Throws<HttpCommError_t>(Property(&HttpCommError_t::GetStatus, 404)));
}

TEST_F(Session, AnAnswerThatFailsIsNamedWithItsAddressAndWhatWentWrong)
{
    server_.Answer("/cut", {{.body = "one two", .fault = CutShort}});
    const struct {
        const wchar_t* path;
        std::wstring named;
    } cases[] = {
        {L"/cut", L"/cut broke off"},
        {L"/missing", L"answered /missing with status 404"},
    };
    // Both failures are caught as HttpException_t, so the message alone tells a broken answer from
    // a refused one.
    for (const auto& [path, named] : cases) {
        try {
            Get(path);
            // Reached only if Get did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << glo::ToUtf8(named);
        } catch (const HttpException_t& failure) {
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST_F(Session, AnAnswerLongerThanItsKindIsCutOffAndNotAskedForAgain)
{
    constexpr std::uint64_t TwoGigabytes = std::uint64_t{2} << 30;
    // Two of these make over 80000 bytes of headers before a body of two bytes, so the limit must
    // hold for headers as well.
    const std::string longHeader = "X-Pad: " + std::string(40000, 'a') + "\r\n";
    server_.Answer("/declared", {{.filler = TwoGigabytes}});
    // With no Content-Length the client can't refuse this at the header and has to count while it
    // reads.
    server_.Answer("/unsaid", {{.filler = TwoGigabytes, .lengthUnsaid = true}});
    server_.Answer("/headers", {{.body = "ok", .headers = longHeader + longHeader}});
    // The body of 2 and the filler of limit - 3 make limit - 1 characters, and the line end added
    // to the last line brings the text to exactly the limit.
    server_.Answer("/fits", {{.body = "ok", .filler = TextHttpFile_t::DefaultAnswerLimit - 3, .lengthUnsaid = true}});
    for (const wchar_t* path : {L"/declared", L"/unsaid", L"/headers"}) {
        SCOPED_TRACE(glo::ToUtf8(path));
        const std::uint64_t before = server_.GetBytesSent();
        const std::size_t requests = server_.GetRequests().size();
        EXPECT_THAT([&] { Get(path); }, testing::ThrowsMessage<AnswerTooLarge_t>(HasSubstr("is longer than")));
        // One request more, not four: an answer that is too long is no transport failure and is
        // not retried.
        EXPECT_EQ(server_.GetRequests().size(), requests + 1);
        // What the sockets held on the way when the client let go, and no more.
        EXPECT_LT(server_.GetBytesSent() - before, std::uint64_t{64} << 20);
    }
    EXPECT_EQ(Get(L"/fits").size(), TextHttpFile_t::DefaultAnswerLimit);
}

TEST_F(Session, ProxyLoginIsAskedForAndKept)
{
    // Answers 407 until the request carries the one login it accepts, so the test can follow which
    // credentials were sent.
    const auto guarded = [](const LoopbackServer_t::Request_t& request) -> LoopbackServer_t::Response_t {
        const auto login = request.headers.find(L"PROXY-AUTHORIZATION");
        if (login != request.headers.end() && login->second == L"Basic YW5uOnJpZ2h0")
            return {.body = "ok"};
        return {.status = StatusProxyLoginRequired, .headers = "Proxy-Authenticate: Basic realm=\"office\"\r\n"};
    };
    server_.Handle("/", guarded);
    // With no prompt set there is nobody to ask, so the request fails at once with an error of its
    // own.
    EXPECT_THROW(Get(L"/"), HttpProxyFail_t);
    EXPECT_FALSE(session_.TestConnectionWithProxyAuthentication());

    int prompts = 0;
    SetPrompts({.askProxyLogin = [&](const std::wstring&, const thr::CancelRequested_t&) {
        // The first three calls give the wrong password and the fourth the right one. The count
        // goes on across requests, which is what the checks below rely on.
        return Credentials_t{L"ann", ++prompts > 3 ? L"right" : L"wrong"};
    }});
    // One request asks three times at most and then reports the proxy's own status.
    EXPECT_THAT([&] { Get(L"/"); }, Throws<HttpCommError_t>(Property(&HttpCommError_t::GetStatus, 407)));
    EXPECT_EQ(prompts, 3);

    EXPECT_TRUE(session_.TestConnectionWithProxyAuthentication());
    EXPECT_EQ(Get(L"/"), "ok\n");
    // The fourth prompt came from the connection test. The Get after it reused that login and
    // asked nobody.
    EXPECT_EQ(prompts, 4);
}

TEST_F(Session, UnknownCertificateNeedsTheUsersConsent)
{
    // Replaces the value with which the server made its own certificate trusted, until the end of
    // the test.
    const support::ScopedVariable_t systemAuthoritiesOnly{"SSL_CERT_FILE", ""};
    server_.Answer("/", {{.body = "ok"}});
    EXPECT_THROW(Get(L"/", Security_t::Secure), UntrustedCertificate_t);

    SetPrompts({.acceptCertificate = [](const std::wstring&) { return true; }});
    EXPECT_EQ(Get(L"/", Security_t::Secure), "ok\n");

    // The prompt still says yes here, but the certificate doesn't carry this host's name, and
    // consent does not cover that.
    ServerSession_t impostor{L"Test", {L"other.example"}};
    EXPECT_THROW(impostor.CreateTextHttpFile()->Request(Security_t::Secure, Verb_t::Get, L"/", {}, cancel_),
                 UntrustedCertificate_t);
}

TEST_F(Session, RedirectionNeverLowersSecurity)
{
    server_.Answer("/new", {{.body = "moved"}});
    // The same answer serves both schemes: from a plain request the target is as secure as before,
    // from a secure one it is a step down and must fail.
    server_.Answer("/old", {{.status = 302, .headers = "Location: http://velmor.example/new\r\n"}});
    // A redirection may not leave HTTP for a local file, even from a plain request.
    server_.Answer("/local", {{.status = 302, .headers = "Location: file:///etc/passwd\r\n"}});
    EXPECT_EQ(Get(L"/old"), "moved\n");
    EXPECT_THROW(Get(L"/old", Security_t::Secure), Exception_t);
    EXPECT_THROW(Get(L"/local"), Exception_t);
}

TEST_F(Session, BinaryRequestSendsABodyWithAPostOnly)
{
    // The body holds a zero and a line end, which a text file would change. A binary one must
    // return all three bytes as sent.
    server_.Answer("/data", {{.body = "\0\r\n"s, .headers = "X-Count: 3\r\n"}});
    const auto file = session_.CreateBinaryHttpFile();
    const BinaryHttpFile_t::Content_t content{L"a/b", glo::AsBytes("payload"), {{L"X-Unit", L"7"}, {L"X-Empty", L""}}};

    const auto response = file->Request(Security_t::Plain, Verb_t::Post, L"/data", content, cancel_);
    EXPECT_EQ(response.body, (glo::Bytes_t{0, '\r', '\n'}));
    EXPECT_EQ(response.headers.at(L"X-COUNT"), L"3");
    file->Request(Security_t::Plain, Verb_t::Put, L"/data", content, cancel_);

    const auto requests = server_.GetRequests();
    EXPECT_EQ(requests.at(0).body, "payload");
    EXPECT_EQ(requests.at(0).headers.at(L"X-UNIT"), L"7");
    // A header without a value goes as one, and is not left out.
    EXPECT_EQ(requests.at(0).headers.at(L"X-EMPTY"), L"");
    EXPECT_EQ(requests.at(1).verb, "PUT");
    // The same content was given to the Put, but its payload stays behind.
    EXPECT_EQ(requests.at(1).body, "");

    // The line break inside the type would end its header and start another, so the request is
    // refused, and the file is not left open by it.
    EXPECT_THROW(file->Request(Security_t::Plain, Verb_t::Get, L"/data", {.type = L"a\r\nX: y"}, cancel_), Exception_t);
    EXPECT_FALSE(file->IsOpen());
}

TEST_F(Session, MultipartBodyHasOnePart)
{
    server_.Answer("/upload", {{.status = 201, .body = "stored"}});
    const auto file = session_.CreateTextHttpFile();
    file->PostMultipart(Security_t::Plain, L"/upload", {"log", glo::AsBytes("data"), "a.txt", "text/plain"}, {},
                        cancel_);
    EXPECT_EQ(file->GetStatusCode(), 201);
    // Takes the only line, so that the next call finds none. The check of GetLine counts back one
    // line from itself, so nothing may be put between it and the failing call.
    EXPECT_EQ(file->ReadLine(cancel_), "stored");
    // A line that is not there is the caller's mistake, and names the caller's place.
    const auto failure = glo::testing::Thrown<HttpReadFailure_t>([&] { file->ReadLine(cancel_); });
    EXPECT_EQ(failure.GetLine(), __LINE__ - 1);
    EXPECT_THAT(failure.GetSourcePath(), testing::EndsWith("ServerSessionTest.cpp"));

    // The part's own headers end with an empty line, and the closing boundary differs from the
    // first by its two trailing dashes.
    EXPECT_EQ(server_.GetRequests().at(0).body, "--velmor.example_boundary_(:?+)\r\n"
                                                "Content-Disposition: form-data; name=\"log\" ;filename=\"a.txt\"\r\n"
                                                "Content-Type: text/plain\r\n\r\n"
                                                "data\r\n--velmor.example_boundary_(:?+)--\r\n");
}

TEST_F(Session, DocumentsArePostedSecurelyAsForms)
{
    server_.Answer("/post", {{.body = "<Answer/>"}});
    const auto document = ParseXml("<Question>1+1=2 &amp; more</Question>");
    session_.PostRequest(L"/post", *document, response_, {});
    EXPECT_TRUE(response_.GetRoot());
    // A plain request leaves no trace in the debug folder. This has to be checked before
    // PostReport, which writes there.
    EXPECT_TRUE(std::filesystem::is_empty(win::ToFilesystemPath(win::DebugServer_t::GetFolder())));
    session_.PostReport(L"/post", *document, response_, {}, "A&B", "2.0");

    // The server answers a CONNECT without recording it, so indices 0 and 1 are the two posts.
    const auto requests = server_.GetRequests();
    EXPECT_TRUE(requests.at(0).secure && requests.at(1).secure);
    // The pattern allows no bare "&", "+" or "=" after the name, so the document can't be split
    // into further form fields.
    EXPECT_THAT(requests[0].body, testing::MatchesRegex("req=[^&+=]+"));
    EXPECT_THAT(glo::PercentDecode(requests[0].body), HasSubstr("1+1=2 &amp; more"));
    // The "&" of the name is escaped, while the blank that joins name and version is sent as it
    // is.
    EXPECT_THAT(requests[1].body, StartsWith("subject=A%26B 2.0&body=%3c"));

    // A report is logged with its answer even while the debug log is off.
    const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath(L"XMLDebug.txt")));
    EXPECT_THAT(log, HasSubstr("1+1=2 &amp; more"));
    EXPECT_THAT(log, HasSubstr("<Answer/>"));
}

TEST_F(Session, AnswerThatIsNoDocumentSaysWhoseFaultItIs)
{
    // One answer for each post below: plain text in place of XML is blamed on the request, a
    // broken document on the response.
    server_.Answer("/post", {{.body = "400 Bad Request"}, {.body = "<unclosed>"}});
    const auto document = ParseXml("<Question/>");
    EXPECT_THROW(session_.PostRequest(L"/post", *document, response_, {}), InvalidRequest_t);
    EXPECT_THAT([&] { session_.PostRequest(L"/post", *document, response_, {}); },
                testing::ThrowsMessage<InvalidResponse_t>(HasSubstr("\nResponse=%3cunclosed%3e")));
}

TEST_F(Session, MachineSettingsNameAnotherServer)
{
    // The machine's settings are only ever read, so they are written as the user's.
    const std::string folder = support::MakeFolder().string();
    // Both variables name the same folder, so what is written through the user's key is read back
    // as the machine's.
    const support::ScopedVariable_t user{"XDG_CONFIG_HOME", folder};
    const support::ScopedVariable_t machine{"XDG_CONFIG_DIRS", folder};
    const win::RegKey_t key{win::MakerUserKey(), L"Korrimo", win::RegKey_t::Access_t::Create};
    key.WriteString(L"WebServer", server_.GetName().host);
    win::RegValue_t<std::uint16_t>{key, L"ServerPort"}.Set(static_cast<std::uint16_t>(server_.GetName().port));

    EXPECT_EQ(ServerSession_t{}.OpenBinaryHttpFile(Security_t::Secure, L"a")->GetUrl(),
              server_.GetUrl("/a", Security_t::Secure));
    // The address for the connection test stays the same when another web server is set.
    EXPECT_EQ(GetServerSettings().testUrl, L"http://velmor.example");

    // The port as the settings file spells it.
    const struct {
        // Two bytes or a Dword are read with the low byte first: 0x90, 0x1F is 0x1F90, or 8080.
        // The bytes 0, 0, 1, 0 make 65536, one more than a port can be, so the default is used. A
        // wrong length or a string gives the default too.
        win::RegType_t type;
        std::vector<std::uint8_t> bytes;
        int port;
    } ports[] = {
        {win::RegType_t::Binary, {0x90, 0x1F}, 8080},
        {win::RegType_t::Dword, {0x90, 0x1F, 0, 0}, 8080},
        {win::RegType_t::Dword, {0, 0, 1, 0}, HttpPort},
        {win::RegType_t::Binary, {0x90, 0x1F, 0, 0}, HttpPort},
        {win::RegType_t::String, {'8', '0', '8', '0'}, HttpPort},
    };
    for (const auto& [type, bytes, port] : ports) {
        SCOPED_TRACE(port);
        key.WriteRaw(L"ServerPort", type, bytes);
        EXPECT_EQ(GetServerSettings().webServer.port, port);
    }
}

TEST(Exception, TheServersTextsAreReadAsAscii)
{
    // The literal is split because the "e" would otherwise be read as a further digit of the hex
    // escape. Each of the four bytes outside ASCII becomes one replacement character; they are not
    // joined as UTF-8.
    const InvalidResponse_t response{"", "Gr\xC3\xB6\xC3\x9F"
                                         "e"};
    EXPECT_EQ(response.GetMessage(), L"Response=Gr\uFFFD\uFFFD\uFFFD\uFFFDe\n");
    const InvalidRequest_t request{"caf\xE9"};
    EXPECT_EQ(request.GetMessage(), L"caf\uFFFD");
    // Only the message is converted, and the request keeps its bytes.
    EXPECT_EQ(request.GetRequest(), "caf\xE9");
}

TEST(ServerSettings, APortOfTheWrongFormIsLogged)
{
    // In this style the child starts the test program afresh instead of going on from a fork, so
    // it has not read the switch yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = support::MakeFolder().string();
    const auto read = [&] {
        // The log reads its switch from the settings once in a process, so this runs in a process of its own.
        support::WriteFile(folder + "/Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01\n"
                                                             "[Software\\Velmor\\Korrimo]\nServerPort=text:8080\n");
        const support::ScopedVariable_t user{"XDG_CONFIG_HOME", folder};
        const support::ScopedVariable_t machine{"XDG_CONFIG_DIRS", folder};
        // Ends the child at once, without destructors or exit handlers, and carries the result out
        // as the exit code.
        std::_Exit(GetServerSettings().webServer.port == HttpPort ? 0 : 1);
    };
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(0), "");
    // Read by the parent, after the child that wrote the log has ended.
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({}))),
                HasSubstr("The setting ServerPort of HKEY_LOCAL_MACHINE\\Software\\Velmor\\Korrimo is no port"));
}

TEST_F(Session, ConnectionTestMakesFourSilentAttempts)
{
    // The first call must use up four answers at most and fail, as the fifth is a plain 200. The
    // second call gets to that one.
    server_.Answer("/", {{.fault = HangUp}, {.status = 500}, {.status = 500}, {.fault = HangUp}, {}});
    EXPECT_FALSE(session_.TestConnection());
    EXPECT_TRUE(session_.TestConnection());
}

} // namespace
} // namespace net
