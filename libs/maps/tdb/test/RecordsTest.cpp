#include "tdb/ProductRecords.h"
#include "tdb/SondrelMetaData.h"
#include "tdb/testing/DescriptionFile.h"

#include "glo/Exception.h"
#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"

#include <gtest/gtest.h>

namespace tdb {
namespace {

using test::Bytes_t;
using test::Record;

/// A stream over the bytes, with the code page that the product header would have set.
struct Stream_t {
    explicit Stream_t(std::string bytes) : bytes_(std::move(bytes)), stream(bytes_.data(), bytes_.size())
    {
        // Tests that skip the product header have no other source for the code page.
        stream.SetCodePage(1252);
    }
    // Must stay declared before the stream: members are initialised in declaration order, and the
    // stream is built from this string's pointer and size.
    std::string bytes_;
    bin::imemstream stream;
};

TEST(Copyright, FlaggedEntriesAndUniqueTexts)
{
    Bytes_t body;
    // The top byte of the first flag word is a number in tenths, so 100 reads as 10.0. The third
    // entry repeats the first text with no flags; it is dropped, and the flags of the first
    // survive.
    body.U32(100u << 24 | 0x206).Text("Maps Inc.").U32(0x004).Text("Velmor").U32(0).Text("Maps Inc.");
    Stream_t file{Record('D', body)};
    Copyright_t copyright;
    copyright.Read(file.stream);
    ASSERT_EQ(copyright.GetEntries().size(), 2u);
    const CopyrightEntry_t& first = *copyright.GetEntries().begin();
    EXPECT_EQ(first.text, L"Maps Inc.");
    EXPECT_TRUE(first.makerNotice);
    EXPECT_TRUE(first.flag1);
    EXPECT_FALSE(first.flag2 || first.flag3 || first.flag4 || first.flag5);
    EXPECT_FLOAT_EQ(first.number, 10.0f);
    EXPECT_FALSE(std::next(copyright.GetEntries().begin())->makerNotice) << "bit 2 alone";

    Bytes_t cut;
    // Flags without a text after them make the record fail instead of adding an empty entry.
    cut.U32(1);
    Stream_t broken{Record('D', cut)};
    EXPECT_THROW(copyright.Read(broken.stream), glo::Exception_t);
}

TEST(Copyright, PlainTextsNameTheMakerOnlyInItsOwnSpelling)
{
    Bytes_t body;
    body.Text("(c) velmor").Text("(c) Velmor");
    Stream_t file{Record('C', body)};
    Copyright_t copyright;
    copyright.Read(file.stream);
    // The two texts differ only in case and count as different entries.
    ASSERT_EQ(copyright.GetEntries().size(), 2u);
    EXPECT_TRUE(copyright.GetEntries().begin()->makerNotice) << "capitals sort first";
    EXPECT_FALSE(std::next(copyright.GetEntries().begin())->makerNotice);
}

TEST(NameRecords, TheFirstNameOfAKeyIsKept)
{
    Bytes_t names;
    // Key 3 comes twice and keeps "First". The final key 9 has no text and is left out without an
    // error.
    names.U8(3).Text("First").U8(3).Text("Second").U8(1).Text("One").U8(9);
    Bytes_t subNames;
    subNames.U8(1).U8(2).Text("Sub");
    Stream_t file{Record('R', names) + Record('S', subNames) + Record('T', {}) + Record('T', Bytes_t{"ab"})};
    RegionNames_t regionNames;
    regionNames.Read(file.stream);
    EXPECT_EQ(regionNames.GetNames(), (std::map<std::uint8_t, std::wstring>{{1, L"One"}, {3, L"First"}}));
    SubRegionNames_t subRegionNames;
    subRegionNames.Read(file.stream);
    EXPECT_EQ(subRegionNames.GetNames().at({1, 2}), L"Sub");
    Signature_t signature;
    signature.Read(file.stream);
    EXPECT_TRUE(signature.GetBytes().empty());
    // A second Read takes the next record, here the two-byte T after the empty one, and its bytes
    // become the contents.
    signature.Read(file.stream);
    EXPECT_EQ(signature.GetBytes(), (std::vector<std::uint8_t>{'a', 'b'}));
    EXPECT_THROW(regionNames.Read(file.stream), glo::Exception_t) << "no record left";
}

TEST(SondrelMetaData, TheOldLayoutLacksTheLaterFeatures)
{
    // The length is given because the data contains zero bytes, at which a plain literal would
    // end. Three 16-bit values are followed by 32-bit flags, low byte first: 01 0E 00 00 is 0xE01.
    const std::string bytes{"\x01\x00\x02\x00\x03\x00\x01\x0E\x00\x00", 10};
    bin::imemstream stream{bytes.data(), bytes.size()};
    OldSondrelMetaData_t old;
    old.Read(stream);
    EXPECT_EQ(old.old1, 1);
    EXPECT_EQ(old.old3, 3);
    EXPECT_EQ(old.GetFlags(), 0xE01u);
    EXPECT_TRUE(old.HasFeature(0));
    EXPECT_FALSE(old.HasFeature(1));
    // Bits 9 to 11 are set in 0xE01, yet the old layout denies these features. In the new layout
    // bit 9 alone is enough for feature 6.
    EXPECT_FALSE(old.HasFeature(6) || old.HasFeature(7) || old.HasFeature(8));
    EXPECT_THROW(old.GetValue1(), glo::Assert_t);

    bin::stringstream written;
    old.Write(written);
    EXPECT_EQ(std::string(written.GetBytes().begin(), written.GetBytes().end()), bytes);
}

TEST(SondrelMetaData, TheNewLayoutKeepsTheFirstEntryOfEachCode)
{
    Bytes_t bytes;
    // After the flags and two single values, the 3 counts the code entries. They arrive as 7, 2, 7
    // and come out sorted by code, with the second 7 dropped.
    bytes.U32(1u << 9).U8(4).U8(5).U8(3).U16(7).U8(1).U8(1).U16(2).U8(2).U8(2).U16(7).U8(9).U8(9);
    bytes.U8(1).U8(6).U32(1000);
    bin::imemstream stream{bytes.bytes.data(), bytes.bytes.size()};
    SondrelMetaData_t data;
    data.Read(stream);
    // Checked first because a read past the end would leave the later comparisons meaningless.
    ASSERT_TRUE(stream);
    EXPECT_TRUE(data.HasFeature(6));
    EXPECT_EQ(data.GetValue2(), 5);
    EXPECT_EQ(data.GetCodeEntries(), (std::vector<SondrelCodeEntry_t>{{2, 2, 2}, {7, 1, 1}}));
    EXPECT_EQ(data.GetNumberEntries(), (std::vector<SondrelNumberEntry_t>{{6, 1000}}));
    // The copy is made through Clone() and must still report the new layout.
    EXPECT_TRUE(data.Clone()->IsNewFormat());
}

} // namespace
} // namespace tdb
