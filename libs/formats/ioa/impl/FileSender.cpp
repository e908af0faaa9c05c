#include "ioa/Channel.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/bin/istream.h"
#include "ioa/RegionUpload.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"
#include "ios/SerialLink.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <algorithm>
#include <span>

namespace ioa {

namespace {

constexpr iol::Timeout_t BeginTimeout = 60000;
constexpr std::uint32_t SerialChunk = 250;
constexpr std::uint32_t OffsetField = 4;

/// Sends the packets of one region, over whichever link.
class FileSender_t {
public:
    explicit FileSender_t(iol::Link_t& link) : link_(link), serial_(dynamic_cast<ios::SerialLink_t*>(&link)) {}

    void SendRegion(std::int16_t region, std::uint32_t size, bin::istream& stream,
                    thr::PhasedProgress_t<Phase_t>& progress)
    {
        BeginRegion(region);
        WaitForRegionStatus(region, progress);
        SendRegionData(region, size, stream, progress);
    }

private:
    /// A slow unit may take a minute to accept the start of a region. A cancel or an abort meanwhile closes the region
    /// within that time-out too; the link gets its own back on every way out.
    void BeginRegion(std::int16_t region)
    {
        const auto saved = link_.defaultTimeout;
        link_.defaultTimeout = BeginTimeout;
        try {
            Closing([&] { link_.SendPacket(RegionStartPacket_t{region}); }, region);
        } catch (...) {
            link_.defaultTimeout = saved;
            throw;
        }
        link_.defaultTimeout = saved;
    }

    /// The unit's go-ahead, for which it may take any time; a refusal aborts the region.
    void WaitForRegionStatus(std::int16_t region, thr::PhasedProgress_t<Phase_t>& progress)
    {
        Closing(
            [&] {
                progress.SetPhase(Phase_t::WaitingForUnit, 0);
                RgnStatus_t status;
                link_.GetPacket(status, iol::NoTimeout);
                if (status.status != 0)
                    throw iol::Abort_t{2};
            },
            region);
    }

    void SendRegionData(std::int16_t region, std::uint32_t size, bin::istream& stream,
                        thr::PhasedProgress_t<Phase_t>& progress)
    {
        Closing(
            [&] {
                progress.SetPhase(Phase_t::UserData, size);
                SendStream(size, stream, progress);
            },
            region);
        link_.SendPacket(RgnCmplt_t{static_cast<std::uint16_t>(region)});
    }

    /// Runs the work; a cancel or an abort closes the region before it passes on.
    void Closing(const auto& work, std::int16_t region)
    {
        try {
            work();
        } catch (const glo::Terminate_t&) {
            link_.GetCancel().Reset();
            SendClosingPacket(region);
            throw;
        } catch (const iol::Abort_t&) {
            SendClosingPacket(region);
            throw;
        }
    }

    std::uint32_t GetChunkSize() const
    {
        if (serial_ != nullptr)
            return SerialChunk;
        const std::uint32_t even = link_.GetMaxDataSize() & ~1u;
        // A link that takes no more than the offset could never move a byte.
        if (even <= OffsetField)
            throw iol::Exception_t{L"The unit takes packets too small for map data."};
        return even - OffsetField;
    }

    void SendStream(std::uint32_t size, bin::istream& stream, thr::PhasedProgress_t<Phase_t>& progress)
    {
        const std::uint32_t chunk = GetChunkSize();
        std::vector<std::uint8_t> buffer(std::min(chunk, std::max<std::uint32_t>(size, 1)));
        std::uint32_t offset = 0;
        std::uint32_t remaining = size;
        do {
            const std::uint32_t wanted = std::min(remaining, chunk);
            const std::size_t got = stream.ReadSome(buffer.data(), wanted);
            // A stream that fails, or ends before the size it was given, must not pass for a whole region.
            if (!stream || got != wanted)
                throw iol::Abort_t{0};
            remaining -= wanted;
            SendChunk(offset, std::span{buffer}.first(wanted));
            offset += wanted;
            progress.SetCurrent(offset);
        } while (remaining != 0);
    }

    /// The bytes at the offset, in two packets when they cross a boundary of 64 KiB; none makes one empty packet.
    void SendChunk(std::uint32_t offset, std::span<const std::uint8_t> bytes)
    {
        for (const auto& [at, count] : SplitChunk(offset, static_cast<std::uint32_t>(bytes.size()))) {
            const auto part = bytes.subspan(at - offset, count);
            SendDataPacket(RgnData_t{at, std::vector<std::uint8_t>(part.begin(), part.end())});
        }
    }

    void SendDataPacket(const RgnData_t& packet)
    {
        if (serial_ != nullptr) {
            const iol::Frame_t frame = packet.Encode();
            glo::Assert(ios::FitsLowLevelFrame(frame));
            serial_->SendAcknowledged(frame, link_.defaultTimeout, RgnStatus_t::Id);
            return;
        }
        link_.SendPacket(packet);
        for (;;) {
            try {
                if (link_.ReceiveFrame(0).GetId() == RgnStatus_t::Id)
                    throw iol::Abort_t{1};
            } catch (const glo::Timeout_t&) {
                return;
            }
        }
    }

    void SendClosingPacket(std::int16_t region)
    {
        const RgnCmplt_t closing{static_cast<std::uint16_t>(region)};
        if (serial_ != nullptr)
            SendThroughTransmitter(closing);
        else
            link_.SendPacket(closing);
    }

    /// Written once on the serial line, without waiting for its acknowledgement.
    void SendThroughTransmitter(const iol::Packet_t& packet)
    {
        const iol::Frame_t frame = packet.Encode();
        glo::Assert(ios::FitsLowLevelFrame(frame));
        serial_->Transmit(frame);
    }

    iol::Link_t& link_;
    ios::SerialLink_t* serial_;
};

} // namespace

void Channel_t::SendRegion(std::int16_t region, std::uint32_t size, bin::istream& stream,
                           thr::PhasedProgress_t<Phase_t>& progress)
{
    FileSender_t{link_}.SendRegion(region, size, stream, progress);
}

} // namespace ioa
