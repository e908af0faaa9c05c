/*
 * Tests the requests and bulk transfers between the device object and a programmer, at two levels.
 * The fixture's simulated programmer holds a card and shows the effect of identity reads, page
 * reads, cancels and writes. A recording driver, installed in place of the current one, keeps the
 * raw bytes of each request and plays back prepared answers. Requests start an operation, and the
 * bulk transfer or acknowledgement that belongs to it follows.
 */
#include "usb/Programmer.h"

#include "glo/Exception.h"
#include "usb/Buffer.h"
#include "usb/Exceptions.h"
#include "usb/test/CardFixture.h"

#include <cerrno>
#include <deque>

namespace usb {
namespace {

using Programmer = CardFixture_t;

TEST_F(Programmer, AsksForTheIdentityAgainAfterC0C0)
{
    Insert({});
    programmer_->AnswerIdentityTwice();
    DataCardDevice_t device{never_, Name};
    const CardId_t id = device.ReadCardId();
    // These are the ids of the card the fixture inserts by default, so the identity kept must be
    // the later answer.
    EXPECT_EQ(id.manufacturer, 0x98);
    EXPECT_EQ(id.device, 0x79);
    EXPECT_EQ(id.present, 1);
}

TEST_F(Programmer, MovesALargePageOfACardwellIn264BytePieces)
{
    const auto cardwell = driver_->Attach(Name, "Cardwell Card Programmer");
    // The new programmer takes the fixture's place before Insert, so that the card goes into the
    // one the device will open.
    programmer_ = cardwell;
    Insert({}, true, 0x98, 0xDA);
    DataCardDevice_t device{never_, Name};
    ASSERT_TRUE(device.IsCardwell());
    device.StartRead(0, 5, 0, 2048, 0);
    std::vector<std::uint8_t> page(2112);
    // Counted from here so that controls sent before the transfer stay out of it. The page and its
    // spare bytes, 2048 + 64 = 2112, take 2112 / 264 = 8 pieces.
    const std::size_t before = cardwell->GetBulkControls();
    EXPECT_EQ(device.ReadBulk(page), 2112u);
    EXPECT_EQ(cardwell->GetBulkControls() - before, 8u);
}

TEST_F(Programmer, RefusesAMisalignedRequestBeforeSendingIt)
{
    Insert({});
    DataCardDevice_t device{never_, Name};
    // Address 100 is not a multiple of the 512-byte page, and 512 in the next call is not a
    // multiple of the 16384-byte block.
    EXPECT_THROW(device.StartRead(0, 4, 100, 512, 1), glo::Exception_t);
    EXPECT_THROW(device.EraseBlocks(0, 3, 512, 1, 16384), glo::Exception_t);
    // Nothing was started, so the programmer has no page to stream.
    std::vector<std::uint8_t> page(528);
    EXPECT_THROW(device.ReadBulk(page), EzUsbDeviceError_t);
}

TEST_F(Programmer, ThatIsAbsentFailsItsFirstRequestAsNotFound)
{
    DataCardDevice_t device{never_, std::wstring{DataCardPrefix} + L"9"};
    // Construction does not throw when the programmer cannot be opened. It keeps the failure,
    // which the first request then reports with the device name, the request and its buffer.
    EXPECT_TRUE(device.HasOpenFailed());
    try {
        device.ReadCardId();
        ADD_FAILURE();
    } catch (const EzUsbDeviceError_t& failure) {
        EXPECT_EQ(failure.GetCode(), ENOENT);
        EXPECT_NE(failure.GetMessage().find(L"Device Name: " + std::wstring{DataCardPrefix} +
                                            L"9\nHandle: Invalid\n"
                                            L"Request: 82\nBuffer: \n0000: 00 00 00 00"),
                  std::wstring::npos);
    }
}

TEST_F(Programmer, StopsOnACancelRightAfterTheControl)
{
    Insert({});
    thr::CancelRequestedFunctor_t cancel;
    DataCardDevice_t device{cancel, Name};
    // Requested only after the device is built, so the cancel is met by the identity read and not
    // by the opening.
    cancel.RequestCancel();
    EXPECT_THROW(device.ReadCardId(), glo::Terminate_t);
}

TEST_F(Programmer, SeesACancelAfterABulkTransferOfNothing)
{
    Insert({});
    thr::CancelRequestedFunctor_t cancel;
    DataCardDevice_t device{cancel, Name};
    ASSERT_FALSE(device.IsCardwell());
    cancel.RequestCancel();
    // An empty buffer gives nothing to transfer, so only a look at the cancel made apart from the
    // data can end these calls.
    std::vector<std::uint8_t> nothing;
    EXPECT_THROW(device.ReadBulk(nothing), glo::Terminate_t);
    EXPECT_THROW(device.WriteBulk(nothing), glo::Terminate_t);
}

TEST_F(Programmer, AreFoundByTheNamesThatOpen)
{
    driver_->Detach(Name);
    // Number 5 is attached with none below it, so the search must not stop at the first number
    // that is missing. Each finder must also leave out the other's prefix.
    driver_->Attach(std::wstring{DataCardPrefix} + L"5");
    driver_->Attach(std::wstring{AviationCardPrefix} + L"0");
    EXPECT_EQ(FindDataCardProgrammers(never_), std::vector<std::wstring>{std::wstring{DataCardPrefix} + L"5"});
    EXPECT_EQ(FindAviationCardProgrammers(never_), std::vector<std::wstring>{std::wstring{AviationCardPrefix} + L"0"});
}

TEST(Programmers, AreNoneWithoutADriver)
{
    // This test has no fixture and installs no driver, and an empty list is expected, not an
    // exception.
    thr::CancelRequestedFunctor_t never;
    EXPECT_TRUE(FindDataCardProgrammers(never).empty());
    EXPECT_TRUE(FindAviationCardProgrammers(never).empty());
}

/// A programmer that keeps the data of each request sent to it and answers bulk reads from a queue.
class RecordingDriver_t final : public ProgrammerDriverIntf_t {
public:
    // Each entry is byte 4 of the header, which is the request code, followed by the data of the
    // request.
    std::vector<std::vector<std::uint8_t>> requests;
    std::deque<std::vector<std::uint8_t>> bulkAnswers;

private:
    class Handle_t final : public ProgrammerHandleIntf_t {
    public:
        explicit Handle_t(RecordingDriver_t& driver) : driver_{driver} {}
        int VendorRequest(std::span<const std::uint8_t, RequestHeaderSize> header,
                          std::span<std::uint8_t> data) override
        {
            // The data is copied before the buffer is filled with the answer, because the same
            // span carries both directions.
            std::vector<std::uint8_t> request{header[4]};
            request.insert(request.end(), data.begin(), data.end());
            driver_.requests.push_back(std::move(request));
            // A plain programmer: its name is empty.
            std::fill(data.begin(), data.end(), std::uint8_t{0});
            return 0;
        }
        int ReadBulk(std::uint32_t, std::span<std::uint8_t> buffer, std::uint32_t& read) override
        {
            // A test must queue one answer for each read, as the front of an empty queue may not
            // be taken. An answer shorter than the buffer is passed on with its true length.
            const std::vector<std::uint8_t> answer = driver_.bulkAnswers.front();
            driver_.bulkAnswers.pop_front();
            read = static_cast<std::uint32_t>(std::min(answer.size(), buffer.size()));
            std::copy_n(answer.begin(), read, buffer.begin());
            return 0;
        }
        int WriteBulk(std::uint32_t, std::span<const std::uint8_t>, std::uint32_t&) override { return EIO; }
        int AbortPipe(std::uint32_t) override { return 0; }
        int ResetDevice() override { return 0; }

    private:
        // The handle only refers to the driver, which must therefore outlive it.
        RecordingDriver_t& driver_;
    };

    std::unique_ptr<ProgrammerHandleIntf_t> Open(std::wstring_view, int&) override
    {
        // Any name opens, so the test can use one that belongs to no programmer.
        return std::make_unique<Handle_t>(*this);
    }
};

TEST(Programmers, SendRequestsBigEndianAndTakeOnlyTheAcknowledgementOfTheBlockWaitedFor)
{
    const auto driver = std::make_shared<RecordingDriver_t>();
    // The former driver is kept and put back at the end, so that later tests do not talk to the
    // recording one.
    const auto before = SetProgrammerDriver(driver);
    thr::CancelRequestedFunctor_t never;
    DataCardDevice_t device{never, L"recorded"};
    device.StartRead(1, 4, 0x4200, 512, 0);
    device.StartRead(1, 4, 0x4200, 512, 1);
    device.EraseBlocks(2, 3, 0x8000, 5, 0x4000);
    device.StartWrite(0, 5, 0x10000, 2048);
    using Bytes_t = std::vector<std::uint8_t>;
    // After the code come the chip, the count of address bytes, then the address and length in
    // four bytes each, high byte first: 0x4200 is 0, 0, 0x42, 0 and 512 is 0, 0, 2, 0. A last
    // argument of 0 to StartRead also sets the top bit of the length. The erase sends its block
    // count, 5, before the block size.
    EXPECT_EQ(driver->requests, (std::vector<Bytes_t>{
                                    {0x81, 1, 4, 0, 0, 0x42, 0, 0x80, 0, 2, 0},
                                    {0x81, 1, 4, 0, 0, 0x42, 0, 0, 0, 2, 0},
                                    {0x85, 2, 3, 0, 0, 0x80, 0, 0, 0, 0, 5, 0, 0, 0x40, 0},
                                    {0x86, 0, 5, 0, 1, 0, 0, 0, 0, 8, 0},
                                }));

    // Four tag bytes, then chip 2 and block 3 as big-endian numbers. The refused answers below
    // each differ from this one in a single respect.
    const Bytes_t good{'B', 'l', 'K', 'e', 0, 0, 0, 2, 0, 0, 0, 3};
    const struct {
        const char* what;
        Bytes_t answer;
        bool taken;
    } acks[] = {
        {"block 3 of chip 2", good, true},
        {"another block", {'B', 'l', 'K', 'e', 0, 0, 0, 2, 0, 0, 0, 4}, false},
        {"another chip", {'B', 'l', 'K', 'e', 0, 0, 0, 1, 0, 0, 0, 3}, false},
        {"little-endian numbers", {'B', 'l', 'K', 'e', 2, 0, 0, 0, 3, 0, 0, 0}, false},
        {"another tag", {'B', 'l', 'K', 'E', 0, 0, 0, 2, 0, 0, 0, 3}, false},
        {"short", Bytes_t(good.begin(), good.end() - 1), false},
    };
    for (const auto& [what, answer, taken] : acks) {
        SCOPED_TRACE(what);
        // One answer for one wait: a refused answer must end the wait with an exception, for there
        // is no second one to read.
        driver->bulkAnswers.push_back(answer);
        if (taken)
            EXPECT_NO_THROW(device.WaitEraseAck(2, 3));
        else
            EXPECT_THROW(device.WaitEraseAck(2, 3), glo::Exception_t);
    }
    SetProgrammerDriver(before);
}

TEST_F(Programmer, WritesTheRestOfAPartlyWrittenRawPageAsErased)
{
    Insert({});
    DataCardDevice_t device{never_, Name};
    const CardGeometry_t geometry = Geometry();
    RawCard_t raw{device, geometry, 1};
    const std::vector<std::uint8_t> ten(10, 0x11);
    // The address is 200 bytes into physical block 5, whose first page is 5 * 32 = 160. The other
    // 502 bytes of that page must be stored as 0xFF.
    raw.Write(5 * 16384 + 200, ten.data(), 10);
    std::vector<std::uint8_t> expected(512, 0xFF);
    std::fill(expected.begin() + 200, expected.begin() + 210, 0x11);
    EXPECT_EQ(StoredData(5 * 32), expected);
}

} // namespace
} // namespace usb
