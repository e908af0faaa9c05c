/*
 * Checks the header format against handmade bytes, parsing them whole, cut short and with a wrong
 * record type, and finally reads back a header that the code wrote itself.
 */
#include "glo/doc/FileHeader.h"

#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileReader.h"
#include "glo/fil/FileError.h"
#include "glo/testing/Thrown.h"
#include "glo/win/testing/TestFolder.h"

#include <gmock/gmock.h>

namespace doc {
namespace {

using namespace std::literals;

// The lengths are 2 and 14. The second covers the version 0xCC = 204, three strings and four
// surplus bytes, "more", which a reader must pass over with the record.
const std::string Records = "\x02\0\0\0D\x6D\0"
                            "\x0E\0\0\0A\xCC\0ann\0d\0t\0more"s;
const std::string Header = "rTkW\x66\0"s + Records + "Tool\0"s;

FileHeader_t Parse(std::string_view bytes)
{
    bin::imemstream stream{glo::AsBytes(bytes)};
    return VersionedIstream_t{stream}.GetHeader();
}

TEST(FileHeader, IsReadUpToTheContent)
{
    const win::testing::TestFolder_t folder;
    const FileReader_t reader{folder.Write("file", Header + "x")};
    EXPECT_EQ(reader.GetHeader(), (FileHeader_t{MakeSignature("rTkW"), 109, {204, L"ann", L"d", L"t"}, L"Tool", 102}));
    EXPECT_EQ(reader.GetStream().Get<char>(), 'x');
    EXPECT_EQ(reader.GetFolder(), folder.Path());
    EXPECT_THROW(FileReader_t{folder.Path("missing")}, fil::FileNotFound_t);
}

TEST(FileHeader, Version100HasNoProductName)
{
    // 0x64 is 100, below 101, so "Tool" is left unread as content.
    const FileHeader_t header = Parse("rTkW\x64\0"s + Records + "Tool\0"s);
    EXPECT_EQ(header.headerVersion, 100);
    EXPECT_FALSE(header.productName);
}

TEST(FileHeader, CutAnywhereItKeepsItsDefaults)
{
    // The full length is left out, since only there does the header parse.
    for (std::size_t length = 0; length < Header.size(); ++length)
        EXPECT_EQ(Parse(Header.substr(0, length)), FileHeader_t{}) << length;
}

TEST(FileHeader, ARecordOfTheWrongTypeIsNamed)
{
    const auto complain = [](char type) {
        std::string bytes = Header;
        // The first 'D' is the type byte of the data version record.
        bytes[bytes.find('D')] = type;
        return std::string{glo::testing::Thrown<InvalidRecordTypeException_t>([&] { Parse(bytes); }).what()};
    };
    EXPECT_THAT(complain('C'), ::testing::HasSubstr("Encountered Type: C\nExpected Type: D\nDid not read"));
    // The byte is widened with its sign: 0x81 is -127, printed as ffffff81.
    EXPECT_THAT(complain('\x81'), ::testing::HasSubstr("Control Character hex value = ffffff81\n"));
}

TEST(FileHeader, WhatWeWriteReadsBack)
{
    bin::stringstream stream;
    const VersionedOstream_t out{stream, MakeSignature("rTkW"), 114};
    EXPECT_TRUE(glo::AsText(stream.GetBytes()).starts_with("rTkW\x66\0\x02\0\0\0D\x72\0"sv));
    // Reading starts at the front although writing has moved on, because the stream keeps separate
    // positions.
    EXPECT_EQ(VersionedIstream_t{stream}.GetHeader(), out.GetHeader());
}

} // namespace
} // namespace doc
