/*
 * Drives a serial link against a pseudo-terminal whose far end plays the unit. The bytes on the
 * line, the frames received and the messages of failures are compared with what the protocol calls
 * for. A link reads its line only while a caller waits, so where a call needs live answers, a
 * second thread plays the unit while the main thread sends or receives. Both sides must keep in
 * step: a block that the unit's side leaves unread becomes the start of its next read. The last
 * case replaces the scripted far end with a simulated unit.
 */
#include "ios/SerialLink.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "ioa/Channel.h"
#include "iol/Exception.h"
#include "ios/Exception.h"
#include "simunit/Unit.h"
#include "spo/Exception.h"
#include "thr/CancelRequested.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace ios {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// The far end of a pseudo-terminal, written and read byte by byte as a unit would.
class Line_t {
public:
    Line_t()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = ::ptsname(master_);
        // Kept open for the lifetime of the object: on Linux, reads on the master fail once no
        // descriptor of the slave is open, so bytes could otherwise not be read or written before
        // or after a link has the port.
        slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Raw mode belongs to the device, not to the descriptor. Without it the terminal layer
        // would echo input and treat some bytes as controls: 0x03, which ends every block, is the
        // interrupt character, and 0x0D would arrive as 0x0A.
        termios settings{};
        ::tcgetattr(slave_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(slave_, TCSANOW, &settings);
    }
    ~Line_t()
    {
        ::close(slave_);
        ::close(master_);
    }

    std::wstring Port() const { return glo::FromUtf8(path_); }

    // A failed ASSERT leaves only this function, so the calling test goes on. The macro also needs
    // the function to return void.
    void Write(const Bytes& bytes) const
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    /// Exactly `count` bytes, or what came within the time.
    Bytes Read(std::size_t count, int timeoutMs = 2000) const
    {
        Bytes bytes;
        while (bytes.size() < count) {
            // The time runs anew for each byte, so a slow but steady sender can hold the call
            // longer than `timeoutMs`. On a time-out or an error the bytes so far are returned,
            // and a comparison with the full block then fails.
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) <= 0)
                break;
            std::uint8_t byte = 0;
            if (::read(master_, &byte, 1) != 1)
                break;
            bytes.push_back(byte);
        }
        return bytes;
    }

    /// A block on the wire, with the doubling and the checksum.
    static Bytes Block(std::uint8_t id, const Bytes& data, int checksumError = 0)
    {
        Bytes wire{0x10};
        std::uint8_t sum = 0;
        // Sums the byte once even when it goes out twice, so the doubling does not change the
        // checksum. Id, length, data and checksum all pass through here, and any of them may be
        // 0x10.
        const auto put = [&](std::uint8_t byte) {
            sum = static_cast<std::uint8_t>(sum + byte);
            wire.push_back(byte);
            if (byte == 0x10)
                wire.push_back(0x10);
        };
        put(id);
        put(static_cast<std::uint8_t>(data.size()));
        for (auto byte : data)
            put(byte);
        // The argument is worked out before `put` adds to the sum. For id 5 with the data 1, 2 the
        // sum is 5 + 2 + 1 + 2 = 10, which gives 0xF6, and all bytes from id to checksum then add
        // up to 0 modulo 256. A `checksumError` other than 0 breaks that.
        put(static_cast<std::uint8_t>(-sum + checksumError));
        // Written past `put`, because a doubled DLE would stand for a data byte and not end the
        // block.
        wire.push_back(0x10);
        wire.push_back(0x03);
        return wire;
    }

    // Eight bytes on the wire for the ids used here, against seven for a NAK, which carries the id
    // alone. The fixed counts in the reads below rest on this.
    static Bytes AckOf(std::uint8_t id) { return Block(6, {id, 0}); }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// The order of the members matters: the port must exist and the cancel functor must be alive
// before the link opens, and both must outlast it. A thread declared after the fixture is joined
// before any of them goes.
struct Fixture_t {
    Line_t line;
    thr::AbortSignaledFunctor_t cancel;
    SerialLink_t link{cancel, line.Port()};
};

/// The unit's side after a bad block with this id reached the computer: it hears the NAK, sends the block again
/// with the data 9 and hears its ACK; the computer receives the block sent again.
void ExpectANakAndReceiveTheRepeat(Fixture_t& f, std::uint8_t id)
{
    std::jthread unit{[&] {
        EXPECT_EQ(f.line.Read(7), Line_t::Block(21, {id}));
        f.line.Write(Line_t::Block(id, {9}));
        // Takes the ACK off the line, so that a caller that runs this again on the same fixture
        // finds the next NAK first.
        f.line.Read(8);
    }};
    EXPECT_EQ(f.link.ReceiveFrame(1000).GetData(), Bytes{9});
}

TEST(SerialLink, FramesDoublesAndChecksAsTheLineWants)
{
    Fixture_t f;
    std::jthread unit{[&] {
        EXPECT_EQ(f.line.Read(8), (Bytes{0x10, 0x05, 0x02, 0x01, 0x02, 0xF6, 0x10, 0x03}));
        f.line.Write(Line_t::AckOf(5));
        // The data byte 0x10 is doubled, while the length stays 1 and the checksum counts it once:
        // 5 + 1 + 0x10 = 0x16, negated 0xEA.
        EXPECT_EQ(f.line.Read(8), (Bytes{0x10, 0x05, 0x01, 0x10, 0x10, 0xEA, 0x10, 0x03}));
        f.line.Write(Line_t::AckOf(5));
    }};
    f.link.SendFrame(iol::Frame_t{5, {1, 2}}, 1000);
    f.link.SendFrame(iol::Frame_t{5, {0x10}}, 1000);
}

TEST(SerialLink, NaksABadBlockAndAcceptsTheRepeat)
{
    Fixture_t f;
    // The right checksum is 0xD5, since 34 + 3 + 1 + 2 + 3 = 43; the block carries 0xD6.
    f.line.Write(Line_t::Block(34, {1, 2, 3}, 1));
    std::jthread unit{[&] {
        EXPECT_EQ(f.line.Read(7), Line_t::Block(21, {34}));
        f.line.Write(Line_t::Block(34, {1, 2, 3}));
        EXPECT_EQ(f.line.Read(8), Line_t::Block(6, {34, 0}));
    }};
    const auto frame = f.link.ReceiveFrame(1000);
    EXPECT_EQ(frame.GetId(), 34);
    EXPECT_EQ(frame.GetData(), (Bytes{1, 2, 3}));
}

TEST(SerialLink, DropsNoiseAndAShortBlockDrawsANak)
{
    Fixture_t f;
    // A DLE with a stranger after it ends a block silently.
    Bytes noise{0x10, 0x22, 0x01, 0x10, 0x55};
    f.line.Write(noise);
    // Announces four data bytes and carries three. The checksum fits the bytes sent, so the length
    // alone makes the block bad.
    Bytes shortBlock{0x10, 0x22, 0x04, 1, 2, 3, static_cast<std::uint8_t>(-(0x22 + 4 + 6)), 0x10, 0x03};
    f.line.Write(shortBlock);
    ExpectANakAndReceiveTheRepeat(f, 0x22);
}

TEST(SerialLink, ABlockLongerThanAnyDrawsANakForItsId)
{
    Fixture_t f;
    // 259 bytes from the id to the checksum, one more than the largest block; far longer runs are kept no longer.
    for (const std::size_t data : {256u, 5000u}) {
        // Built by hand, as `Block` would cut the count to one byte. The largest block has 255
        // data bytes, 258 from id to checksum. The second round on the same link also shows that
        // the decoder recovered from the first.
        Bytes wire{0x10, 0x30, 0xFF};
        wire.insert(wire.end(), data, 0x41);
        wire.insert(wire.end(), {0x00, 0x10, 0x03});
        f.line.Write(wire);
        ExpectANakAndReceiveTheRepeat(f, 0x30);
    }
}

TEST(SerialLink, ALargePacketNeedsTheUnitsLeaveAndGoesInSegments)
{
    Fixture_t f;
    const iol::Frame_t large{526, Bytes(600, 0x21)};
    // Both the id, above 255, and the 600 bytes keep this frame out of a single block. No unit
    // answers here, so the refusal must come from the link itself and not as a time-out.
    EXPECT_THROW(f.link.SendFrame(large, 100), iol::BadFrame_t);

    f.link.AllowLargeFrames(true);
    std::jthread unit{[&] {
        const auto reply = [&](std::uint16_t kind, std::uint8_t number) {
            // The go-ahead names the kind of block it answers and the packet id, both 16 bits with
            // the low byte first (526 is 0x020E), then the segment number.
            f.line.Write(Line_t::Block(125, {static_cast<std::uint8_t>(kind), 0, 0x0E, 0x02, number}));
            f.line.Read(8); // its acknowledgement
        };
        // The start holds the length in 32 bits (600 is 0x0258), the id, and as much data as still
        // fits: 255 - 6 = 249 bytes. The 351 left go in segments of 254 and 97, each behind its
        // number byte.
        Bytes start{0x58, 0x02, 0, 0, 0x0E, 0x02};
        start.insert(start.end(), 249, 0x21);
        EXPECT_EQ(f.line.Read(Line_t::Block(123, start).size()), Line_t::Block(123, start));
        f.line.Write(Line_t::AckOf(123));
        // The ACK confirms only that the block arrived; the sender also waits for the go-ahead
        // before its next segment.
        reply(123, 0);
        for (std::uint8_t number = 0; number < 2; ++number) {
            Bytes segment{number};
            segment.insert(segment.end(), number == 0 ? 254 : 97, 0x21);
            EXPECT_EQ(f.line.Read(Line_t::Block(124, segment).size()), Line_t::Block(124, segment));
            f.line.Write(Line_t::AckOf(124));
            reply(124, number);
        }
    }};
    f.link.SendFrame(large, 1000);
}

TEST(SerialLink, GathersSegmentsAndRefusesOneWithoutItsNumber)
{
    Fixture_t f;
    // Announces 10 bytes for id 0x020D and brings the first three. Segment 0 brings the other
    // seven, which completes the packet.
    Bytes start{10, 0, 0, 0, 0x0D, 0x02, 1, 2, 3};
    f.line.Write(Line_t::Block(123, start));
    std::jthread unit{[&] {
        f.line.Read(8); // ACK of the start
        EXPECT_EQ(f.line.Read(Line_t::Block(125, {123, 0, 0x0D, 0x02, 0}).size()),
                  Line_t::Block(125, {123, 0, 0x0D, 0x02, 0}));
        f.line.Write(Line_t::AckOf(125));
        f.line.Write(Line_t::Block(124, {0, 4, 5, 6, 7, 8, 9, 10}));
        f.line.Read(8); // ACK of the segment
        f.line.Read(Line_t::Block(125, {124, 0, 0x0D, 0x02, 0}).size());
        f.line.Write(Line_t::AckOf(125));
    }};
    const auto frame = f.link.ReceiveFrame(1000);
    // Joined before the next start is written: two threads reading the same line would take bytes
    // from each other.
    unit.join();
    EXPECT_EQ(frame.GetId(), 0x020D);
    EXPECT_EQ(frame.GetData(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    f.line.Write(Line_t::Block(123, start));
    std::jthread refusing{[&] {
        f.line.Read(8);
        f.line.Read(Line_t::Block(125, {123, 0, 0x0D, 0x02, 0}).size());
        f.line.Write(Line_t::AckOf(125));
        // A segment without even its number byte. As a block it is sound and gets its ACK; the
        // refusal follows as a block of its own, with 0 for the number, and needs an ACK in turn.
        f.line.Write(Line_t::Block(124, {}));
        f.line.Read(8);
        EXPECT_EQ(f.line.Read(Line_t::Block(126, {124, 0, 0x0D, 0x02, 0}).size()),
                  Line_t::Block(126, {124, 0, 0x0D, 0x02, 0}));
        f.line.Write(Line_t::AckOf(126));
    }};
    EXPECT_THROW(f.link.ReceiveFrame(1000), iol::BadFrame_t);
}

TEST(SerialLink, TakesTheUnitsWordForTheLengthOfASegmentedPacket)
{
    Fixture_t f;
    // The length field is 32 bits wide; a start that announces more than 16 MiB is still a start.
    constexpr std::uint32_t length = 17u * 1024 * 1024;
    f.line.Write(Line_t::Block(123, {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24),
                                     0x0D, 0x02}));
    std::jthread unit{[&] {
        f.line.Read(8); // ACK of the start
        EXPECT_EQ(f.line.Read(Line_t::Block(125, {123, 0, 0x0D, 0x02, 0}).size()),
                  Line_t::Block(125, {123, 0, 0x0D, 0x02, 0}));
        f.line.Write(Line_t::AckOf(125));
        f.line.Write(Line_t::Block(124, {0, 1})); // short, and not the last
        f.line.Read(8);
        f.line.Read(Line_t::Block(126, {124, 0, 0x0D, 0x02, 0}).size());
        f.line.Write(Line_t::AckOf(126));
    }};
    EXPECT_THROW(f.link.ReceiveFrame(1000), iol::BadFrame_t);
}

TEST(SerialLink, AnAnswerThatTheLinkCannotTakeIsNamedInTheMessage)
{
    const Bytes start = [] {
        Bytes bytes{0x58, 0x02, 0, 0, 0x0E, 0x02};
        bytes.insert(bytes.end(), 249, 0x21);
        return bytes;
    }();
    const struct {
        const char* what;
        iol::Frame_t frame;
        std::function<void(Line_t&)> unit;
        std::wstring named;
    } cases[] = {
        {"an acknowledgement without data", iol::Frame_t{5, {1}},
         [](Line_t& line) {
             line.Read(7);
             line.Write(Line_t::Block(6, {}));
         },
         L"acknowledged the frame with id 5 without naming it"},
        {"a refused segment", iol::Frame_t{526, Bytes(600, 0x21)},
         [&](Line_t& line) {
             line.Read(Line_t::Block(123, start).size());
             line.Write(Line_t::AckOf(123));
             line.Write(Line_t::Block(126, {123, 0, 0x0E, 0x02, 0}));
             line.Read(8);
         },
         L"with frame id 126, expected 125"},
    };
    for (const auto& [what, frame, unit, named] : cases) {
        // A fresh line and link for each case, so that blocks left over from one exchange cannot
        // answer the next.
        Fixture_t f;
        f.link.AllowLargeFrames(true);
        std::jthread answering{[&] { unit(f.line); }};
        try {
            f.link.SendFrame(frame, 1000);
            ADD_FAILURE() << what;
        } catch (const Exception_t& failure) {
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos)
                << what << ": " << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(SerialLink, ASilentUnitCostsThreeTriesAndTheTimeOutSaysWhatCame)
{
    Fixture_t f;
    const std::string port = glo::ToUtf8(f.line.Port());
    EXPECT_THAT(
        [&] {
            f.link.SendFrame(iol::Frame_t{5, {1}}, 30);
        },
        ::testing::ThrowsMessage<glo::Timeout_t>(
            ::testing::StrEq("The unit on " + port +
                             " did not acknowledge the block with id 5 sent 3 times. No block came from the unit on " +
                             port + " within 30 ms: nothing came at all")));
    // Nobody read while the link was sending, so the copies are still waiting on the line: 7 bytes
    // for each of the three tries.
    EXPECT_EQ(f.line.Read(3 * 7, 100).size(), 3u * 7);

    // None of these bytes is a DLE, so the decoder never enters a block, yet they are counted for
    // the message.
    f.line.Write({0x01, 0x02, 0x03});
    EXPECT_THAT([&] { f.link.ReceiveFrame(30); },
                ::testing::ThrowsMessage<glo::Timeout_t>(::testing::EndsWith("3 bytes came, but no whole block")));
}

TEST(SerialLink, AUnitThatNaksEveryBlockIsNamedInTheTimeOut)
{
    Fixture_t f;
    const std::string port = glo::ToUtf8(f.line.Port());
    std::atomic<bool> done = false;
    std::jthread unit{[&] {
        while (!done) {
            // The short wait lets the loop look at `done` again soon after the link has stopped
            // sending.
            if (f.line.Read(7, 20).size() == 7)
                f.line.Write(Line_t::Block(21, {5}));
        }
    }};
    std::string message;
    try {
        f.link.SendFrame(iol::Frame_t{5, {1}}, 100);
    } catch (const glo::Timeout_t& timeout) {
        message = glo::ToUtf8(timeout.GetMessage());
    }
    // Must come before the end of the scope, where the join would otherwise wait for ever. Had
    // nothing been thrown, the message would be empty and fail the match.
    done = true;
    // The counts depend on how the two threads are scheduled, so the pattern accepts any number.
    EXPECT_THAT(message,
                ::testing::MatchesRegex("No answer came from the unit on " + port +
                                        " within 100 ms: [0-9]+ blocks came in [0-9]+ bytes, every one a NAK"));
}

TEST(SerialLink, ThePortIsOursAlone)
{
    Fixture_t f;
    thr::AbortSignaledFunctor_t cancel;
    EXPECT_THROW((SerialLink_t{cancel, f.line.Port()}), spo::CommFileError_t);
}

TEST(SerialLink, CancelEndsAWait)
{
    Fixture_t f;
    std::jthread canceller{[&] {
        // Gives the receive time to start waiting. As that wait has no time-out, only the cancel
        // can end it.
        std::this_thread::sleep_for(std::chrono::milliseconds{30});
        f.cancel.RequestCancel();
    }};
    EXPECT_THROW(f.link.ReceiveFrame(iol::NoTimeout), glo::Terminate_t);
}

TEST(SerialLink, MatchesTheRateOfTheUnitsAnswer)
{
    // 115385 is about 0.16 % above 115200 and matches it. 125000 is about 8.5 % above, beyond the
    // limit, and so yields 9600.
    EXPECT_EQ(MatchBaudRate(115385), 115200u);
    EXPECT_EQ(MatchBaudRate(125000), 9600u);
    EXPECT_EQ(MatchBaudRate(57600), 57600u);
    EXPECT_EQ(MatchBaudRate(14400), 14400u);
}

TEST(SerialLink, IdentifiesAndChangesRateWithTheSimulatedUnit)
{
    simunit::Unit_t unit{{.productId = 77, .softwareVersion = 355, .unitId = 42}};
    const std::string path = unit.ServeSerial();
    thr::AbortSignaledFunctor_t cancel;
    SerialLink_t link{cancel, glo::FromUtf8(path)};
    link.SetBaudRate(57600);
    // `SetBaudRate` may settle for a slower rate, so the port must be asked which one it kept. The
    // requests that follow then travel at the new rate.
    EXPECT_EQ(link.GetPortBaudRate(), 57600u);
    ioa::Channel_t channel{link};
    EXPECT_EQ(channel.GetProductData().productId, 77);
    EXPECT_EQ(channel.GetUnitId(), 42u);
}

} // namespace
} // namespace ios
