#include "iol/Packet.h"
#include "glo/Exception.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"
#include "iol/HexDump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace iol {
namespace {

std::wstring Dump(const std::vector<std::uint8_t>& bytes, TextColumn_t textColumn)
{
    std::wostringstream out;
    WriteHexDump(bytes, out, textColumn);
    return out.str();
}

TEST(Packet, BarePacketHasOnlyItsIdAndRefusesAnother)
{
    Packet_t packet{254};
    EXPECT_EQ(packet.Encode().GetId(), 254);
    EXPECT_TRUE(packet.Encode().GetData().empty());
    EXPECT_THROW(packet.Decode(Frame_t{255}), glo::Assert_t);
}

TEST(Frame, TakesWhatAStreamHasNotRead)
{
    FrameStream_t stream{Frame_t{1, {0x34, 0x12, 7, 8}}};
    std::uint16_t word = 0;
    stream >> word;
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(Frame_t(2, stream).GetData(), (Frame_t::Data_t{7, 8}));
}

TEST(FrameStream, ShortFrameIsReportedWithItsDump)
{
    FrameStream_t stream{Frame_t{27, {'A'}}};
    std::uint16_t word = 0;
    stream >> word;
    try {
        stream.Check();
        FAIL();
    } catch (const BadFrame_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Frame: (ID,DATA)\nID: 27\n0000: 41 " + std::wstring(45, L' ') + L"  A\n");
    }
}

TEST(HexDump, PadsTheLastLine)
{
    EXPECT_EQ(Dump(std::vector<std::uint8_t>(17, 0xAB), TextColumn_t::Hidden),
              L"0000: ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab   \n0010: ab " + std::wstring(47, L' ') + L"\n");
    EXPECT_EQ(Dump({}, TextColumn_t::Shown), L"  \n");
    EXPECT_TRUE(Dump({'a', '\n', 0x85, 0xE9}, TextColumn_t::Shown).ends_with(L"  a..é\n"));
}

} // namespace
} // namespace iol
