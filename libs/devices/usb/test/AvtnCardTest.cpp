#include "usb/AvtnCard.h"

#include "glo/Optional.h"
#include "usb/Exceptions.h"
#include "usb/SerialNumber.h"
#include "usb/test/CardFixture.h"

#include <array>
#include <optional>

namespace usb {
namespace {

using AvtnCard = CardFixture_t;

std::vector<std::uint8_t> Word(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

/// The first page of a large-page card whose file table gives these region starts and serial offset.
std::vector<std::uint8_t> FileTablePage(const std::array<std::uint32_t, 5>& words)
{
    std::vector<std::uint8_t> page(2048, 0xFF);
    std::fill(page.begin(), page.begin() + 120, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<std::uint8_t> word = Word(words[i]);
        std::copy(word.begin(), word.end(), page.begin() + 80 + 4 * i);
    }
    return page;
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

TEST_F(AvtnCard, Of128MBWithManyBadBlocksOpensThoughItsFormerSerialPlaceLiesPastItsEnd)
{
    // 81 bad blocks leave fewer good bytes than the former place of the serial number; up to 160 are allowed.
    std::set<std::uint64_t> bad;
    for (std::uint64_t block = 1000; block < 1081; ++block)
        bad.insert(block);
    Insert(bad);
    std::uint32_t serial = 0;
    {
        AvtnNandDataCard_t card{never_, Name};
        ASSERT_LT(card.GetSize(), 0x7EBFE00u);
        serial = card.GetSerialNumber();
        EXPECT_TRUE(IsValidSerialNumber(serial));
        EXPECT_EQ(card.ReadWord(502), serial);
    }
    AvtnNandDataCard_t again{never_, Name};
    EXPECT_EQ(again.GetSerialNumber(), serial);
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

TEST_F(AvtnCard, OfLargePagesTakesItsLayoutFromTheFileTable)
{
    struct Kind_t {
        std::uint8_t manufacturer;
        std::uint8_t device;
    };
    // The 128 MB card's part number, then those of the 256 MB and the 2 GB card.
    std::vector<std::wstring> parts;
    Insert({});
    parts.push_back(AvtnNandDataCard_t{never_, Name}.GetPartNumber());
    for (const Kind_t kind : {Kind_t{0x98, 0xDA}, Kind_t{0xEC, 0xD3}}) {
        SCOPED_TRACE(kind.device);
        Insert({}, true, kind.manufacturer, kind.device);
        std::vector<std::uint8_t> table = FileTablePage({0x20000, 0x2000000, 0x4000000, 0x6000000, 1020});
        const std::vector<std::uint8_t> terrainSize = Word(4096);
        std::copy(terrainSize.begin(), terrainSize.end(), table.begin() + 112);
        const std::vector<std::uint8_t> serial = Word(0x0BADCAFE);
        std::copy(serial.begin(), serial.end(), table.begin() + 1020);
        PlantBytes(0, table);

        AvtnNandDataCard_t card{never_, Name};
        EXPECT_EQ(card.GetSerialNumber(), 0x0BADCAFEu);
        EXPECT_EQ(card.GetRegionStart(BaseMapRegion), 0x20000u);
        EXPECT_EQ(card.GetRegionStart(ObstacleRegion), 0x2000000u);
        EXPECT_EQ(card.GetRegionStart(AirportRegion), 0x4000000u);
        EXPECT_EQ(card.GetRegionStart(TerrainRegion), 0x6000000u);
        EXPECT_EQ(card.GetRegionCapacity(ObstacleRegion), 0x2000000u);
        EXPECT_EQ(card.GetRegionCapacity(TerrainRegion), card.GetSize() - 0x6000000u);
        std::wstring message;
        ASSERT_TRUE(card.WriteRegionHeader(ObstacleRegion, 7, message));
        EXPECT_EQ(card.ReadWord(104), 7u);
        EXPECT_EQ(card.ReadWord(112), 4096u);
        EXPECT_EQ(card.ReadWord(92), 0x6000000u);
        EXPECT_EQ(card.ReadWord(96), 1020u);
        EXPECT_EQ(card.ReadWord(1020), 0x0BADCAFEu);
        parts.push_back(card.GetPartNumber());
    }
    EXPECT_EQ(parts[1], parts[0]);
    EXPECT_NE(parts[2], parts[1]);
    EXPECT_EQ(parts[2].size(), 12u);
}

TEST_F(AvtnCard, Of256MBWhoseFileTableCannotBeRightIsCorrupted)
{
    // Never written; a region beyond the card; the serial number across the end of a block; regions out of order,
    // whose capacities would wrap round and let a region's data run into the next.
    const std::array<glo::Optional_t<std::array<std::uint32_t, 5>>, 6> tables{
        std::nullopt,
        std::array<std::uint32_t, 5>{0x20000, 0x2000000, 0x4000000, 0x20000000, 1020},
        std::array<std::uint32_t, 5>{0x20000, 0x2000000, 0x4000000, 0x6000000, 0x20000 - 2},
        std::array<std::uint32_t, 5>{0x2000000, 0x20000, 0x4000000, 0x6000000, 1020},
        std::array<std::uint32_t, 5>{0x20000, 0x4000000, 0x2000000, 0x6000000, 1020},
        std::array<std::uint32_t, 5>{0x20000, 0x2000000, 0x6000000, 0x4000000, 1020},
    };
    for (const auto& table : tables) {
        Insert({}, true, 0x98, 0xDA);
        if (table)
            PlantBytes(0, FileTablePage(*table));
        EXPECT_THROW((AvtnNandDataCard_t{never_, Name}), CardCorrupted_t);
    }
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
