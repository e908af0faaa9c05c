#include "usb/Programmer.h"

#include "glo/Exception.h"
#include "usb/Buffer.h"
#include "usb/Exceptions.h"
#include "usb/test/CardFixture.h"

#include <cerrno>

namespace usb {
namespace {

using Programmer = CardFixture_t;

TEST_F(Programmer, AsksForTheIdentityAgainAfterC0C0)
{
    Insert({});
    programmer_->AnswerIdentityTwice();
    DataCardDevice_t device{never_, Name};
    const CardId_t id = device.ReadCardId();
    EXPECT_EQ(id.manufacturer, 0x98);
    EXPECT_EQ(id.device, 0x79);
    EXPECT_EQ(id.present, 1);
}

TEST_F(Programmer, MovesALargePageOfACardwellIn264BytePieces)
{
    const auto cardwell = driver_->Attach(Name, "Cardwell Card Programmer");
    programmer_ = cardwell;
    Insert({}, true, 0x98, 0xDA);
    DataCardDevice_t device{never_, Name};
    ASSERT_TRUE(device.IsCardwell());
    device.StartRead(0, 5, 0, 2048, 0);
    std::vector<std::uint8_t> page(2112);
    const std::size_t before = cardwell->GetBulkControls();
    EXPECT_EQ(device.ReadBulk(page), 2112u);
    EXPECT_EQ(cardwell->GetBulkControls() - before, 8u);
}

TEST_F(Programmer, RefusesAMisalignedRequestBeforeSendingIt)
{
    Insert({});
    DataCardDevice_t device{never_, Name};
    EXPECT_THROW(device.StartRead(0, 4, 100, 512, 1), glo::Exception_t);
    EXPECT_THROW(device.EraseBlocks(0, 3, 512, 1, 16384), glo::Exception_t);
    // Nothing was started, so the programmer has no page to stream.
    std::vector<std::uint8_t> page(528);
    EXPECT_THROW(device.ReadBulk(page), EzUsbDeviceError_t);
}

TEST_F(Programmer, ThatIsAbsentFailsItsFirstRequestAsNotFound)
{
    DataCardDevice_t device{never_, std::wstring{DataCardPrefix} + L"9"};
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
    cancel.RequestCancel();
    EXPECT_THROW(device.ReadCardId(), glo::Terminate_t);
}

TEST_F(Programmer, AreFoundByTheNamesThatOpen)
{
    driver_->Detach(Name);
    driver_->Attach(std::wstring{DataCardPrefix} + L"5");
    driver_->Attach(std::wstring{AviationCardPrefix} + L"0");
    EXPECT_EQ(FindDataCardProgrammers(never_), std::vector<std::wstring>{std::wstring{DataCardPrefix} + L"5"});
    EXPECT_EQ(FindAviationCardProgrammers(never_), std::vector<std::wstring>{std::wstring{AviationCardPrefix} + L"0"});
}

TEST(Programmers, AreNoneWithoutADriver)
{
    thr::CancelRequestedFunctor_t never;
    EXPECT_TRUE(FindDataCardProgrammers(never).empty());
    EXPECT_TRUE(FindAviationCardProgrammers(never).empty());
}

TEST_F(Programmer, WritesTheRestOfAPartlyWrittenRawPageAsErased)
{
    Insert({});
    DataCardDevice_t device{never_, Name};
    const CardGeometry_t geometry = Geometry();
    RawCard_t raw{device, geometry, 1};
    const std::vector<std::uint8_t> ten(10, 0x11);
    raw.Write(5 * 16384 + 200, ten.data(), 10);
    std::vector<std::uint8_t> expected(512, 0xFF);
    std::fill(expected.begin() + 200, expected.begin() + 210, 0x11);
    EXPECT_EQ(StoredData(5 * 32), expected);
}

} // namespace
} // namespace usb
