#pragma once

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "iol/Link.h"
#include "spo/SerialPort.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ios {

/// A frame that one block of the line carries: an id below 256 and fewer than 256 data bytes.
bool FitsLowLevelFrame(const iol::Frame_t& frame);

/// The link to a unit on a serial line. Each block is framed by DLE and DLE ETX, with data bytes equal to DLE
/// doubled and an 8-bit checksum, and acknowledged both ways. A packet that no block can carry goes in segments
/// once the unit has said it takes them (`AllowLargeFrames`). The line is read only while a caller waits.
class SerialLink_t : public iol::Link_t {
public:
    /// Waits that the protocol fixes, in milliseconds; tests shorten them.
    struct Timing_t {
        /// For a block written without waiting for its acknowledgement.
        std::uint32_t transmit = 2000;
        /// Before a unit that failed a new rate is back at 9600.
        std::uint32_t lineSettle = 5500;
        /// The whole of a rate change, beyond which it gives up.
        std::uint32_t rateTrial = 5000;
    };

    /// The rate at which units start, and to which a failed change returns.
    static constexpr std::uint32_t StartRate = 9600;

    /// Opens the port at the rate. Raises `spo::` errors when it cannot.
    SerialLink_t(thr::CancelRequested_t& cancel, std::wstring_view portName, std::uint32_t baudRate = StartRate);
    ~SerialLink_t() override;

    iol::Frame_t ReceiveFrame(iol::Timeout_t timeout) override;
    void SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout) override;
    std::uint32_t GetMaxDataSize() const override { return 255; }
    void AllowLargeFrames(bool allowed) override { largeFrames_ = allowed; }

    /// Asks the unit for a faster rate and keeps it only when the line holds there; falls back to slower rates
    /// and at worst to 9600. A unit that does not answer the request keeps the rate as it is.
    void SetBaudRate(std::uint32_t rate);
    /// Sets the port alone, after the time the last block needs to leave at the current rate.
    void SetPortBaudRate(std::uint32_t rate);
    std::uint32_t GetPortBaudRate() const { return port_.GetBaudRate(); }
    /// Returns when the unit acknowledged the line test.
    void SendTestCommand(iol::Timeout_t timeout);

    /// Writes a block once, without waiting for its acknowledgement.
    void Transmit(const iol::Frame_t& frame);
    /// Writes a block until the unit acknowledges it: again on NAK, again on silence up to three times. A block
    /// with `abortId` from the unit raises `iol::Abort_t` with the value 1.
    void SendAcknowledged(const iol::Frame_t& frame, iol::Timeout_t timeout,
                          glo::Optional_t<iol::PacketId_t> abortId = std::nullopt);

    const std::wstring& GetPortName() const { return portName_; }

    Timing_t timing;

private:
    /// What came from the unit so far, counted so that a time-out can say what came while it waited.
    struct Heard_t {
        std::uint64_t bytes = 0;
        std::uint64_t blocks = 0;
        std::uint64_t acks = 0;
        std::uint64_t naks = 0;
    };

    /// The time-out of a wait that began when `before` had come, saying what came since.
    glo::Timeout_t Silence(iol::Timeout_t timeout, const Heard_t& before) const;
    iol::Frame_t WaitForBlock(iol::Timeout_t timeout);
    iol::Frame_t ReceiveAcknowledged(iol::Timeout_t timeout);
    void Feed(std::uint8_t byte);
    void SendSegments(const iol::Frame_t& frame, iol::Timeout_t timeout);
    void WaitForSegmentReply(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number, iol::Timeout_t timeout);
    void AnswerSegment(iol::PacketId_t answer, std::uint16_t kind, iol::PacketId_t id, std::uint8_t number,
                       iol::Timeout_t timeout);
    /// The go-ahead (125) and the refusal (126) of a segment, acknowledged within the time-out of the receive.
    void AcceptSegment(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number, iol::Timeout_t timeout);
    void RejectSegment(std::uint16_t kind, iol::PacketId_t id, std::uint8_t number, iol::Timeout_t timeout);
    std::uint32_t RequestLowerRate(std::uint32_t failed);

    spo::SerialPort_t port_;
    std::wstring portName_;
    bool largeFrames_ = false;
    Heard_t heard_;

    // The decoder of the line: hunting, after DLE, in a block, after DLE in a block.
    int state_ = 0;
    std::vector<std::uint8_t> block_;
    std::deque<iol::Frame_t> decoded_;
    glo::Optional_t<std::uint8_t> badBlock_;
};

/// The table rate nearest to a value, or 9600 when the nearest is more than 2.5 % away.
std::uint32_t MatchBaudRate(std::uint32_t value);

} // namespace ios
