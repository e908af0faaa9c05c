#include "ioa/ProtocolTable.h"

#include "glo/Encoding.h"
#include "ioa/Exception.h"
#include "ioa/ProductData.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ioa {
namespace {

ProductData_t Product(std::uint16_t id, std::int16_t version)
{
    ProductData_t product;
    product.productId = id;
    product.softwareVersion = version;
    return product;
}

Protocols_t BuiltIn(std::uint16_t id, std::int16_t version)
{
    Protocols_t list;
    SetTableProtocols(Product(id, version), list);
    return list;
}

TEST(ProtocolTable, TakesTheRowOfTheGreatestBoundAtOrBelowTheVersion)
{
    EXPECT_FALSE(BuiltIn(77, 355).Contains({'A', 400}));
    EXPECT_TRUE(BuiltIn(77, 355).Contains({'D', 103}));
    EXPECT_TRUE(BuiltIn(77, 361).Contains({'D', 403}));
    EXPECT_TRUE(BuiltIn(77, 300).Contains({'D', 100}));
    EXPECT_TRUE(BuiltIn(29, 399).Contains({'D', 101}));
    EXPECT_TRUE(BuiltIn(29, 400).Contains({'D', 102}));
    EXPECT_TRUE(BuiltIn(5, 100).IsEmpty());
    EXPECT_TRUE(BuiltIn(77, -1).IsEmpty());
}

TEST(ProtocolTable, ALookupNamesTheRowItFoundOrWhyThereIsNone)
{
    const auto found = LookUp(GetBuiltInProtocolTable(), 77, 355);
    ASSERT_TRUE(std::holds_alternative<ProtocolTableLookup>(found));
    const auto& row = std::get<ProtocolTableLookup>(found);
    EXPECT_EQ(row.productId, 77);
    EXPECT_EQ(row.versionBound, 350);
    EXPECT_EQ(row.protocols, BuiltIn(77, 355));
    EXPECT_EQ(std::get<LookupFailure_t>(LookUp(GetBuiltInProtocolTable(), 5, 100)), LookupFailure_t::UnknownProduct);
    EXPECT_EQ(std::get<LookupFailure_t>(LookUp(GetAddedProtocolTable(), 67, 201)), LookupFailure_t::NoRowForVersion);
    const ProtocolTableLookup none;
    EXPECT_EQ(none.productId, 0);
    EXPECT_EQ(none.versionBound, 0);
    EXPECT_TRUE(none.protocols.IsEmpty());
}

TEST(ProtocolTable, EveryBuiltInRowEndsWithTheDefaults)
{
    EXPECT_EQ(GetBuiltInProtocolTable().size(), 50u); // 55 rows: products 29 and 36 have two, 77 has four
    const auto list = BuiltIn(7, 0);
    const auto& entries = list.GetEntries();
    ASSERT_GE(entries.size(), 6u);
    EXPECT_EQ(std::vector<Protocol_t>(entries.end() - 6, entries.end()),
              (std::vector<Protocol_t>{{'P', 0}, {'A', 0}, {'A', 600}, {'D', 600}, {'A', 700}, {'D', 700}}));
}

TEST(ProtocolTable, AddsMissingProtocolsAndA001)
{
    const auto added = [](std::uint16_t id, std::int16_t version, Protocols_t list) {
        AddTableProtocols(Product(id, version), list);
        return list;
    };
    EXPECT_EQ(added(67, 201, {{'A', 10}}), (Protocols_t{{'A', 10}, {'A', 1}}));
    EXPECT_EQ(added(67, 203, {{'A', 10}}), (Protocols_t{{'A', 10}, {'A', 900}, {'A', 1}}));
    EXPECT_EQ(added(67, 205, {{'A', 10}}), (Protocols_t{{'A', 10}, {'A', 1}}));
    EXPECT_EQ(added(22, 0, {{'A', 903}, {'A', 1}}), (Protocols_t{{'A', 903}, {'A', 1}}));
}

TEST(Protocols, SupportsAProtocolWhenItsDataTypesFollowIt)
{
    const Protocols_t list{{'A', 100}, {'D', 108}, {'A', 200}};
    EXPECT_TRUE(list.SupportsProtocol({'A', 100}, {{108, 109}}));
    EXPECT_FALSE(list.SupportsProtocol({'A', 100}, {{110}}));
    EXPECT_FALSE(list.SupportsProtocol({'A', 300}));
    EXPECT_THROW(list.SupportsProtocol({'A', 200}, {{201}}), Exception_t);
    EXPECT_THROW((Protocols_t{{'A', 100}, {'A', 200}}.SupportsProtocol({'A', 100}, {{108}})), Exception_t);
}

TEST(Protocols, AProtocolWithoutItsDataTypesIsNamedWithTheCounts)
{
    const struct {
        Protocols_t list;
        std::vector<Protocols_t::DataTypes_t> needed;
        std::wstring named;
    } cases[] = {
        {Protocols_t{{'A', 100}, {'D', 108}, {'A', 200}},
         {{108}, {109}},
         L"lists 1 data types after protocol A100, expected 2"},
        {Protocols_t{{'A', 100}, {'A', 200}}, {{108}}, L"lists 0 data types after protocol A100, expected 1"},
    };
    for (const auto& [list, needed, named] : cases) {
        try {
            list.SupportsProtocol({'A', 100}, needed);
            ADD_FAILURE() << glo::ToUtf8(named);
        } catch (const Exception_t& failure) {
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(Protocols, DecodeDropsAPartialEntry)
{
    Protocols_t list;
    list.Decode(iol::Frame_t{253, {'A', 100, 0, 'D', 108, 0, 'T'}});
    EXPECT_EQ(list, (Protocols_t{{'A', 100}, {'D', 108}}));
}

TEST(ProductData, ReadsItsTextsAndCutsTheWordSoftware)
{
    ProductData_t product;
    product.Decode(iol::Frame_t{255, {77,  0,   0x63, 0x01, 'T', 'r', 'a', 'i', 'l', ' ', 'B', 'e', 't',
                                      'a', ' ', 'S',  'o',  'f', 't', 'w', 'a', 'r', 'e', 0,   'x'}});
    EXPECT_EQ(product.productId, 77);
    EXPECT_EQ(product.softwareVersion, 355);
    EXPECT_EQ(product.descriptions, (std::vector<std::wstring>{L"Trail Beta Software"}));
    EXPECT_EQ(product.GetDescription(), L"Trail");

    product.descriptions = {L"Trail software 2"};
    EXPECT_EQ(product.GetDescription(), L"Trail");
    product.descriptions = {L"Trail"};
    EXPECT_EQ(product.GetDescription(), L"Trail");
    EXPECT_THROW(product.Decode(iol::Frame_t{255, {1, 2, 3}}), iol::BadFrame_t);
}

} // namespace
} // namespace ioa

#include "ioa/LegacyProducts.h"

namespace ioa {
namespace {

TEST(LegacyProducts, AreTheEightOlderProducts)
{
    EXPECT_EQ(GetLegacyAvdProducts().size(), 8u);
    EXPECT_TRUE(IsLegacyAvdProduct(22));
    EXPECT_TRUE(IsLegacyAvdProduct(112));
    EXPECT_FALSE(IsLegacyAvdProduct(77));
}

} // namespace
} // namespace ioa
