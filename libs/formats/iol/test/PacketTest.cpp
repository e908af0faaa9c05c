/*
 * Tests frames, their streams and dumps, bare packets and the waiting of Link_t, without a real
 * unit. ScriptedLink_t plays the unit by returning prepared frames, and Word_t is a small packet
 * whose value shows whether a frame was decoded into it.
 */
#include "iol/Packet.h"
#include "glo/Exception.h"
#include "glo/win/StopWatch.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"
#include "iol/HexDump.h"
#include "iol/Link.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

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

// The bytes 34 12 are read little-endian as 0x1234, so only 7 and 8 are left for the new frame.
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
    // One byte is too few for the 16-bit read, so the stream has failed before Check is called.
    FrameStream_t stream{Frame_t{27, {'A'}}};
    std::uint16_t word = 0;
    stream >> word;
    try {
        stream.Check();
        FAIL();
    } catch (const BadFrame_t& error) {
        // The digits column is 48 wide, 3 for each of 16 bytes. One byte fills 3, which leaves 45
        // spaces before the two that separate the text.
        EXPECT_EQ(error.GetMessage(), L"Frame: (ID,DATA)\nID: 27\n0000: 41 " + std::wstring(45, L' ') + L"  A\n");
    }
}

TEST(HexDump, PadsTheLastLine)
{
    // The second line holds one byte: 45 spaces of padding and 2 of separator make the 47.
    EXPECT_EQ(Dump(std::vector<std::uint8_t>(17, 0xAB), TextColumn_t::Hidden),
              L"0000: ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab   \n0010: ab " + std::wstring(47, L' ') + L"\n");
    EXPECT_EQ(Dump({}, TextColumn_t::Shown), L"  \n");
    EXPECT_TRUE(Dump({'a', '\n', 0x85, 0xE9}, TextColumn_t::Shown).ends_with(L"  a..é\n"));
}

/// A link that hands out its frames in turn, repeating the last.
class ScriptedLink_t : public Link_t {
public:
    ScriptedLink_t(thr::CancelRequested_t& cancel, std::vector<Frame_t> frames)
        : Link_t(cancel), frames_(std::move(frames))
    {
    }

    Frame_t ReceiveFrame(Timeout_t) override
    {
        // The pause lets the clock advance, so that a wait for an id that never comes reaches its
        // time-out.
        std::this_thread::sleep_for(std::chrono::milliseconds{2});
        ++received;
        // The list must not be empty, or the subtraction would wrap and the index would run past
        // the end.
        return frames_[std::min(next_++, frames_.size() - 1)];
    }
    void SendFrame(const Frame_t&, Timeout_t) override {}
    std::uint32_t GetMaxDataSize() const override { return 255; }

    int received = 0;

private:
    std::vector<Frame_t> frames_;
    std::size_t next_ = 0;
};

/// A packet of one 16-bit value.
struct Word_t : Packet_t {
    explicit Word_t(PacketId_t id) : Packet_t(id) {}
    void ReadFrom(FrameStream_t& stream) override
    {
        // The value goes to a local first, so a failed Check leaves the packet unchanged.
        const auto read = stream.Get<std::uint16_t>();
        stream.Check();
        value = read;
    }
    std::uint16_t value = 0;
};

TEST(Link, GetPacketDropsOtherFramesAndFillsTheFirstOfTheList)
{
    thr::CancelRequestedFunctor_t cancel;
    ScriptedLink_t link{cancel, {Frame_t{9}, Frame_t{8, {1, 0}}, Frame_t{7, {0x34, 0x12}}}};
    Word_t wanted{7};
    link.GetPacket(wanted, 1000);
    EXPECT_EQ(wanted.value, 0x1234);
    EXPECT_EQ(link.received, 3);

    ScriptedLink_t twice{cancel, {Frame_t{9}, Frame_t{7, {5, 0}}}};
    Word_t first{7};
    Word_t second{7};
    // Both replies have id 7; the first in the list takes the frame and the second keeps its 0.
    Packet_t* const replies[] = {&first, &second};
    EXPECT_EQ(twice.GetPacket(replies, 1000), 0u);
    EXPECT_EQ(first.value, 5);
    EXPECT_EQ(second.value, 0);

    // This link ignores the time-out it is given, so the exception must come from the time check
    // in GetPacket.
    ScriptedLink_t chatty{cancel, {Frame_t{9}}};
    const win::StopWatch_t watch;
    EXPECT_THROW(chatty.GetPacket(wanted, 30), glo::Timeout_t);
    EXPECT_GT(watch.GetElapsed(), 30u);
    EXPECT_THROW(chatty.GetPacket(replies, 30), glo::Timeout_t);

    ScriptedLink_t shortFrame{cancel, {Frame_t{7, {1}}}};
    EXPECT_THROW(shortFrame.GetPacket(wanted, 1000), BadFrame_t);
}

} // namespace
} // namespace iol
