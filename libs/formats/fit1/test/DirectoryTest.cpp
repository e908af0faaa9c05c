/*
 * Checks that a directory document keeps its values through reading and writing, where the range
 * of WafsIdentifier ends, and which absences the comparisons forgive. MakeDocument wraps the
 * inside of a single entry in a whole document, and Read parses that with the schema resource.
 */
#include "fit1/Directory.h"

#include "glo/Exception.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"

#include <gtest/gtest.h>

namespace fit1 {
namespace {

FITDeviceDirectory_t Read(const std::string& document)
{
    xml::WildcardPtr_t root;
    root.Read(xml::IStringStream_t{document, xml::MakeRegistry<FITDeviceDirectory_t>(SchemaResource)});
    // Returned by value, so the directory outlives the local root it is taken from.
    return root.Get<FITDeviceDirectory_t>();
}

std::string MakeDocument(const std::string& entry)
{
    return R"(<Directory xmlns="http://velmor.example/xmlschemas/FITDeviceDirectory/v1"><Entry>)" + entry +
           "</Entry></Directory>";
}

TEST(Directory, EveryValueSurvivesReadingAndWriting)
{
    xml::OStringStream_t written;
    Read(MakeDocument(R"(
        <DeviceMetaData>
          <FileDataType>128</FileDataType><WafsIdentifier>259</WafsIdentifier>
          <LastModifiedTime>2010-03-15T14:30:05Z</LastModifiedTime>
        </DeviceMetaData>
        <GlobalUniqueIdentifier>
          <Id>4000000000</Id><FileType>3</FileType><Manufacturer>1</Manufacturer><Product>988</Product>
          <SerialNumber>77</SerialNumber><FileNumber>2</FileNumber>
        </GlobalUniqueIdentifier>
        <OsLastModifiedTime>2010-03-16T00:00:00Z</OsLastModifiedTime><OsFileName>Run.fit</OsFileName>)"))
        .WriteDocument(written);

    // The values come from a second reading, of the text just written, so a loss in either
    // direction shows. With no entry, at(0) throws.
    const FITDeviceDirectoryEntry_t entry = Read(written.GetText()).entries.at(0);
    EXPECT_TRUE(MetaDataEqual(*entry.deviceMetaData, {128, WafsIdentifierType_t{259}}));
    // Checked apart, because MetaDataEqual ignores times.
    EXPECT_EQ(entry.deviceMetaData->lastModifiedTime, glo::Time_t(2010, 3, 15, 14, 30, 5));
    const auto& file = *entry.globalUniqueIdentifier;
    // An id of 4000000000 lies above 2147483647, so a signed 32-bit integer could not hold it.
    EXPECT_EQ(
        std::tuple(*file.id, file.fileType, *file.manufacturer, *file.product, *file.serialNumber, *file.fileNumber),
        std::tuple(4'000'000'000U, 3, 1, 988, 77U, 2));
    EXPECT_EQ(entry.osLastModifiedTime, glo::Time_t(2010, 3, 16, 0, 0, 0));
    EXPECT_EQ(entry.osFileName, L"Run.fit");
}

TEST(Directory, WafsIdentifierHasTwentyFourBits)
{
    // 16777215 is 0xFFFFFF, the inclusive maximum; one more throws.
    EXPECT_NO_THROW(WafsIdentifierType_t{16'777'215});
    EXPECT_THROW(WafsIdentifierType_t{16'777'216}, glo::OutOfRange_t);
    EXPECT_THROW(Read(MakeDocument("<DeviceMetaData><WafsIdentifier>16777216</WafsIdentifier></DeviceMetaData>")),
                 xml::Exception_t);
}

TEST(Directory, OnlyIdentifiersForgiveAMissingValue)
{
    const auto entry = [](const FITDeviceGlobalUniqueIdentifier_t& identifier) {
        return FITDeviceDirectoryEntry_t{.globalUniqueIdentifier = identifier};
    };
    // Product is absent from one and serial number from the other, so neither counts and the equal
    // file types decide.
    EXPECT_TRUE(EntriesEqual(entry({.fileType = 2, .product = 5}), entry({.fileType = 2, .serialNumber = 7})));
    EXPECT_FALSE(EntriesEqual(entry({.fileType = 2, .product = 5}), entry({.fileType = 2, .product = 6})));
    EXPECT_FALSE(EntriesEqual(entry({.fileType = 2}), entry({.fileType = 3})));
    // An identifier absent as a whole is not forgiven, unlike a value absent inside one.
    EXPECT_FALSE(EntriesEqual(entry({.fileType = 2}), {}));
    // Meta data is strict: an absent WafsIdentifier differs from 2.
    EXPECT_FALSE(MetaDataEqual({.fileDataType = 128}, {128, WafsIdentifierType_t{2}}));
}

} // namespace
} // namespace fit1
