/*
 * Carries frames over a serial port as checksummed blocks and sends them again when the unit stays
 * silent or refuses them. Outgoing frames pass from SendFrame, directly or through SendSegments,
 * to SendAcknowledged and Transmit. Incoming bytes pass through Feed into the queue decoded_, from
 * which WaitForBlock serves both ReceiveAcknowledged and SendAcknowledged, so a block that arrives
 * during a send is consumed by that send. ReceiveFrame joins segmented packets again. SetBaudRate
 * agrees on a new rate with the unit, tries it and falls back when the line fails.
 */
#include "ios/SerialLink.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/StopWatch.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"
#include "ios/Exception.h"
#include "ios/Packets.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ios {

namespace {

constexpr std::uint8_t Dle = 0x10;
constexpr std::uint8_t Etx = 0x03;
constexpr iol::PacketId_t Ack = 6;
constexpr iol::PacketId_t Command = 10;
constexpr iol::PacketId_t Nak = 21;
// ReceiveAcknowledged hands a frame with this id on without sending an ACK for it.
constexpr iol::PacketId_t Unacknowledged = 69;
constexpr iol::PacketId_t SegmentStart = 123;
constexpr iol::PacketId_t Segment = 124;
constexpr iol::PacketId_t SegmentAccepted = 125;
constexpr iol::PacketId_t SegmentRejected = 126;
constexpr std::uint16_t PowerOff = 8;
constexpr std::uint16_t LineTest = 58;
// The largest block without its framing: id, size, 255 data bytes and checksum.
constexpr std::size_t MaxBlock = 258;
// A start segment spends 6 of its 255 data bytes on the total length (4) and the packet id (2).
constexpr std::size_t FirstSegmentData = 249;
// A later segment spends one of its 255 data bytes on its number.
constexpr std::size_t SegmentData = 254;
constexpr int SilenceRetries = 3;
constexpr iol::Timeout_t TestTimeout = 300;
constexpr std::uint32_t SettleNumerator = 140000;

constexpr std::array<std::uint32_t, 12> Rates{110,  300,   600,   1200,  2400,  4800,
                                              9600, 14400, 19200, 38400, 57600, 115200};

bool HasTimedOut(const win::StopWatch_t& watch, iol::Timeout_t timeout)
{
    return timeout != iol::NoTimeout && watch.GetElapsed() > timeout;
}

// Calls the writer before it returns, so the lambdas passed in may capture locals by reference.
iol::Frame_t Build(iol::PacketId_t id, const auto& write)
{
    iol::FrameStream_t stream;
    write(stream);
    return iol::Frame_t{id, stream};
}

// Little-endian, so the bytes 08 00 give 8. Data of any other size than two bytes gives 0xFFFF,
// which matches no command used here.
std::uint16_t CommandOf(const iol::Frame_t& frame)
{
    const auto& data = frame.GetData();
    return data.size() == 2 ? static_cast<std::uint16_t>(data[0] | data[1] << 8) : 0xFFFF;
}

} // namespace

// Id and size each travel as a single byte.
bool FitsLowLevelFrame(const iol::Frame_t& frame)
{
    return frame.GetId() < 256 && frame.GetData().size() < 256;
}

// Takes the nearest rate of the table, if it is within 2.5 percent: 9615 is 15 away from 9600 and
// becomes 9600, while 10000 is 400 away, about 4.2 percent, and gives StartRate. A value of 0 is
// 100 percent off the lowest rate and gives StartRate too.
std::uint32_t MatchBaudRate(std::uint32_t value)
{
    std::uint32_t best = Rates.front();
    for (const auto rate : Rates) {
        const auto distance = [&](std::uint32_t r) { return value > r ? value - r : r - value; };
        if (distance(rate) < distance(best))
            best = rate;
    }
    // The difference is taken unsigned, larger minus smaller, and kept as a double so that the
    // division below is not cut to an integer.
    const double difference = value > best ? value - best : best - value;
    return difference / best > 0.025 ? SerialLink_t::StartRate : best;
}

SerialLink_t::SerialLink_t(thr::CancelRequested_t& cancel, std::wstring_view portName, std::uint32_t baudRate)
    : iol::Link_t(cancel), port_(portName, spo::LineSettings_t{.baudRate = baudRate}), portName_(portName)
{
    // One byte more than the largest block, because Feed keeps that extra byte to make an overlong
    // block fail its check.
    block_.reserve(MaxBlock + 1);
}

SerialLink_t::~SerialLink_t() = default;

// Writes DLE, id, size, data, checksum, DLE ETX. An ACK for id 10 goes out as 10 06 02 0A 00 EE 10
// 03 in hex.
void SerialLink_t::Transmit(const iol::Frame_t& frame)
{
    const auto& data = frame.GetData();
    if (frame.GetId() > 255 || data.size() > 255)
        throw glo::OutOfRange_t{L"A frame with id " + std::to_wstring(frame.GetId()) + L" and " +
                                std::to_wstring(data.size()) + L" bytes is beyond the serial link's 255"};
    std::vector<std::uint8_t> wire;
    // Room for the worst case: id, size, checksum and each data byte doubled, plus the three
    // framing bytes.
    wire.reserve(2 * (data.size() + 3) + 3);
    wire.push_back(Dle);
    std::uint8_t sum = 0;
    // A byte equal to DLE is doubled on the line so that it cannot be taken for the end of the
    // block, but it counts once in the sum.
    const auto put = [&](std::uint8_t byte) {
        sum = static_cast<std::uint8_t>(sum + byte);
        wire.push_back(byte);
        if (byte == Dle)
            wire.push_back(Dle);
    };
    put(static_cast<std::uint8_t>(frame.GetId()));
    put(static_cast<std::uint8_t>(data.size()));
    for (const auto byte : data)
        put(byte);
    // The negated sum makes id, size, data and checksum add up to 0 modulo 256, which Feed tests.
    // In the example above the sum is 0x12 and the checksum 0xEE.
    const auto checksum = static_cast<std::uint8_t>(-sum);
    wire.push_back(checksum);
    if (checksum == Dle)
        wire.push_back(Dle);
    wire.push_back(Dle);
    wire.push_back(Etx);
    port_.Write(wire, timing.transmit, GetCancel());
}

// Takes one byte at a time, so a block may be spread over several reads. State 0 looks for a DLE,
// 1 expects the id, 2 collects bytes, and 3 has seen a DLE inside the block, which the next byte
// explains: ETX ends the block, a second DLE stands for one data byte, and anything else drops the
// block without a report.
void SerialLink_t::Feed(std::uint8_t byte)
{
    switch (state_) {
    case 0:
        if (byte == Dle)
            state_ = 1;
        return;
    case 1:
        if (byte == Dle || byte == Etx) {
            state_ = 0;
            return;
        }
        block_.assign(1, byte);
        state_ = 2;
        return;
    case 2:
        if (byte == Dle) {
            state_ = 3;
            return;
        }
        break;
    default:
        if (byte == Etx) {
            state_ = 0;
            std::uint8_t sum = 0;
            for (const auto value : block_)
                sum = static_cast<std::uint8_t>(sum + value);
            // The block holds id, size and checksum besides its data, hence the 3. The test for
            // more than two bytes comes first because block_[1] must exist.
            if (block_.size() <= 2 || block_.size() != block_[1] + 3u || sum != 0) {
                badBlock_ = block_.front();
                return;
            }
            decoded_.emplace_back(block_[0], block_.data() + 2, block_.size() - 3);
            return;
        }
        if (byte != Dle) {
            state_ = 0;
            return;
        }
        state_ = 2;
        break;
    }
    // A block one byte longer than any that a unit may send already fails its check at DLE ETX and draws its NAK;
    // the bytes beyond that are not kept, so that a line of noise cannot grow the block without end.
    if (block_.size() > MaxBlock)
        return;
    block_.push_back(byte);
}

// Builds the exception and leaves the throwing to the caller. The counters in heard_ only grow, so
// the difference from the caller's earlier copy tells what came during this wait.
glo::Timeout_t SerialLink_t::Silence(iol::Timeout_t timeout, const Heard_t& before) const
{
    const std::uint64_t bytes = heard_.bytes - before.bytes;
    const std::uint64_t blocks = heard_.blocks - before.blocks;
    const std::wstring within = L" within " + std::to_wstring(timeout) + L" ms: ";
    if (blocks == 0) {
        return glo::Timeout_t{L"No block came from the unit on " + portName_ + within +
                              (bytes == 0 ? std::wstring{L"nothing came at all"}
                                          : std::to_wstring(bytes) + L" bytes came, but no whole block")};
    }
    const std::uint64_t naks = heard_.naks - before.naks;
    const std::uint64_t acks = heard_.acks - before.acks;
    std::wstring what = std::to_wstring(blocks) + (blocks == 1 ? L" block came" : L" blocks came") + L" in " +
                        std::to_wstring(bytes) + L" bytes";
    if (naks == blocks) {
        what += blocks == 1 ? L", a NAK" : L", every one a NAK";
    } else {
        std::wstring kinds;
        const auto count = [&](std::uint64_t number, std::wstring_view kind) {
            if (number != 0)
                kinds += (kinds.empty() ? L"" : L", ") + std::to_wstring(number) + L' ' + std::wstring{kind};
        };
        count(naks, naks == 1 ? L"NAK" : L"NAKs");
        count(acks, acks == 1 ? L"ACK" : L"ACKs");
        // Cannot wrap, as WaitForBlock counts a block as an ACK, a NAK or neither, never as two of
        // them.
        const std::uint64_t others = blocks - naks - acks;
        count(others, others == 1 ? L"other" : L"others");
        what += L" (" + kinds + L"), none of them the one awaited";
    }
    return glo::Timeout_t{L"No answer came from the unit on " + portName_ + within + what};
}

// Returns the oldest decoded block, and reads the port only when none is queued: one read may
// complete several blocks, and the later ones wait for the next calls.
iol::Frame_t SerialLink_t::WaitForBlock(iol::Timeout_t timeout)
{
    const win::StopWatch_t watch;
    const Heard_t before = heard_;
    while (decoded_.empty()) {
        if (HasTimedOut(watch, timeout))
            throw Silence(timeout, before);
        std::span<const std::uint8_t> bytes;
        try {
            bytes = port_.Read(timeout, GetCancel());
        } catch (const glo::Timeout_t&) {
            throw Silence(timeout, before);
        }
        heard_.bytes += bytes.size();
        for (const auto byte : bytes) {
            Feed(byte);
            if (badBlock_) {
                const auto id = *badBlock_;
                // Cleared before the throw, or the next byte fed would report the same block
                // again.
                badBlock_.Reset();
                throw BadRcvBlock_t{id};
            }
        }
    }
    iol::Frame_t frame = decoded_.front();
    decoded_.pop_front();
    ++heard_.blocks;
    if (frame.GetId() == Ack)
        ++heard_.acks;
    else if (frame.GetId() == Nak)
        ++heard_.naks;
    return frame;
}

// Returns the next block that is neither an ACK nor a NAK, after acknowledging it. A damaged block
// is answered with a NAK and the wait goes on under the same time limit.
iol::Frame_t SerialLink_t::ReceiveAcknowledged(iol::Timeout_t timeout)
{
    const win::StopWatch_t watch;
    const Heard_t before = heard_;
    while (!HasTimedOut(watch, timeout)) {
        try {
            const iol::Frame_t frame = WaitForBlock(timeout);
            if (frame.GetId() == Ack || frame.GetId() == Nak)
                continue;
            if (frame.GetId() != Unacknowledged)
                Transmit(Build(Ack, [&](auto& stream) { stream << std::uint16_t{frame.GetId()}; }));
            return frame;
        } catch (const BadRcvBlock_t& bad) {
            Transmit(Build(Nak, [&](auto& stream) { stream << bad.GetId(); }));
        }
    }
    throw Silence(timeout, before);
}

// Returns once the unit acknowledges this frame by its id. An ACK for another id, or an unrelated
// block, is passed over and the wait continues.
void SerialLink_t::SendAcknowledged(const iol::Frame_t& frame, iol::Timeout_t timeout,
                                    glo::Optional_t<iol::PacketId_t> abortId)
{
    Transmit(frame);
    int silences = 0;
    win::StopWatch_t watch;
    Heard_t before = heard_;
    for (;;) {
        if (HasTimedOut(watch, timeout))
            throw Silence(timeout, before);
        try {
            const iol::Frame_t reply = WaitForBlock(timeout);
            if (reply.GetId() == Ack) {
                if (reply.GetData().empty())
                    throw Exception_t{L"The unit acknowledged the frame with id " + std::to_wstring(frame.GetId()) +
                                      L" without naming it"};
                // Comparing one byte is enough, as Transmit has already refused ids above 255.
                if (reply.GetData().front() == frame.GetId())
                    return;
            } else if (reply.GetId() == Nak) {
                // A NAK neither counts as a silence nor restarts the watch, so a unit that keeps
                // refusing is stopped by the time limit.
                Transmit(frame);
            } else if (abortId && reply.GetId() == *abortId) {
                throw iol::Abort_t{1};
            }
        } catch (const glo::Timeout_t& silence) {
            // With three silences allowed, the frame is sent at the start and after the first and
            // second silence; the third gives up.
            if (++silences == SilenceRetries)
                throw glo::Timeout_t{L"The unit on " + portName_ + L" did not acknowledge the block with id " +
                                     std::to_wstring(frame.GetId()) + L" sent " + std::to_wstring(SilenceRetries) +
                                     L" times. " + silence.GetMessage()};
            Transmit(frame);
            // Each new attempt after a silence gets the full time-out, and its report covers only
            // what came since.
            watch.Start();
            before = heard_;
        } catch (const BadRcvBlock_t&) {
            // The damaged block may have been the acknowledgement, so the frame goes out again.
            Transmit(frame);
        }
    }
}

void SerialLink_t::SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout)
{
    // Sent without awaiting an ACK: a unit that switches off before answering would otherwise turn
    // the command into a time-out.
    if (frame.GetId() == Command && CommandOf(frame) == PowerOff) {
        Transmit(frame);
        return;
    }
    if (FitsLowLevelFrame(frame))
        SendAcknowledged(frame, timeout);
    else if (largeFrames_)
        SendSegments(frame, timeout);
    else
        throw iol::BadFrame_t{frame};
}

// A packet of 600 bytes goes as 249 in the start segment, then 254 as segment 0 and 97 as segment
// 1.
void SerialLink_t::SendSegments(const iol::Frame_t& frame, iol::Timeout_t timeout)
{
    const auto& data = frame.GetData();
    const std::size_t first = std::min(data.size(), FirstSegmentData);
    SendAcknowledged(Build(SegmentStart,
                           [&](auto& stream) {
                               stream << static_cast<std::uint32_t>(data.size()) << frame.GetId();
                               stream.Write(data.data(), first);
                           }),
                     timeout);
    std::size_t sent = first;
    // A start segment that holds the whole packet, such as a short one with an id above 255, gets
    // no segment reply; ReceiveFrame keeps the same rule.
    if (sent < data.size())
        WaitForSegmentReply(SegmentStart, frame.GetId(), 0, timeout);
    for (std::uint8_t number = 0; sent < data.size(); ++number) {
        const std::size_t count = std::min(data.size() - sent, SegmentData);
        SendAcknowledged(Build(Segment,
                               [&](auto& stream) {
                                   stream << number;
                                   stream.Write(data.data() + sent, count);
                               }),
                         timeout);
        sent += count;
        WaitForSegmentReply(Segment, frame.GetId(), number, timeout);
    }
}

// This reply comes on top of the ACK of the block. It must echo kind, id and number, or BadFrame_t
// is thrown; a matching echo in a frame other than SegmentAccepted means that the unit refused the
// segment.
void SerialLink_t::WaitForSegmentReply(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number,
                                       iol::Timeout_t timeout)
{
    const iol::Frame_t reply = ReceiveAcknowledged(timeout);
    iol::FrameStream_t stream{reply};
    const auto readKind = stream.Get<std::uint16_t>();
    const auto readId = stream.Get<std::uint16_t>();
    const auto readNumber = stream.Get<std::uint8_t>();
    stream.Check(readKind == kind && readId == id && readNumber == number);
    if (reply.GetId() != SegmentAccepted)
        throw TransAbort_t{L"The unit answered segment " + std::to_wstring(number) + L" of packet " +
                           std::to_wstring(id) + L" with frame id " + std::to_wstring(reply.GetId()) + L", expected " +
                           std::to_wstring(SegmentAccepted)};
}

void SerialLink_t::AnswerSegment(iol::PacketId_t answer, std::uint16_t kind, iol::PacketId_t id, std::uint8_t number,
                                 iol::Timeout_t timeout)
{
    SendAcknowledged(Build(answer, [&](auto& stream) { stream << kind << id << number; }), timeout);
}

void SerialLink_t::AcceptSegment(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number, iol::Timeout_t timeout)
{
    AnswerSegment(SegmentAccepted, kind, id, number, timeout);
}

void SerialLink_t::RejectSegment(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number, iol::Timeout_t timeout)
{
    AnswerSegment(SegmentRejected, kind, id, number, timeout);
}

// Returns ordinary frames as they come and gathers a segmented packet into one frame with the
// packet's own id. A segment without a start before it is an error.
iol::Frame_t SerialLink_t::ReceiveFrame(iol::Timeout_t timeout)
{
    const iol::Frame_t frame = ReceiveAcknowledged(timeout);
    if (frame.GetId() == Segment)
        throw iol::BadFrame_t{frame};
    if (frame.GetId() != SegmentStart)
        return frame;

    iol::FrameStream_t header{frame};
    const auto length = header.Get<std::uint32_t>();
    const auto id = header.Get<std::uint16_t>();
    header.Check();
    // Check has ensured that the 6 header bytes are there, so this cannot wrap.
    const std::size_t carried = frame.GetData().size() - 6;
    if (carried > length) {
        RejectSegment(SegmentStart, id, 0, timeout);
        throw iol::BadFrame_t{frame};
    }
    // Grows with the data that arrives; the length the unit announces is not used to reserve
    // memory.
    std::vector<std::uint8_t> gathered(frame.GetData().begin() + 6, frame.GetData().end());
    std::size_t remainder = length - carried;
    if (remainder != 0)
        AcceptSegment(SegmentStart, id, 0, timeout);
    for (std::uint8_t number = 0; remainder != 0; ++number) {
        const iol::Frame_t part = ReceiveAcknowledged(timeout);
        const auto& bytes = part.GetData();
        // A segment must carry its sequence byte, and a full load unless it is the last.
        const bool usable = part.GetId() == Segment && !bytes.empty() && bytes.size() - 1 <= remainder &&
                            (bytes.size() - 1 == SegmentData || bytes.size() - 1 == remainder) &&
                            bytes.front() == number;
        if (!usable) {
            RejectSegment(Segment, id, number, timeout);
            throw iol::BadFrame_t{part};
        }
        gathered.insert(gathered.end(), bytes.begin() + 1, bytes.end());
        // Cannot wrap, because a usable segment carries no more than the remainder.
        remainder -= bytes.size() - 1;
        AcceptSegment(Segment, id, number, timeout);
    }
    return iol::Frame_t{id, std::move(gathered)};
}

void SerialLink_t::SendTestCommand(iol::Timeout_t timeout)
{
    SendFrame(Build(Command, [](auto& stream) { stream << LineTest; }), timeout);
}

// Waits before the switch, longer the slower the present rate: 140000 / 9600 gives 14 ms, 140000 /
// 115200 gives 1 ms.
void SerialLink_t::SetPortBaudRate(std::uint32_t rate)
{
    // No open port has a rate of 0, but the wait must not divide by one.
    const auto current = std::max<std::uint32_t>(port_.GetBaudRate(), 1);
    thr::Delay(std::chrono::milliseconds{SettleNumerator / current}, GetCancel());
    port_.SetBaudRate(rate);
}

// Returns the port to StartRate before it asks, then proposes the next lower rate of the table:
// after 57600 it asks for 38400. The lowest rate is asked for again. The port stays at StartRate;
// the caller switches to the result.
std::uint32_t SerialLink_t::RequestLowerRate(std::uint32_t failed)
{
    thr::Delay(std::chrono::milliseconds{timing.lineSettle}, GetCancel());
    SetPortBaudRate(StartRate);
    const auto at = std::ranges::find(Rates, failed);
    glo::Assert(at != Rates.end());
    const auto lower = at == Rates.begin() ? failed : *(at - 1);
    SendPacket(BaudRqst_t{lower});
    BaudAcpt_t accepted;
    GetPacket(accepted);
    return MatchBaudRate(accepted.GetRate());
}

// The port changes only after the unit has named the rate it will use. A unit that does not answer
// in time leaves the rate as it is.
void SerialLink_t::SetBaudRate(std::uint32_t rate)
{
    const auto current = port_.GetBaudRate();
    BaudAcpt_t accepted;
    try {
        SendPacket(BaudRqst_t{rate});
        GetPacket(accepted);
    } catch (const glo::Timeout_t&) {
        return;
    }
    auto trial = MatchBaudRate(accepted.GetRate());
    if (trial == current)
        return;
    SetPortBaudRate(trial);
    int fallbacks = 0;
    int successes = 0;
    win::StopWatch_t watch;
    // The new rate stands after two acknowledged test commands in a row; a failure starts the
    // count again.
    while (successes < 2) {
        try {
            SendTestCommand(TestTimeout);
            ++successes;
        } catch (const glo::Terminate_t&) {
            // A cancel is the user's, not a failure of the line at this rate: it ends the change at once.
            throw;
        } catch (const glo::CommunicationsError_t&) {
            successes = 0;
            // The third failure, or one that comes too long after the trial began, gives up and
            // returns the port to StartRate.
            if (watch.GetElapsed() > timing.rateTrial || ++fallbacks == 3) {
                thr::Delay(std::chrono::milliseconds{timing.lineSettle}, GetCancel());
                SetPortBaudRate(StartRate);
                return;
            }
            trial = RequestLowerRate(trial);
            SetPortBaudRate(trial);
            watch.Start();
            // StartRate is accepted without a further test.
            if (trial == StartRate)
                return;
        }
    }
}

} // namespace ios
