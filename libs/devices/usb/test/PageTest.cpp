/*
 * Checks the coders that lay out a page with its spare bytes, for 512-byte pages, 2048-byte pages
 * and the pages of 2 GB chips. Pages are encoded, compared with fixed bytes or with a slow
 * reference sum, then damaged and handed to Check, HasError or Correct. A coder holds the current
 * page number, which goes into the encoded page and is what Check expects to find, so tests set it
 * before they check a page. The last tests cover cards without check data and the lookup of card
 * types.
 */
#include "usb/Page.h"

#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"
#include "usb/CardTypes.h"
#include "usb/Exceptions.h"
#include "usb/WideRegisters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace usb {
namespace {

using Bytes_t = std::vector<std::uint8_t>;

// The lookups are dereferenced at once, so these pairs of maker and device must stay in the card
// table.
const CardGeometry_t Small = *FindCardGeometry(0x98, 0x79);
const CardGeometry_t Large = *FindCardGeometry(0x98, 0xDA);
const CardGeometry_t TwoGigabytes = *FindCardGeometry(0xEC, 0xD3);

Bytes_t Encoded(Page_t& coder, std::uint32_t page, const Bytes_t& data)
{
    Bytes_t slot(coder.GetStride());
    coder.SetPageNumber(page);
    coder.PutData(data.data(), static_cast<std::uint32_t>(data.size()), 0, slot.data());
    // The number is set again so that a check right after this call expects the page just encoded,
    // whatever the encoding did to the coder's count.
    coder.SetPageNumber(page);
    return slot;
}

Bytes_t Spare(const Page_t& coder, const Bytes_t& slot)
{
    return {slot.begin() + coder.GetPageSize(), slot.end()};
}

Bytes_t Pattern(std::size_t size, int seed)
{
    Bytes_t bytes(size);
    // i * 37 alone would repeat every 256 bytes. The exclusive or with i >> 3 makes the period
    // 2048, so the 256-byte parts of a large page differ.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 37 + seed * 11) ^ (i >> 3));
    return bytes;
}

TEST(PageCoding, WritesTheSpareAreasOfZeroPagesAsTheFormatFixes)
{
    Page512_t small{Small};
    // The last two bytes are the word 0x0012. Bytes 12 and 13, 0x49 and 0x76, both have odd parity
    // and give 0x60C0 ^ 11 and 0x60D0 ^ 9, which together make 0x10 ^ 2 = 0x12.
    EXPECT_EQ(Spare(small, Encoded(small, 0, Bytes_t(512, 0))),
              (Bytes_t{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x49, 0x76, 0x12, 0x00}));

    Page2048_t large{Large};
    Bytes_t expected(64, 0);
    expected[0] = 1;
    expected[3] = 1;
    // The ones at bytes 0 and 3 have the same code, which cancels, and their indexes leave 3 << 4
    // = 0x30 in the word.
    expected[60] = 0x30;
    EXPECT_EQ(Spare(large, Encoded(large, 1, Bytes_t(2048, 0))), expected);

    Page2048For2GB_t huge{TwoGigabytes};
    // A byte of 0xFF has eight ones, and the positions 0 to 7 cancel, so its code is 0. The 2 GB
    // format stores its words inverted, hence 0xFFFF here, and an erased page passes as it is.
    const Bytes_t erased(huge.GetStride(), 0xFF);
    EXPECT_FALSE(huge.HasError(erased.data()));
}

/// The error-correcting word as its definition gives it, a byte at a time: the exclusive or of the code of each byte
/// (the positions of its one bits, twice, and its parity), and of base + index, shifted past that code, of each
/// byte of odd parity; the parity of the rest of the word then goes into its lowest bit.
std::uint32_t PlainEcc(const std::uint8_t* spare, std::size_t spareSize, const std::uint8_t* data, std::size_t dataSize,
                       std::uint32_t spareBase, std::uint32_t dataBase, std::uint32_t mask)
{
    std::uint32_t word = 0;
    const auto add = [&](const std::uint8_t* bytes, std::size_t size, std::uint32_t base) {
        for (std::size_t i = 0; i < size; ++i) {
            std::uint32_t positions = 0;
            std::uint32_t ones = 0;
            for (std::uint32_t bit = 0; bit < 8; ++bit)
                if ((bytes[i] >> bit & 1) != 0) {
                    positions ^= bit;
                    ++ones;
                }
            // For example, a lone 0x10 at index 3 of the data, with base 0xC00, gives 4 << 1 | 1 =
            // 9 and 0xC03 << 4 = 0xC030, together 0xC039. The bits above the lowest are five ones,
            // so the final parity step turns it into 0xC038.
            word ^= positions << 1 | (ones & 1);
            if ((ones & 1) != 0)
                word ^= (base + static_cast<std::uint32_t>(i)) << 4;
        }
    };
    add(spare, spareSize, spareBase);
    add(data, dataSize, dataBase);
    word &= mask;
    std::uint32_t rest = 0;
    for (std::uint32_t bit = 1; bit < 32; ++bit)
        rest ^= word >> bit & 1;
    return word ^ rest;
}

TEST(PageCoding, WritesTheErrorCorrectingWordsThatTheirDefinitionGivesForRandomPages)
{
    // With the processor's widest registers and without them, as processors that lack them code pages.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide registers" : "narrow registers");
        const WideRegistersScope_t registers{wide};
        std::uint32_t state = 2024;
        const auto next = [&] {
            state = state * 1103515245u + 12345u;
            return state >> 8;
        };
        Page512_t small{Small};
        Page2048_t large{Large};
        Page2048For2GB_t huge{TwoGigabytes};
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            const std::uint32_t page = next() & 0xFFFFFF;
            // Sparse pages as well as dense ones, so that few bytes of odd parity are met too.
            const std::uint32_t density = round % 4 == 0 ? 97 : 1;
            // A density of 1 fills every byte, while 97 leaves about five bytes in 512 that are
            // not zero.
            const auto random = [&](std::size_t size) {
                Bytes_t bytes(size, 0);
                for (std::uint8_t& byte : bytes)
                    if (next() % density == 0)
                        byte = static_cast<std::uint8_t>(next());
                return bytes;
            };

            const Bytes_t s = Encoded(small, page, random(512));
            // The word takes the last two spare bytes, low one first, and covers the 14 spare
            // bytes before it as well as the data.
            const std::uint32_t smallWord = s[512 + 14] | s[512 + 15] << 8;
            EXPECT_EQ(smallWord, PlainEcc(&s[512], 14, s.data(), 512, 0x600, 0xC00, 0xFFFF));

            const Bytes_t l = Encoded(large, page, random(2048));
            const std::uint32_t largeWord = std::uint32_t{l[2048 + 60]} | l[2048 + 61] << 8 | l[2048 + 62] << 16 |
                                            std::uint32_t{l[2048 + 63]} << 24;
            EXPECT_EQ(largeWord, PlainEcc(&l[2048], 60, l.data(), 2048, 0x6000000, 0xC000000, 0xFFFFFFFF));

            const Bytes_t h = Encoded(huge, page, random(2048));
            // Each eighth of the page has its own word over 256 data bytes and 6 spare bytes.
            // Chunk 3 covers data from 768 and spare from 18, and its word is at spare byte 54,
            // inverted.
            for (std::size_t chunk = 0; chunk < 8; ++chunk) {
                const std::uint32_t stored = (h[2048 + 48 + 2 * chunk] | h[2048 + 49 + 2 * chunk] << 8) ^ 0xFFFF;
                EXPECT_EQ(stored, PlainEcc(&h[2048 + 6 * chunk], 6, &h[256 * chunk], 256, 0x600, 0xC00, 0xFFFF))
                    << chunk;
            }
        }
    }
}

TEST(PageCoding, RepairsOneFlippedBitAndRefusesTwoInOneByte)
{
    const struct {
        const char* kind;
        std::unique_ptr<Page_t> coder;
    } kinds[] = {{"512", MakePageCoder(Small)}, {"2048", MakePageCoder(Large)}, {"2 GB", MakePageCoder(TwoGigabytes)}};
    for (const auto& [kind, coder] : kinds) {
        SCOPED_TRACE(kind);
        const Bytes_t data = Pattern(coder->GetPageSize(), 3);
        const Bytes_t good = Encoded(*coder, 5, data);
        // The first byte, one inside and the last byte, so that an index wrong at either end of
        // the page would show.
        for (const std::size_t at : {std::size_t{0}, std::size_t{200}, std::size_t{coder->GetPageSize() - 1}}) {
            Bytes_t one = good;
            one[at] ^= 0x10;
            coder->SetPageNumber(5);
            coder->Check(one.data());
            EXPECT_EQ(one, good);

            Bytes_t two = good;
            // Bits 0 and 6 flip, so the byte keeps its parity and its index drops out of the
            // difference. Only 6 << 1 = 12 is left, which does not tell which byte is damaged.
            two[at] ^= 0x41;
            coder->SetPageNumber(5);
            EXPECT_THROW(coder->Check(two.data()), PageCorrupted_t);
        }
    }
}

TEST(PageCoding, TellsAFlippedBitOfTheStoredWordOnlyWhereItIsCovered)
{
    Page2048_t large{Large};
    const Bytes_t good = Encoded(large, 2, Pattern(2048, 1));
    Bytes_t flipped = good;
    // The damage is in the stored word and not in the data, so Correct must leave all 2048 data
    // bytes as they were.
    flipped[2048 + 61] ^= 0x04;
    EXPECT_TRUE(large.HasError(flipped.data()));
    large.Correct(flipped.data());
    EXPECT_TRUE(std::equal(good.begin(), good.begin() + 2048, flipped.begin()));

    Page512_t small{Small};
    Bytes_t smallFlipped = Encoded(small, 2, Pattern(512, 1));
    smallFlipped[512 + 15] ^= 0x01;
    EXPECT_FALSE(small.HasError(smallFlipped.data()));
}

TEST(PageCoding, ChecksThePageNumberAndAcceptsErasedPages)
{
    Page512_t small{Small};
    Bytes_t erased(small.GetStride(), 0xFF);
    small.SetPageNumber(7);
    EXPECT_NO_THROW(small.Check(erased.data()));

    // The page is sound in itself and fails only because it carries number 6. The exception names
    // the page that was asked for, 7.
    Bytes_t six = Encoded(small, 6, Pattern(512, 2));
    small.SetPageNumber(7);
    try {
        small.Check(six.data());
        ADD_FAILURE() << "page 6 passed as page 7";
    } catch (const PageCorrupted_t& failure) {
        EXPECT_EQ(failure.GetPage(), 7u);
        EXPECT_EQ(failure.GetMessage(), L"Data card is corrupted at page 0x7");
    }
}

TEST(PageCoding, AcceptsTheMarkedPageZeroOnlyAsPageZero)
{
    Page512_t small{Small};
    Bytes_t marked = Encoded(small, 0, Pattern(512, 4));
    // The marker goes in after the encoding, so the check data no longer fit the page. Check must
    // let it pass as page 0 without trying to repair it.
    std::memcpy(marked.data(), PageZeroMarker.data(), PageZeroMarker.size());
    const Bytes_t stored = marked;
    small.SetPageNumber(0);
    small.Check(marked.data());
    EXPECT_EQ(marked, stored);
    small.SetPageNumber(1);
    EXPECT_THROW(small.Check(marked.data()), PageCorrupted_t);
}

TEST(PageCoding, RefusesA2GBPageThatARepairLeavesWrong)
{
    // Three flipped bits in one eighth give an odd syndrome, which names a bit that is not the damage.
    Page2048For2GB_t huge{TwoGigabytes};
    Bytes_t page = Encoded(huge, 0, Pattern(2048, 5));
    // All three bytes are in the first eighth. Their indexes cancel, as 10 ^ 20 ^ 30 = 0, and the
    // bits give 0 ^ 1 ^ 2 = 3, so the damage looks like one flip of bit 3 in byte 0. Repairing
    // that would only add a fourth wrong bit.
    page[10] ^= 0x01;
    page[20] ^= 0x02;
    page[30] ^= 0x04;
    EXPECT_THROW(huge.Check(page.data()), PageCorrupted_t);
}

TEST(PageCoding, FillsTheLastPageOfAStreamWithErasedBytes)
{
    Page512_t small{Small};
    const Bytes_t input = Pattern(700, 6);
    bin::imemstream stream{input.data(), input.size()};
    Bytes_t first(small.GetStride());
    Bytes_t second(small.GetStride());
    Bytes_t third(small.GetStride());
    EXPECT_EQ(small.EncodeFromStream(stream, first.data()), 512u);
    // Only 700 - 512 = 188 bytes are left for this page, yet the call returns the full 512, since
    // the filling counts too. Only a call that finds no input at all returns 0.
    EXPECT_EQ(small.EncodeFromStream(stream, second.data()), 512u);
    EXPECT_EQ(small.EncodeFromStream(stream, third.data()), 0u);
    EXPECT_TRUE(small.IsEndOfInput());
    EXPECT_TRUE(std::equal(input.begin() + 512, input.end(), second.begin()));
    EXPECT_TRUE(std::all_of(second.begin() + 188, second.begin() + 512, [](std::uint8_t b) { return b == 0xFF; }));
    // No number was set between the two pages, so the coder itself has moved on to 1 for the
    // second.
    small.SetPageNumber(1);
    EXPECT_NO_THROW(small.Check(second.data()));
}

TEST(PageCoding, GivesNorCardsNoCheckData)
{
    const CardGeometry_t nor = *FindCardGeometry(0x89, 0xA2);
    const auto coder = MakePageCoder(nor);
    // The page of this card is a single byte with no spare area. Encode and Check must leave it
    // alone under any page number.
    Bytes_t page{0x5A};
    coder->Encode(page.data());
    coder->SetPageNumber(9);
    coder->Check(page.data());
    EXPECT_EQ(page, Bytes_t{0x5A});
}

TEST(CardTypes, FindTheExactEntryBeforeTheOneForAnyMaker)
{
    EXPECT_EQ(FindCardGeometry(0x20, 0x73)->readMode, 0);
    EXPECT_EQ(FindCardGeometry(0x98, 0x73)->readMode, 1);
    EXPECT_EQ(FindCardGeometry(0xEC, 0xD3)->devSize, 31);
    EXPECT_EQ(FindCardGeometry(0xAD, 0xD3)->devSize, 30);
    // Device 0xA2 is found for maker 0x89 in the test above, but it has no entry for any maker, so
    // maker 0x01 gets nothing.
    EXPECT_FALSE(FindCardGeometry(0x01, 0xA2));
    EXPECT_EQ(*FindCardGeometry(0x01, 0xE3), *FindCardGeometry(0x01, 0xE5));
}

} // namespace
} // namespace usb
