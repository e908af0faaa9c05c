/*
 * Checks the text side of HTTP, which is splitting and escaping URLs and parsing headers, and then
 * that OpenUrl hands a URL unchanged to the desktop's opener, played here by a shell script.
 */
#include "net/Url.h"

#include "net/Desktop.h"
#include "net/Exception.h"
#include "net/Http.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace net {
namespace {

TEST(Url, IsCrackedIntoItsParts)
{
    // The scheme is matched in any case and supplies the missing port. The file name stays
    // escaped, and the part from "#" is dropped.
    const Url_t url = *CrackUrl(L"HTTPS://h/a/b%20c.exe?x=1#top");
    EXPECT_EQ(url.scheme, Scheme_t::Https);
    EXPECT_EQ(url.host, L"h");
    EXPECT_EQ(url.port, HttpsPort);
    EXPECT_EQ(url.directory, L"/a/");
    EXPECT_EQ(url.fileName, L"b%20c.exe");
    EXPECT_EQ(url.query, L"x=1");

    EXPECT_EQ(CrackUrl(L"http://h:8080/?")->GetResource(), L"/");
    EXPECT_EQ(CrackUrl(L"http://h:8080/?")->port, 8080);
    // A relative address has no scheme or host, so there is no result.
    EXPECT_FALSE(CrackUrl(L"images/a.png"));
}

TEST(Url, EscapesKeepFormFieldsApart)
{
    EXPECT_EQ(FormEncode("<a /\xE9"), "%3ca%20%2f%e9");
    // Unlike FormEncode, this leaves "/" as it is.
    EXPECT_EQ(EncodeText("a&b+c=100% /"), "a%26b%2bc%3d100%25%20/");
    // "+" becomes a blank and "%2B" a plus, and a "%" without digits stays.
    EXPECT_EQ(DecodeText(L"1%2B1+=+%c3%a9+100%"), L"1+1 = é 100%");
    // A lone E9 is no valid UTF-8, yet it still gives its character.
    EXPECT_EQ(DecodeText(L"caf%E9"), L"café");
}

TEST(Http, FirstHeaderOfANameCounts)
{
    // The status line is skipped, and a last line without its line end is left out.
    EXPECT_EQ(ParseHeaders(L"HTTP/1.0 200 OK\r\nContent-Type:  a/b\r\nX-A: 1\r\nx-a: 2\r\nEmpty: \r\nCut: off"),
              (HttpHeaders_t{{L"CONTENT-TYPE", L"a/b"}, {L"X-A", L"1"}, {L"EMPTY", L""}}));
}

TEST(Http, AHeaderWithAZeroCharacterIsRefusedByName)
{
    using namespace std::string_view_literals;
    try {
        // The suffix gives the view its full length; a plain literal would end at the zero.
        ParseHeaders(L"HTTP/1.0 200 OK\r\nX-A: 1\r\nX-Bad: a\0b\r\n"sv);
        ADD_FAILURE() << "a zero character in a header";
    } catch (const Exception_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"The answer's header \"X-Bad\" holds a zero character");
    }
}

TEST(Desktop, OpenerGetsTheUrlAsOneArgument)
{
    const auto folder = support::MakeFolder();
    const support::ScopedVariable_t path{"PATH", folder.string()};
    EXPECT_THROW(OpenUrl(L"http://h/"), URLOpenFailure_t);

    // Reading from a pipe waits for the script to write, so the test needs no pause.
    const auto pipe = folder / "argument";
    ASSERT_EQ(::mkfifo(pipe.c_str(), S_IRWXU), 0);
    ::chmod(support::WriteFile(folder / "xdg-open", "#!/bin/sh\necho \"$1\" > '" + pipe.string() + "'").c_str(),
            S_IRWXU);
    // The opener exists by now, so the refusal is due to the text, which a program would take for
    // an option.
    EXPECT_THROW(OpenUrl(L"--help"), URLOpenFailure_t);

    OpenUrl(L"http://h/a b;$(exit)");
    std::string argument;
    std::getline(std::ifstream{pipe}, argument);
    EXPECT_EQ(argument, "http://h/a b;$(exit)");
}

} // namespace
} // namespace net
