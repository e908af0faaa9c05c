/*
 * Feeds damaged input to the card code and checks that the message of the exception names both the
 * fault and its place. Table records are built in memory and parsed directly, while the other
 * cases go through a card in the fixture's programmer. Each case is a closure run inside one try
 * block, so a case that throws nothing is reported as well.
 */
#include "glo/Exception.h"
#include "usb/AvtnCard.h"
#include "usb/BadBlockTable.h"
#include "usb/Buffer.h"
#include "usb/DataCard.h"
#include "usb/Exceptions.h"
#include "usb/Programmer.h"
#include "usb/test/CardFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace usb {
namespace {

class DamagedCard : public CardFixture_t {
protected:
    /// Parses the record as the bad-block table of an empty card in the programmer.
    void ParseTable(const std::vector<std::uint8_t>& record)
    {
        Insert({});
        DataCardDevice_t device{never_, Name};
        RawCard_t raw{device, Geometry(), 1};
        BadBlockTable_t table{device, Geometry(), raw};
        table.Parse(record.data(), record.size());
    }
};

/// A table record that counts these bad blocks, its checksum right unless told otherwise.
std::vector<std::uint8_t> TableRecord(std::uint16_t count, int checksumError = 0)
{
    std::vector<std::uint8_t> record(512, 0);
    const char marker[] = "XBLKS";
    std::copy(marker, marker + 5, record.begin());
    record[6] = static_cast<std::uint8_t>(count);
    record[7] = static_cast<std::uint8_t>(count >> 8);
    // The checksum covers the eight header bytes and two bytes for each block: 2 blocks give 8 + 4
    // = 12, the length the second case expects in its message.
    const std::size_t end = 8 + 2 * std::size_t{count};
    unsigned sum = 0;
    for (std::size_t i = 0; i < std::min(end, record.size()); ++i)
        sum += record[i];
    // Byte 5 is still 0 while the sum is taken, so the negated sum brings the covered bytes to 0
    // modulo 256. An error of 3 is then exactly what remains, the 0x03 in the message.
    record[5] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF) + checksumError);
    return record;
}

TEST_F(DamagedCard, IsToldWithWhatWasWrongAndWhere)
{
    struct Case_t {
        const char* what;
        std::function<void()> run;
        std::vector<std::wstring> named;
    };
    const std::vector<Case_t> cases{
        {"a table of too many bad blocks",
         [this] { ParseTable(TableRecord(161)); },
         {L"BBT is corrupted", L"counts 161 bad blocks, at most 160"}},
        {"a table whose checksum is off",
         [this] { ParseTable(TableRecord(2, 3)); },
         {L"BBT is corrupted", L"first 12 bytes is 0x03"}},
        {"an acknowledgement of another block",
         [this] {
             Insert({});
             DataCardDevice_t device{never_, Name};
             // Erases one block at address 0, so the acknowledgement that arrives is for block 0
             // while block 1 is awaited.
             device.EraseBlocks(0, 3, 0, 1, 16384);
             device.WaitEraseAck(0, 1);
         },
         {L"block 1 of chip 0", L"names block 0 of chip 0"}},
        {"a file table never written",
         [this] {
             Insert({}, true, 0x98, 0xDA);
             AvtnNandDataCard_t card{never_, Name};
         },
         {L"Data card is corrupted", L"basemap start is not written (0xFFFFFFFF)"}},
    };
    for (const Case_t& test : cases) {
        SCOPED_TRACE(test.what);
        try {
            test.run();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const glo::Exception_t& failure) {
            for (const std::wstring& part : test.named)
                EXPECT_THAT(failure.GetMessage(), ::testing::HasSubstr(part));
        }
    }
}

} // namespace
} // namespace usb
