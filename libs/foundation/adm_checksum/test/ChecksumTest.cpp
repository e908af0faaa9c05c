/*
 * Compares the checksums and line-end conversion with known results.
 */
#include "adm_checksum/Crc.h"
#include "adm_checksum/LineEnds.h"

#include <gtest/gtest.h>

#include <numeric>

namespace adm {
namespace {

TEST(Crc, GivesThePublishedCheckValues)
{
    const std::string_view digits = "123456789";
    // std::accumulate keeps its running value in the type of the start value, so a plain 0 would
    // carry an int between steps.
    EXPECT_EQ(std::accumulate(digits.begin(), digits.end(), std::uint16_t{0}, Crc16Step), 0x2189);
    EXPECT_EQ(Crc32Finish(std::accumulate(digits.begin(), digits.end(), Crc32Start, Crc32Step)), 0xCBF43926);
}

TEST(LineEnds, OnlyBareLineFeedsGainACarriageReturn)
{
    EXPECT_EQ(LfToCrLf("\na\r\nb\n\nc\r\r\nd\r"), "\r\na\r\nb\r\n\r\nc\r\r\nd\r");
    EXPECT_EQ(LfToCrLf(L"é\n"), L"é\r\n");
    EXPECT_EQ(LfToCrLf(""), "");
}

} // namespace
} // namespace adm
