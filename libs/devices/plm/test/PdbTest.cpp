#include "plm/Pdb.h"

#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/fil/FileError.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plm {
namespace {

std::uint32_t Big32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
        value = value << 8 | static_cast<unsigned char>(bytes[at + index]);
    return value;
}

std::uint32_t Big16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

struct Written_t {
    std::string image;
    std::string pdb;
};

Written_t Write(std::size_t imageSize, const std::wstring& name = L"ZMAPSUPP")
{
    const std::filesystem::path folder = support::MakeFolder();
    std::string image(imageSize, '\0');
    for (std::size_t index = 0; index < imageSize; ++index)
        image[index] = static_cast<char>(index * 7 + index / 32768);
    support::WriteFile(folder / "map.img", image);
    ImgToPdb(win::FromSystemPath((folder / "map.img").native()), win::FromSystemPath((folder / "m.pdb").native()),
             name);
    return {image, support::ReadFile(folder / "m.pdb")};
}

TEST(ImgToPdb, SlicesTheImageBehindAHeaderRecordListAndDescription)
{
    const glo::FixedClock_t clock{glo::Time_t{1'700'000'000}};
    struct Case_t {
        std::size_t imageSize;
        std::uint32_t records;
        std::size_t fileSize;
    };
    for (const Case_t& c : {Case_t{0, 1, 92}, Case_t{1, 2, 101}, Case_t{32768, 2, 32868}, Case_t{32769, 3, 32877},
                            Case_t{3 * 32768 + 5, 5, 78 + 40 + 6 + 3 * 32768 + 5}}) {
        SCOPED_TRACE(c.imageSize);
        const Written_t written = Write(c.imageSize);
        const std::string& pdb = written.pdb;
        ASSERT_EQ(pdb.size(), c.fileSize);
        EXPECT_EQ(pdb.substr(0, 9), std::string("ZMAPSUPP\0", 9));
        EXPECT_EQ(Big16(pdb, 32), 0u);
        EXPECT_EQ(Big16(pdb, 34), 1u);
        EXPECT_EQ(Big32(pdb, 36), 1'700'000'000u + 2082844800u);
        EXPECT_EQ(Big32(pdb, 40), Big32(pdb, 36));
        EXPECT_EQ(pdb.substr(60, 8), "dataVLMR");
        EXPECT_EQ(Big32(pdb, 72), 0u);
        ASSERT_EQ(Big16(pdb, 76), c.records);
        const std::size_t description = 78 + 8 * c.records;
        for (std::uint32_t record = 0; record < c.records; ++record) {
            const std::size_t entry = 78 + 8 * record;
            EXPECT_EQ(Big32(pdb, entry), record == 0 ? description : description + 6 + (record - 1) * 32768);
            EXPECT_EQ(static_cast<unsigned char>(pdb[entry + 4]), 0x40);
            EXPECT_EQ(Big32(pdb, entry + 4) & 0xFFFFFF, record);
        }
        EXPECT_EQ(Big32(pdb, description), c.imageSize);
        EXPECT_EQ(pdb.substr(description + 4, 2), std::string("\x0F\0", 2));
        EXPECT_EQ(pdb.substr(description + 6), written.image);
    }
}

TEST(ImgToPdb, CutsTheNameAndWritesTheSameFileWithinASecond)
{
    const glo::FixedClock_t clock{glo::Time_t{1'700'000'000}};
    const Written_t once = Write(40000, std::wstring(40, L'N'));
    EXPECT_EQ(once.pdb.substr(0, 32), std::string(31, 'N') + '\0');
    EXPECT_EQ(Write(40000, std::wstring(40, L'N')).pdb, once.pdb);
}

TEST(ImgToPdb, RefusesImagesWhoseRecordCountDoesNotFitItsField)
{
    EXPECT_EQ(CountPdbRecords(65534ull * 32768), 65535u);
    // The last, partial slice takes the count past 16 bits.
    EXPECT_THROW(CountPdbRecords(65534ull * 32768 + 1), glo::OutOfRange_t);
    EXPECT_THROW(CountPdbRecords(1ull << 32), glo::OutOfRange_t);
}

TEST(ImgToPdb, AMissingImageLeavesNoDatabase)
{
    const std::filesystem::path folder = support::MakeFolder();
    EXPECT_THROW(ImgToPdb(win::FromSystemPath((folder / "none.img").native()),
                          win::FromSystemPath((folder / "m.pdb").native()), L"ZMAPSUPP"),
                 fil::FileError_t);
    EXPECT_FALSE(std::filesystem::exists(folder / "m.pdb"));
}

} // namespace
} // namespace plm
