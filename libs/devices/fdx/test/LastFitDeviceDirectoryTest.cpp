/*
 * Checks the file that remembers, for one unit, which settings and sport files it was last seen
 * with. Tests describe files with MakeFile, pass them to Update, and look at the entries in memory
 * or at the XML on disk. The object under test reads the file when it is made and saves a change
 * when it is destroyed, which is why many tests put it in a block of its own before they look at
 * the disk. All tests use the same unit id and so the same path, which the fixture removes after
 * each of them.
 */
#include "fdx/massstorage/LastFitDeviceDirectory.h"

#include "fit/DirectoryEntry.h"
#include "fit/File.h"
#include "fit/profile/Fields.h"
#include "glo/Exception.h"
#include "glo/Host.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fdx {
namespace {

// Above 2147483647, so that a signed conversion would show in the path as a negative number.
constexpr std::uint32_t UnitId = 3'000'000'000U;

/// A settings or sport file of the unit at one place (its identifier), of one serial number, changed at that hour.
fit::File_t MakeFile(fit::FileType_t type, std::uint32_t serial, std::uint32_t place, int hour)
{
    fit1::FITDeviceMetaData_t metaData;
    metaData.fileDataType = fit::FitFileDataType;
    metaData.wafsIdentifier.Emplace(place);
    // The day is fixed and the hour alone varies, which lets SerialsAndHours tell two versions of
    // a file apart.
    metaData.lastModifiedTime = glo::Time_t(2010, 3, 15, hour, 0, 0);
    return fit::File_t{{fit::Message_t{fit::MessageNumber_t::FileId}
                            .Set(fit::file_id::Type, type)
                            .Set(fit::file_id::Manufacturer, 1)
                            .Set(fit::file_id::Product, 988)
                            .Set(fit::file_id::SerialNumber, serial)},
                       true,
                       metaData};
}

std::vector<std::pair<std::uint32_t, int>> SerialsAndHours(const LastFitDeviceDirectoryFile_t& directory)
{
    std::vector<std::pair<std::uint32_t, int>> found;
    // Keeps the order of the entries, which some tests rely on. The hour is the rest of the day in
    // seconds divided by 3600: 32400 gives 9. Both the serial number and the time must be present,
    // as neither is checked.
    for (const auto& entry : directory.GetDirectory().entries)
        found.emplace_back(*entry.globalUniqueIdentifier->serialNumber,
                           static_cast<int>(entry.deviceMetaData->lastModifiedTime->GetSeconds() % 86'400 / 3600));
    return found;
}

class LastFitDeviceDirectory : public ::testing::Test {
protected:
    // Runs after the locals of the test are gone, and so after their last save. Removing a path
    // that does not exist is no error.
    ~LastFitDeviceDirectory() override { std::filesystem::remove(Path()); }
    static std::filesystem::path Path()
    {
        return win::ToSystemPath(LastFitDeviceDirectoryFile_t::GetPath(UnitId)).c_str();
    }
};

TEST_F(LastFitDeviceDirectory, RemembersWhatWasWrittenAndSavesOnlyAChange)
{
    {
        // The block ends before the file is read, because it is the destructor that writes it.
        LastFitDeviceDirectoryFile_t directory{UnitId};
        EXPECT_TRUE(directory.GetDirectory().entries.empty());
        directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
        directory.Update(MakeFile(fit::FileType_t::Sport, 78, 2, 8));
    }
    EXPECT_NE(Path().string().find("/Devices/3000000000/"), std::string::npos) << "the unit id unsigned";
    const std::string saved = support::ReadFile(Path());
    EXPECT_NE(saved.find("xsi:schemaLocation=\"" GLO_SCHEMA_ROOT "FITDeviceDirectory/v1 " GLO_SCHEMA_ROOT
                         "FITDeviceDirectoryv1.xsd\""),
              std::string::npos)
        << saved;
    {
        LastFitDeviceDirectoryFile_t directory{UnitId};
        EXPECT_EQ(SerialsAndHours(directory), (std::vector<std::pair<std::uint32_t, int>>{{77, 8}, {78, 8}}));
        directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
        EXPECT_FALSE(directory.IsChanged()) << "the same file at the same time";
        // Removed while the object is still alive: a needless save at the end of the block would
        // bring the file back.
        std::filesystem::remove(Path());
    }
    EXPECT_FALSE(std::filesystem::exists(Path())) << "nothing changed, nothing saved";
}

TEST_F(LastFitDeviceDirectory, ANewerFileOrAnotherFileInTheSamePlaceTakesTheEntryInItsPlace)
{
    LastFitDeviceDirectoryFile_t directory{UnitId};
    directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
    directory.Update(MakeFile(fit::FileType_t::Sport, 78, 2, 8));
    directory.Update(MakeFile(fit::FileType_t::Sport, 79, 3, 8));

    // The first update is the same file an hour later, the second another serial number at place
    // 2. Both take over the old position, so 80 stands where 78 was and 79 stays last.
    directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 9));
    directory.Update(MakeFile(fit::FileType_t::Sport, 80, 2, 10));
    EXPECT_EQ(SerialsAndHours(directory), (std::vector<std::pair<std::uint32_t, int>>{{77, 9}, {80, 10}, {79, 8}}));
}

TEST_F(LastFitDeviceDirectory, AnUnchangedEntryStaysWhenAnotherOfItsPlaceIsReplaced)
{
    LastFitDeviceDirectoryFile_t directory{UnitId};
    directory.Update(MakeFile(fit::FileType_t::Sport, 78, 2, 8));
    // A second file of that place, as a directory written by hand may hold.
    fit::File_t other = MakeFile(fit::FileType_t::Sport, 90, 2, 8);
    // Added around Update, which would have put the file in place of the first entry instead of
    // beside it.
    const_cast<fit1::FITDeviceDirectory_t&>(directory.GetDirectory()).entries.push_back(other.GetDirectoryEntry());

    // The first entry matches in serial number and hour and stays. The second, with serial number
    // 90, is replaced by the file given, so 78 is there twice.
    directory.Update(MakeFile(fit::FileType_t::Sport, 78, 2, 8));
    EXPECT_EQ(SerialsAndHours(directory), (std::vector<std::pair<std::uint32_t, int>>{{78, 8}, {78, 8}}))
        << "the first entry is not dropped because the second changed";
}

TEST_F(LastFitDeviceDirectory, FindsAnEntryByTheIdentityThatBothSidesHave)
{
    LastFitDeviceDirectoryFile_t directory{UnitId};
    directory.Update(MakeFile(fit::FileType_t::Sport, 78, 2, 8));
    directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
    win::DebugServer_t log{L"test", false};

    fit1::FITDeviceGlobalUniqueIdentifier_t settings;
    settings.fileType = static_cast<std::uint8_t>(fit::FileType_t::Settings);
    const auto found = directory.FindEntry(settings, log);
    ASSERT_TRUE(found.IsPresent()) << "only the type given: the others do not count";
    EXPECT_EQ(found->globalUniqueIdentifier->serialNumber, glo::Optional_t<std::uint32_t>{77});
    // The sport entry has this serial number and the settings entry has this type, but no entry
    // has both, so each field that is given must match.
    settings.serialNumber = 78;
    EXPECT_FALSE(directory.FindEntry(settings, log).IsPresent());
}

TEST_F(LastFitDeviceDirectory, ExtensionsOfOtherProgramsAreSavedBackWhole)
{
    win::CreateParentDirectories(LastFitDeviceDirectoryFile_t::GetPath(UnitId));
    support::WriteFile(Path(),
                       "<Directory xmlns=\"" GLO_SCHEMA_ROOT "FITDeviceDirectory/v1\"><Entry><GlobalUniqueIdentifier>"
                       "<FileType>4</FileType></GlobalUniqueIdentifier></Entry><Extensions><o:Kept "
                       "xmlns:o=\"urn:other\" level=\"2\"><o:Inner>text</o:Inner></o:Kept></Extensions></Directory>");
    {
        LastFitDeviceDirectoryFile_t directory{UnitId};
        // A real change is needed here: without one nothing would be saved, and the checks below
        // would read the text written by hand.
        directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
    }
    const std::string saved = support::ReadFile(Path());
    EXPECT_NE(saved.find("urn:other"), std::string::npos) << saved;
    EXPECT_NE(saved.find("level=\"2\""), std::string::npos) << saved;
    EXPECT_NE(saved.find(">text</"), std::string::npos) << saved;
}

TEST_F(LastFitDeviceDirectory, ABrokenFileStartsAnewAndAFailedSaveIsNotThrown)
{
    win::CreateParentDirectories(LastFitDeviceDirectoryFile_t::GetPath(UnitId));
    // The root element is in a foreign namespace, so the content is dropped and the directory
    // starts empty instead of throwing.
    support::WriteFile(Path(), "<Directory xmlns=\"elsewhere\"/>");
    {
        LastFitDeviceDirectoryFile_t directory{UnitId};
        EXPECT_TRUE(directory.GetDirectory().entries.empty());
        directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
    }
    // A new object reads from disk, which shows that the save replaced the broken file.
    EXPECT_EQ(SerialsAndHours(LastFitDeviceDirectoryFile_t{UnitId}),
              (std::vector<std::pair<std::uint32_t, int>>{{77, 8}}));

    std::filesystem::remove(Path());
    // A folder at the path of the file makes every save fail.
    std::filesystem::create_directory(Path());
    {
        LastFitDeviceDirectoryFile_t directory{UnitId};
        directory.Update(MakeFile(fit::FileType_t::Settings, 77, 1, 8));
        // Called directly, Save reports the failure. The change is still unsaved when the block
        // ends, so the destructor meets the same failure and must keep it in: an exception leaving
        // a destructor would end the program.
        EXPECT_THROW(directory.Save(), glo::Exception_t);
    }
    std::filesystem::remove(Path());
}

} // namespace
} // namespace fdx
