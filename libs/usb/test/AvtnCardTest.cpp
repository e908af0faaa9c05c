#include "usb/AvtnCard.h"

#include "usb/Exceptions.h"
#include "usb/SerialNumber.h"
#include "usb/test/CardFixture.h"

namespace usb {
namespace {

using AvtnCard = CardFixture_t;

std::vector<std::uint8_t> Word(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

TEST_F(AvtnCard, Of128MBHasTheFixedRegions)
{
    Insert({});
    AvtnNandDataCard_t card{never_, Name};
    EXPECT_EQ(card.GetRegionStart(BaseMapRegion), 1024u);
    EXPECT_EQ(card.GetRegionStart(ObstacleRegion), 10485760u);
    EXPECT_EQ(card.GetRegionStart(AirportRegion), 18874368u);
    EXPECT_EQ(card.GetRegionStart(TerrainRegion), 31457280u);
    EXPECT_EQ(card.GetRegionCapacity(BaseMapRegion), 10485760u - 1024u);
    EXPECT_EQ(card.GetPartNumber().size(), 12u);
    try {
        card.GetRegionStart(12);
        ADD_FAILURE();
    } catch (const AvtnRegionInvalid_t& failure) {
        EXPECT_EQ(failure.GetMessage(),
                  L"Region 12 is not a valid region number for transfer to an aviation data card.");
    }
}

TEST_F(AvtnCard, TakesOverASerialNumberFromItsFormerPlace)
{
    Insert({});
    std::vector<std::uint8_t> page(512, 0xFF);
    const std::vector<std::uint8_t> serial = Word(0x12345678);
    std::copy(serial.begin(), serial.end(), page.begin());
    PlantBytes(0x7EBFE00, page);
    {
        AvtnNandDataCard_t card{never_, Name};
        EXPECT_EQ(card.GetSerialNumber(), 0x12345678u);
        EXPECT_EQ(card.ReadWord(502), 0x12345678u);
        EXPECT_EQ(card.ReadWord(0x7EBFE00), 0xFFFFFFFFu);
    }
    AvtnNandDataCard_t again{never_, Name};
    EXPECT_EQ(again.GetSerialNumber(), 0x12345678u);
}

TEST_F(AvtnCard, DrawsANewSerialNumberInPlaceOfAnInvalidOne)
{
    Insert({});
    std::vector<std::uint8_t> page(512, 0);
    const std::vector<std::uint8_t> serial = Word(0x37303630);
    std::copy(serial.begin(), serial.end(), page.begin() + 502);
    PlantBytes(0, page);
    AvtnNandDataCard_t card{never_, Name};
    EXPECT_TRUE(IsValidSerialNumber(card.GetSerialNumber()));
    EXPECT_EQ(card.ReadWord(502), card.GetSerialNumber());
}

TEST_F(AvtnCard, RecordsARegionOnlyWhenItFitsAndKeepsTheOthers)
{
    Insert({});
    AvtnNandDataCard_t card{never_, Name};
    std::wstring message;
    ASSERT_TRUE(card.WriteRegionHeader(BaseMapRegion, 5000, message));
    const std::uint32_t capacity = card.GetRegionCapacity(AirportRegion);
    const std::vector<std::uint8_t> before = StoredData(0);
    EXPECT_FALSE(card.WriteRegionHeader(AirportRegion, capacity + 1, message));
    EXPECT_EQ(message, L"The airport data will not fit on the data card.");
    EXPECT_EQ(StoredData(0), before);
    EXPECT_TRUE(card.WriteRegionHeader(AirportRegion, capacity, message));
    EXPECT_EQ(card.ReadWord(100), 5000u);
    EXPECT_EQ(card.ReadWord(108), capacity);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(StoredData(0).data()) + 16), "obstacle.odb");
    EXPECT_THROW(card.WriteRegionHeader(12, 1, message), AvtnRegionInvalid_t);
}

TEST_F(AvtnCard, Of256MBWithAnErasedFileTableIsCorrupted)
{
    Insert({}, true, 0x98, 0xDA);
    EXPECT_THROW((AvtnNandDataCard_t{never_, Name}), CardCorrupted_t);
}

TEST_F(AvtnCard, OfAnotherGeometryIsUnknown)
{
    Insert({}, true, 0x98, 0x75);
    try {
        AvtnNandDataCard_t card{never_, Name};
        ADD_FAILURE();
    } catch (const AvtnDataCardUnknown_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Unknown aviation data card geometry\n  DevSize: 25\n  BlockSize: 14\n"
                                        L"  PageSize: 9\n  SpareSize: 16\n  EraseBytes: 2\n  ReadWriteBytes: 3\n");
    }
}

TEST(SerialNumbers, AreValidUnlessReserved)
{
    for (const std::uint32_t reserved : {0u, 0x37303630u, 0xFFFFFFFFu})
        EXPECT_FALSE(IsValidSerialNumber(reserved));
    EXPECT_TRUE(IsValidSerialNumber(1));
    EXPECT_EQ(MakeSerialNumber(42), MakeSerialNumber(42));
    EXPECT_NE(MakeSerialNumber(42), MakeSerialNumber(43));
    EXPECT_TRUE(IsValidSerialNumber(MakeSerialNumber(7)));
}

} // namespace
} // namespace usb
