#include "mdb/Trf.h"

#include "glo/win/Path.h"
#include "mdb/testing/Trf.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

struct Opened_t {
    explicit Opened_t(const std::string& bytes)
    {
        const auto folder = support::MakeFolder();
        support::WriteFile(folder / "TRAFFIC.TRF", bytes);
        user.directory = win::FromSystemPath(folder.native());
        status = MDB_open_trf(&trf, "TRAFFIC.TRF", &user);
    }
    ~Opened_t() { MDB_close_trf(&trf); }

    MDB_user_hndl_type_struct user;
    MDB_trf_type trf;
    MDB_status_type status = MDB_error;
};

mapfixture::Trf_t TwoCountries()
{
    mapfixture::Trf_t trf;
    mapfixture::TrfCountry_t first;
    first.extendedCode = 0xE1;
    first.tableNumber = 33;
    first.countryCode = 9;
    first.coordinateWidth = 20;
    first.box = {0x12345000, 0x02345000, -0x12345000, -0x22345000};
    first.infoBases = {0x10, 0x200, 0x1234};
    mapfixture::TrfCountry_t second;
    second.counts = {0, 5, 2};
    trf.countries = {first, second};
    trf.mapIds = {0x0BC614E, 0x0BC614F};
    return trf;
}

TEST(TrfFile, HeaderCountriesAndTheirTables)
{
    const auto description = TwoCountries();
    Opened_t opened{mapfixture::WriteTrf(description)};
    ASSERT_EQ(opened.status, MDB_ok);
    const auto& trf = opened.trf;
    EXPECT_EQ(trf.countryCount, 2);
    EXPECT_EQ(trf.mapCount, 2);
    ASSERT_NE(trf.mapTableData, nullptr);
    EXPECT_EQ(trf.mapTableData[4], 0x4E);
    MDB_trf_map_record_type record;
    record.index = 0;
    ASSERT_EQ(MDB_read_trf_map_record(&trf, &record), MDB_ok);
    EXPECT_EQ(record.valueA, 0xE1);
    EXPECT_EQ(record.valueB, 33);
    EXPECT_EQ(record.valueC, 9);
    EXPECT_EQ(record.valueD, 20);
    EXPECT_EQ(record.box[0], 0x12345000);
    EXPECT_EQ(record.box[3], -0x22345000);
    EXPECT_EQ(record.lists[0].offset, trf.dataBase);
    EXPECT_EQ(record.lists[0].count, 2u);
    EXPECT_EQ(record.lists[1].recordSize, 6);
    EXPECT_EQ(record.lists[2].count, 3u);
    EXPECT_EQ(record.trailing[2], 0x1234u);
    // The last country's third table ends at the end of the table area.
    record.index = 1;
    ASSERT_EQ(MDB_read_trf_map_record(&trf, &record), MDB_ok);
    EXPECT_EQ(record.lists[0].count, 0u);
    EXPECT_EQ(record.lists[1].count, 5u);
    EXPECT_EQ(record.lists[2].count, 2u);
    record.index = 2;
    EXPECT_EQ(MDB_read_trf_map_record(&trf, &record), MDB_not_found);
}

TEST(TrfFile, ShortHeadersAndBadOnes)
{
    auto description = TwoCountries();
    description.mapRecordSize = 0;
    description.mapIds.clear();
    {
        Opened_t opened{mapfixture::WriteTrf(description)};
        ASSERT_EQ(opened.status, MDB_ok);
        EXPECT_EQ(opened.trf.mapTableData, nullptr);
    }
    description.headerLength = 40;
    {
        Opened_t opened{mapfixture::WriteTrf(description)};
        ASSERT_EQ(opened.status, MDB_ok);
        EXPECT_EQ(opened.trf.countryCount, 0);
        EXPECT_EQ(opened.trf.largestTrailing, 0u);
    }
    // A longer header than the reader knows: only its first 73 bytes are read.
    description = TwoCountries();
    description.headerLength = 100;
    {
        Opened_t opened{mapfixture::WriteTrf(description)};
        ASSERT_EQ(opened.status, MDB_ok);
        EXPECT_EQ(opened.trf.countryCount, 2);
        EXPECT_EQ(opened.trf.mapCount, 2);
    }
    auto bad = mapfixture::WriteTrf(TwoCountries());
    bad[12] = 2;
    Opened_t opened{bad};
    EXPECT_EQ(opened.status, MDB_error);
    EXPECT_NE(opened.trf.file, nullptr);
}

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return v;
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(TrfFile, TheThirdTableNeedsTheNextCountryOnlyWhenItHasRecords)
{
    // One country whose record is copied to the end of the file, where the table is said to hold two: the next
    // country's first table cannot be read there.
    for (const std::uint16_t thirdSize : {8, 0}) {
        mapfixture::Trf_t description;
        mapfixture::TrfCountry_t country;
        country.recordSizes[2] = thirdSize;
        description.countries = {country};
        description.mapRecordSize = 0;
        auto bytes = mapfixture::WriteTrf(description);
        const auto table = Le32(bytes, 49);
        const auto recordSize = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[53]));
        Put32(bytes, 49, static_cast<std::uint32_t>(bytes.size()));
        Put32(bytes, 55, 2 * recordSize);
        bytes += bytes.substr(table, recordSize);
        Opened_t opened{bytes};
        ASSERT_EQ(opened.status, MDB_ok);
        ASSERT_EQ(opened.trf.countryCount, 2);
        MDB_trf_map_record_type record;
        record.index = 0;
        const auto status = MDB_read_trf_map_record(&opened.trf, &record);
        EXPECT_EQ(status, thirdSize ? MDB_error : MDB_ok) << thirdSize;
        // The first two counts are found before the next country is read.
        EXPECT_EQ(record.lists[0].count, 2u) << thirdSize;
        EXPECT_EQ(record.lists[1].count, 1u) << thirdSize;
        EXPECT_EQ(record.lists[2].count, 0u) << thirdSize;
    }
}

TEST(TrfFile, CutAndAlteredFilesGiveAStatus)
{
    const auto good = mapfixture::WriteTrf(TwoCountries());
    const auto readAll = [](const std::string& bytes) {
        Opened_t opened{bytes};
        if (opened.status != MDB_ok) {
            EXPECT_EQ(opened.status, MDB_error);
            return;
        }
        for (std::uint16_t i = 0; i <= opened.trf.countryCount; ++i) {
            MDB_trf_map_record_type record;
            record.index = i;
            const auto status = MDB_read_trf_map_record(&opened.trf, &record);
            EXPECT_TRUE(status == MDB_ok || status == MDB_error ||
                        (status == MDB_not_found && i == record.index && i >= opened.trf.countryCount))
                << "record " << i << ": " << status;
        }
    };
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        readAll(good.substr(0, cut));
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const char value : {'\x00', '\x21', '\xFF'}) {
            auto altered = good;
            altered[at] = value;
            readAll(altered);
        }
}

} // namespace
