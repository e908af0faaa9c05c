/*
 * Builds card product caches byte by byte and checks what `ReadCardProductCache` makes of them. A
 * test starts with the family part, appends product headers, and reads the bytes back whole or cut
 * short. The order of the appended fields is the format itself, so a field added or moved here
 * shifts all that follow it.
 */
#include "mpl_access/CardProducts.h"

#include "glo/bin/memstream.h"
#include "tdb/Errors.h"
#include "tdb/testing/DescriptionFile.h"

#include <gtest/gtest.h>

namespace mpl {
namespace {

using tdb::test::Bytes_t;

/// A product header of a card cache: a chart of origin 3, which takes the default base map.
void Header(Bytes_t& cache, const char* name, std::uint32_t productId)
{
    cache.Text(name).U32(productId).U16(120).U32(1).U32(3).U32(7);
    cache.I32(10).I32(20).I32(5).I32(15).I32(11).I32(21).I32(6).I32(16);
    cache.U8(0).U8(1).U8(0).U32(1252).Text("/card/maps/").Text("").U8(40);
    cache.U16(1).U16(1).U16(2).U16(3).U32(0xE01);
    cache.U32(1).Text("Copyright");
}

// `count` is only the number the cache claims; the caller appends the headers, so the two can be
// made to disagree.
Bytes_t Cache(std::uint32_t version, std::uint32_t count)
{
    Bytes_t cache;
    cache.U32(version);
    cache.U16(5).Text("Charts").I32(3);
    for (int path = 0; path < 8; ++path)
        cache.Text("");
    cache.U32(count);
    return cache;
}

// `cut` leaves that many bytes off the end.
CardProductCache_t Read(const Bytes_t& cache, std::size_t cut = 0)
{
    bin::imemstream stream{cache.bytes.data(), cache.bytes.size() - cut};
    return ReadCardProductCache(stream, L"/card/base/");
}

TEST(CardProducts, TheCacheGivesItsFamilyAndItsProductsById)
{
    auto cache = Cache(1, 2);
    Header(cache, "Coast", 0x00050001);
    Header(cache, "Lakes", 0x00050002);
    const auto read = Read(cache);
    EXPECT_EQ(read.version, 1u);
    EXPECT_EQ(read.family.id, 5u);
    EXPECT_EQ(read.family.name, L"Charts");
    ASSERT_EQ(read.products.size(), 2u);
    const auto& lakes = read.GetProduct(0x00050002);
    EXPECT_EQ(lakes.GetName(), L"Lakes");
    EXPECT_TRUE(lakes.IsCardProduct());
    EXPECT_EQ(lakes.GetBaseMapPath(), L"/card/base/") << "origin 3 takes the default base map";
    EXPECT_THROW(read.GetProduct(0x00050003), tdb::ProductNotFound_t);
}

TEST(CardProducts, ACacheOfAnotherVersionACutHeaderOrAnUntrustedCountGiveWhatWasReadWhole)
{
    auto other = Cache(2, 1);
    Header(other, "Coast", 0x00050001);
    EXPECT_TRUE(Read(other).products.empty());

    auto cut = Cache(1, 2);
    Header(cut, "Coast", 0x00050001);
    Header(cut, "Lakes", 0x00050002);
    const auto read = Read(cut, 3);
    ASSERT_EQ(read.products.size(), 1u);
    EXPECT_EQ(read.products[0].GetName(), L"Coast");

    // A count this large gives no products at all, not even the one whose header is there.
    auto huge = Cache(1, 0x7FFFFFFF);
    Header(huge, "Coast", 0x00050001);
    EXPECT_TRUE(Read(huge).products.empty());
}

} // namespace
} // namespace mpl
