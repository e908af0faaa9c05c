#include "ioa/Packets.h"

#include "iol/Frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ioa {
namespace {

TEST(InitFixData, KeepsItsFieldsAsTheUnitSentThem)
{
    InitFixData_t data;
    EXPECT_EQ(data.firstByte, 255);
    EXPECT_EQ(data.secondByte, 255);
    EXPECT_EQ(data.value, -1);

    const std::vector<std::uint8_t> bytes{2, 7, 0xFF, 0xFE};
    data.Decode(iol::Frame_t{InitFixData_t::Id, bytes.data(), bytes.size()});
    EXPECT_EQ(data.firstByte, 2);
    EXPECT_EQ(data.secondByte, 7);
    EXPECT_EQ(data.value, -257); // 0xFEFF, a signed value
    EXPECT_TRUE(data.Encode().GetData().empty());
}

} // namespace
} // namespace ioa
