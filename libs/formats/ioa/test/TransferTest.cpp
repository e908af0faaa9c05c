#include "ioa/Channel.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/bin/memstream.h"
#include "glo/win/Path.h"
#include "ioa/FileTransfer.h"
#include "ioa/ProductData.h"
#include "ioa/RegionInfo.h"
#include "ioa/RegionUpload.h"
#include "iol/Exception.h"
#include "ios/SerialLink.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <utility>

namespace ioa {
namespace {

using simunit::Bytes_t;
using simunit::Record_t;

constexpr const char* Path = "/dev/bus/usb/003/001";

struct UsbUnit_t {
    explicit UsbUnit_t(simunit::Config_t config = {}) : unit(std::move(config)) {}

    bool Plug()
    {
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
        return true;
    }

    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    bool plugged = Plug();
    thr::AbortSignaledFunctor_t cancel;
    iou::UsbLink_t link{cancel, Path};
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{in}, {}};
}

TEST(FileTransfer, WritesEachPieceOnceUntilAShortOne)
{
    UsbUnit_t f;
    Bytes_t full;
    full.U8(0).Raw(std::vector<std::uint8_t>(254, 'a'));
    f.unit.Answer(ZftpRequest_t::Id,
                  {{91, Bytes_t{}.U32(2)}, {90, full}, {90, full}, {90, Bytes_t{}.U8(1).Text("end")}});
    ioa::Channel_t channel{f.link};
    const auto file = support::MakeFolder() / "products.xml";
    channel.ReceiveFile({1, 10, L"products.xml"}, win::FromFilesystemPath(file));
    EXPECT_EQ(ReadFile(file), std::string(254, 'a') + "end" + '\0');
    const auto request = f.unit.GetPackets().back();
    EXPECT_EQ(request.data, (Bytes_t{}.U16(0).U16(1).U16(10).Text("products.xml").bytes));
}

TEST(FileTransfer, EndsAtTheAnnouncedCountOrAtAShortPieceWhicheverComesFirst)
{
    const auto full = [](std::uint8_t sequence, char fill) {
        return Bytes_t{}.U8(sequence).Raw(std::vector<std::uint8_t>(254, static_cast<std::uint8_t>(fill)));
    };
    const struct {
        const char* what;
        std::vector<Record_t> answers;
        std::string file;
    } cases[] = {
        // Nothing follows the second full piece: only the count ends the file.
        {"count",
         {{91, Bytes_t{}.U32(2)}, {90, full(0, 'a')}, {90, full(1, 'b')}},
         std::string(254, 'a') + std::string(254, 'b')},
        // A count of 0 is never reached, and an empty piece is a short one.
        {"empty last piece",
         {{91, Bytes_t{}.U32(0)}, {90, full(0, 'a')}, {90, Bytes_t{}.U8(1)}},
         std::string(254, 'a')},
        // Without a piece before it, a piece numbered 255 counts as a repeat.
        {"first numbered 255",
         {{91, Bytes_t{}.U32(1)}, {90, full(255, 'a')}, {77, Bytes_t{}.U8(1)}, {90, Bytes_t{}.U8(0).Text("x")}},
         std::string{"x"} + '\0'},
    };
    UsbUnit_t f;
    ioa::Channel_t channel{f.link};
    const auto folder = support::MakeFolder();
    for (const auto& [what, answers, expected] : cases) {
        f.unit.Answer(ZftpRequest_t::Id, answers);
        const auto file = folder / (std::string{what} + ".bin");
        channel.ReceiveFile({}, win::FromFilesystemPath(file));
        EXPECT_EQ(ReadFile(file), expected) << what;
    }
}

TEST(FileTransfer, ReportsTheUnitsErrorAndRefusesAnUnknownCode)
{
    UsbUnit_t f;
    ioa::Channel_t channel{f.link};
    const auto folder = support::MakeFolder();
    f.unit.Answer(ZftpRequest_t::Id, {{92, Bytes_t{}.U16(2).Text("")}});
    try {
        channel.ReceiveFile({}, win::FromFilesystemPath(folder / "a"));
        FAIL();
    } catch (const ZftpTransferError_t& error) {
        EXPECT_EQ(error.GetCode(), 2u);
        EXPECT_EQ(error.GetMessage(), L"Code: 2");
    }
    f.unit.Answer(ZftpRequest_t::Id, {{92, Bytes_t{}.U16(6).Text("odd")}});
    EXPECT_THROW(channel.ReceiveFile({}, win::FromFilesystemPath(folder / "b")), iol::BadFrame_t);
    EXPECT_THROW(channel.ReceiveFile({}, win::FromFilesystemPath(folder / "missing" / "c")), ZftpLocalFileError_t);
}

TEST(FileTransfer, RequestsRefuseSelectorsOutOfRange)
{
    ZftpRequest_t request;
    request.Decode(iol::Frame_t{89, Bytes_t{}.U16(0).U16(5).U16(10).Text("x")});
    EXPECT_EQ(request.file.selectorB, 10u);
    for (const std::uint16_t b : {4, 9, 11})
        EXPECT_THROW(request.Decode(iol::Frame_t{89, Bytes_t{}.U16(0).U16(0).U16(b).Text("x")}), iol::BadFrame_t);
}

TEST(RegionUpload, SplitsAChunkAtABoundaryOf64KiB)
{
    using Pieces = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(SplitChunk(65400, 250), (Pieces{{65400, 136}, {65536, 114}}));
    EXPECT_EQ(SplitChunk(0, 250), (Pieces{{0, 250}}));
    EXPECT_EQ(SplitChunk(0, 0), (Pieces{{0, 0}}));
    EXPECT_EQ(SplitChunk(65286, 250), (Pieces{{65286, 250}}));
}

std::vector<Record_t> Sent(const simunit::Unit_t& unit, std::uint16_t id)
{
    std::vector<Record_t> found;
    for (const auto& packet : unit.GetPackets()) {
        if (packet.id == id)
            found.push_back(packet);
    }
    return found;
}

TEST(RegionUpload, SendsTheRegionInChunksAndClosesIt)
{
    simunit::Unit_t unit;
    unit.Answer(RegionStartPacket_t::Id, {{RgnStatus_t::Id, Bytes_t{}.U16(0)}});
    const std::string path = unit.ServeSerial();
    thr::AbortSignaledFunctor_t cancel;
    ios::SerialLink_t link{cancel, glo::FromUtf8(path)};
    Channel_t channel{link};
    std::vector<std::uint8_t> image(600);
    for (std::size_t index = 0; index < image.size(); ++index)
        image[index] = static_cast<std::uint8_t>(index);
    bin::imemstream stream{image};
    thr::PhasedProgress_t<Phase_t> progress;
    channel.SendRegion(3, 600, stream, progress);
    EXPECT_EQ(progress.GetCurrent(), 600u);

    const auto data = Sent(unit, RgnData_t::Id);
    ASSERT_EQ(data.size(), 3u);
    std::vector<std::size_t> sizes;
    sizes.reserve(data.size());
    for (const auto& packet : data)
        sizes.push_back(packet.data.size() - 4);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{250, 250, 100}));
    EXPECT_EQ(data[1].data[0], 250);
    EXPECT_EQ(unit.GetPackets().back(), (Record_t{RgnCmplt_t::Id, {3, 0}}));
}

TEST(RegionUpload, AStreamThatEndsEarlyAbortsAndCloses)
{
    UsbUnit_t f;
    f.unit.Answer(RegionStartPacket_t::Id, {{RgnStatus_t::Id, Bytes_t{}.U16(0)}});
    Channel_t channel{f.link};
    std::vector<std::uint8_t> image(2000, 7);
    bin::imemstream stream{image};
    thr::PhasedProgress_t<Phase_t> progress;
    try {
        channel.SendRegion(1, 5000, stream, progress);
        FAIL();
    } catch (const iol::Abort_t& abort) {
        EXPECT_EQ(abort.GetReason(), 0u);
    }
    // At 1012 data bytes a packet, the first chunk of 1008 went, the second could not be read whole.
    ASSERT_TRUE(f.unit.WaitForReceived(0));
    for (int wait = 0; wait < 100 && Sent(f.unit, RgnCmplt_t::Id).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    EXPECT_EQ(Sent(f.unit, RgnData_t::Id).size(), 1u);
    EXPECT_EQ(Sent(f.unit, RgnData_t::Id).front().data.size(), 4u + 1008);
    EXPECT_EQ(Sent(f.unit, RgnCmplt_t::Id).size(), 1u);
}

TEST(RegionUpload, ARefusalAbortsAfterClosing)
{
    UsbUnit_t f;
    f.unit.Answer(RegionStartPacket_t::Id, {{RgnStatus_t::Id, Bytes_t{}.U16(3)}});
    Channel_t channel{f.link};
    const std::vector<std::uint8_t> image(10);
    bin::imemstream stream{image};
    thr::PhasedProgress_t<Phase_t> progress;
    try {
        channel.SendRegion(1, 10, stream, progress);
        FAIL();
    } catch (const iol::Abort_t& abort) {
        EXPECT_EQ(abort.GetReason(), 2u);
    }
}

/// A link that fails the start of a region with a cancel, and notes the time-out that each packet was given.
struct CancelledAtBegin_t : iol::Link_t {
    explicit CancelledAtBegin_t(thr::CancelRequested_t& cancel) : iol::Link_t(cancel) {}

    /// Tells who it is and what it speaks, once.
    iol::Frame_t ReceiveFrame(iol::Timeout_t) override
    {
        switch (answered++) {
        case 0:
            return iol::Frame_t{ProductData_t::Id, Bytes_t{}.U16(1).U16(100).Text("Unit")};
        case 1:
            return iol::Frame_t{Protocols_t::Id, Bytes_t{}.U8('P').U16(0)};
        default:
            throw glo::Timeout_t{L"silent"};
        }
    }
    void SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout) override
    {
        sent.emplace_back(frame.GetId(), timeout);
        if (frame.GetId() == RegionStartPacket_t::Id)
            throw glo::Terminate_t{};
    }
    std::uint32_t GetMaxDataSize() const override { return 1012; }

    int answered = 0;
    std::vector<std::pair<iol::PacketId_t, iol::Timeout_t>> sent;
};

TEST(RegionUpload, ACancelOfTheStartClosesTheRegionWithinTheLongTimeOutAndThenRestoresIt)
{
    thr::AbortSignaledFunctor_t cancel;
    CancelledAtBegin_t link{cancel};
    Channel_t channel{link};
    link.sent.clear();
    link.defaultTimeout = 2500;
    const std::vector<std::uint8_t> image(10);
    bin::imemstream stream{image};
    thr::PhasedProgress_t<Phase_t> progress;
    EXPECT_THROW(channel.SendRegion(1, 10, stream, progress), glo::Terminate_t);
    using Sent_t = std::vector<std::pair<iol::PacketId_t, iol::Timeout_t>>;
    EXPECT_EQ(link.sent, (Sent_t{{RegionStartPacket_t::Id, 60000}, {RgnCmplt_t::Id, 60000}}));
    EXPECT_EQ(link.defaultTimeout, 2500u);
}

TEST(RegionInfo, HasAnOptionalStateOfAtMostFour)
{
    ZmapRgnInfo_t info;
    info.Decode(iol::Frame_t{95, Bytes_t{}.U16(1).U16(2).U32(3000)});
    EXPECT_EQ(info.memoryState, ZmapRgnInfo_t::MemoryState_t::Unstated);
    EXPECT_THROW(info.Decode(iol::Frame_t{95, Bytes_t{}.U16(1).U16(2).U32(3000).U8(5)}), iol::BadFrame_t);
}

} // namespace
} // namespace ioa
