/*
 * Tests how a FIT file object gets its name, identifier and directory entry, and how it takes in
 * and gives back raw bytes. Some files are made from messages in memory, with or without meta
 * data, others are read from a stream of bytes put together by the test builder. The names depend
 * on the file's type, on which values of its file id are present and, where these are lacking, on
 * its file name, path or meta data.
 */
#include "fit/File.h"

#include "fit/DirectoryEntry.h"
#include "fit/Exception.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/bin/stringstream.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

namespace fit {
namespace {

// Fills in every value that a name or identity could draw on, so that what a test finds missing
// was left out by the file type and not by the input.
Message_t MakeFileId(FileType_t type)
{
    return Message_t{MessageNumber_t::FileId}
        .Set(file_id::Type, type)
        .Set(file_id::TimeCreated, glo::Time_t(2010, 3, 15, 13, 30, 5).ToDeviceTime())
        .Set(file_id::Manufacturer, 1)
        .Set(file_id::Product, 988)
        .Set(file_id::SerialNumber, 77)
        .Set(file_id::Number, 2);
}

// The serial number is written as 0, which its base type Uint32z reserves for an absent value.
glo::Bytes_t MakeActivityBytes()
{
    return testing::FileBuilder_t{}
        .Add(testing::Message_t::FileId, {{testing::file_id::Type, FileType_t::Activity},
                                          {testing::file_id::Manufacturer, 1},
                                          {testing::file_id::SerialNumber, 0}})
        .Build();
}

TEST(File, TypeDecidesWhatIdentifiesAndNamesIt)
{
    // The time of creation is 13:30:05 UTC and names show local time. In March Berlin is one hour
    // ahead, hence 143005.
    const support::ScopedTimeZone_t zone{"Europe/Berlin"};
    const struct {
        FileType_t type;
        bool keepDeviceIdentity;
        std::wstring name;
    } cases[] = {
        {FileType_t::Activity, false, L"20100315-143005-1-988-WAFS-4-2"},
        {FileType_t::Workout, false, L"20100315-143005-1-988-WAFS-5"},
        {FileType_t::Settings, false, L"WAFS-2"},
        {FileType_t::Schedules, true, L"1-988-WAFS-7"},
        {FileType_t::Sport, false, L"WAFS-3-2"},
    };
    for (const auto& [type, keepDeviceIdentity, name] : cases) {
        const File_t file{{MakeFileId(type)}, keepDeviceIdentity};
        EXPECT_EQ(file.GetDisplayName(), name);
        // The identifier has 0 in its second part for each type, although the file id gives the
        // number 2.
        EXPECT_EQ(file.GetIdentifier(), Identifier_t(type, 0));
        const auto& identity = *file.GetDirectoryEntry().globalUniqueIdentifier;
        // Product and serial number are kept or dropped together.
        EXPECT_EQ(identity.serialNumber.IsPresent(), identity.product.IsPresent());
    }
}

TEST(File, FileNameStandsInOnlyForAnAbsentTime)
{
    // 0xFFFFFFFF is the invalid value of the field, so the time is absent and the file name up to
    // its first dot takes its place. A 0 is present but gives no time, and then neither appears.
    const auto nameWith = [](std::uint32_t timeCreated) {
        File_t file{{MakeFileId(FileType_t::Course).Set(file_id::TimeCreated, timeCreated)}, false};
        file.SetFileName(L"A.B.fit");
        return file.GetDisplayName();
    };
    EXPECT_EQ(nameWith(0xFFFFFFFF), L"A-1-988-WAFS-6");
    EXPECT_EQ(nameWith(0), L"1-988-WAFS-6");
}

TEST(File, KeepsTheMetaDataItIsGiven)
{
    fit1::FITDeviceMetaData_t metaData;
    metaData.fileDataType = FitFileDataType;
    metaData.wafsIdentifier.Emplace(Identifier_t{FileType_t::Sport, 1}.value);
    metaData.lastModifiedTime = glo::Time_t(2010, 3, 15, 14, 30, 5);

    // The identifier holds the type in its low byte and the number above it: 3 + 1 * 256 = 259.
    EXPECT_EQ(File_t({MakeFileId(FileType_t::Sport)}, false, metaData).GetIdentifier().value, 259U);
    // With no messages the name comes from the meta data, whose time is shown as given, without a
    // zone shift.
    EXPECT_EQ(File_t({}, false, metaData).GetDisplayName(), L"20100315-143005-WAFS-128-259");
}

TEST(File, ReadFromAStreamIsNamedByItsPathAndWrittenUnchanged)
{
    File_t file;
    bin::stringstream input{MakeActivityBytes()};
    file.SetData(input);
    EXPECT_FALSE(file.HasErrors());
    EXPECT_EQ(file.GetDirectoryEntry().globalUniqueIdentifier->manufacturer, 1);
    EXPECT_FALSE(file.GetDirectoryEntry().globalUniqueIdentifier->serialNumber);

    EXPECT_EQ(file.GetDisplayName(), L"Unknown");
    file.SetPath(L"/media/Run 1.fit");
    EXPECT_EQ(file.GetDisplayName(), L"Run 1");

    bin::stringstream output;
    file.Write(output);
    EXPECT_EQ(output.GetBytes(), MakeActivityBytes());
}

TEST(File, EmptyStreamIsNoErrorButAFailedOneIs)
{
    // The file starts with a message, so that the checks below show the failed read leaving
    // nothing of it behind.
    File_t file{{MakeFileId(FileType_t::Workout)}, false};
    bin::stringstream failed{MakeActivityBytes()};
    failed.SetBad();
    EXPECT_THROW(file.SetData(failed), BadStream_t);
    EXPECT_FALSE(file.HasData());
    try {
        file.SetData(failed);
    } catch (const BadStream_t& failure) {
        EXPECT_NE(failure.GetMessage().find(L"unreadable"), std::wstring::npos);
    }

    bin::stringstream empty;
    file.SetData(empty);
    EXPECT_FALSE(file.HasData());
    EXPECT_FALSE(file.HasErrors());
}

TEST(File, ClearKeepsOnlyTheTimeOffset)
{
    File_t file{{MakeFileId(FileType_t::Workout)}, false};
    file.SetTimeOffset(60);
    file.Clear();
    EXPECT_FALSE(file.HasData());
    // Once the messages are gone, a file name is refused.
    EXPECT_THROW(file.SetFileName(L"a.fit"), BadStream_t);
    EXPECT_EQ(file.GetTimeOffset(), 60U);
}

} // namespace
} // namespace fit
