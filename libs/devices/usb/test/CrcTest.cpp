#include "usb/Crc.h"

#include "usb/WideRegisters.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace usb {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(CardCrc, GivesTheCheckValuesOfItsTwoPolynomials)
{
    // The check values of "123456789": reflected 0x1021 from 0xFFFF, reflected 0x04C11DB7 from all ones.
    EXPECT_EQ(Crc16(Bytes("123456789"), 0xFFFF), 0x6F91);
    EXPECT_EQ(~Crc32(Bytes("123456789"), 0xFFFFFFFF), 0xCBF43926u);
}

/// A reflected sum a bit at a time, as the polynomial defines it.
template <class Crc>
Crc BitByBit(std::span<const std::uint8_t> bytes, Crc crc, Crc polynomial)
{
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<Crc>(crc ^ byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<Crc>((crc & 1) != 0 ? (crc >> 1) ^ polynomial : crc >> 1);
    }
    return crc;
}

/// `count` bytes from a plain linear congruential sequence that starts at `seed`.
std::vector<std::uint8_t> ScatteredBytes(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 23);
    }
    return bytes;
}

TEST(CardCrc, TablesGiveWhatTheBitByBitSumGivesForEveryShortLength)
{
    const std::vector<std::uint8_t> bytes = ScatteredBytes(80, 7);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const std::span<const std::uint8_t> run{bytes.data(), size};
        for (const std::uint32_t start : {0u, 0xFFFFu, 0x9F34AB5Au}) {
            ASSERT_EQ(Crc16ByTables(run, static_cast<std::uint16_t>(start)),
                      BitByBit<std::uint16_t>(run, static_cast<std::uint16_t>(start), 0x8408))
                << size << " bytes";
            ASSERT_EQ(Crc32ByTables(run, start), BitByBit<std::uint32_t>(run, start, 0xEDB88320)) << size << " bytes";
        }
    }
}

TEST(CardCrc, FoldsLongRunsToWhatTheTablesGiveForEveryLengthAndStart)
{
    const std::vector<std::uint8_t> bytes = ScatteredBytes(1200, 99);
    // With the processor's widest registers and without them, as processors that lack them fold.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide registers" : "narrow registers");
        const WideRegistersScope_t registers{wide};
        for (std::size_t size = 0; size <= bytes.size(); ++size) {
            const std::span<const std::uint8_t> run{bytes.data(), size};
            for (const std::uint32_t start : {0u, 0xFFFFu, 0x9F34AB5Au, 0xFFFFFFFFu}) {
                ASSERT_EQ(Crc16(run, static_cast<std::uint16_t>(start)),
                          Crc16ByTables(run, static_cast<std::uint16_t>(start)))
                    << size << " bytes";
                ASSERT_EQ(Crc32(run, start), Crc32ByTables(run, start)) << size << " bytes";
            }
        }
    }
    // An erased 2 GB page, data and spare, is good under its sum.
    const std::vector<std::uint8_t> erased(2048 + 48, 0xFF);
    EXPECT_EQ(Crc32(erased, 0x9F34AB5A), 0u);
}

} // namespace
} // namespace usb
