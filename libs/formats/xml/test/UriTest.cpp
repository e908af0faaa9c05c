/*
 * Checks the conversion between URIs and paths in both directions, including escapes that cannot
 * be decoded.
 */
#include "xml/Uri.h"

#include <gtest/gtest.h>

namespace xml {
namespace {

TEST(Uri, EscapesAreReadInTheDocumentsCodePage)
{
    EXPECT_EQ(UriToPath(L"file:///C:/My%20Files/%c3%a9.gpx", 65001), L"/C:/My Files/é.gpx");
    // An escape without two hex digits stays as written.
    EXPECT_EQ(UriToPath(L"%E9/карта%2/%zz", 1252), L"é/карта%2/%zz");
    EXPECT_EQ(UriToPath(L"a%20b", 1250), L"");
    EXPECT_EQ(UriToPath(L"%41%42", 1250), L"AB");
}

TEST(Uri, PathsAreEscapedAsUtf8)
{
    EXPECT_EQ(PathToUri(L"C:\\a b\\é.gpx"), L"C:%5ca%20b%5c%c3%a9.gpx");
    EXPECT_EQ(PathToUri(L"svn+ssh://h/a b"), L"svn+ssh://h/a%20b");
}

} // namespace
} // namespace xml
