/*
 * Checks how a free file name is found in a folder and how the sizes of FIT files are looked up on
 * disk, with real files in folders made for the tests.
 */
#include "fdb/files/DeviceFiles.h"

#include "fit/File.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/bin/stringstream.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fdb {
namespace {

TEST(DeviceFiles, AUniqueNameTakesTheFirstFreeCounterOfThreeDigitsAfterTheCleanedName)
{
    const std::wstring folder = win::FromFilesystemPath(support::MakeFolder()) + L"/";
    const auto make = [&](const std::wstring& name) { support::WriteFile(win::ToFilesystemPath(folder + name), "x"); };
    EXPECT_EQ(MakeUniqueFileName(folder, L"Tempo", L".kwx"), folder + L"Tempo.kwx");
    make(L"Tempo.kwx");
    EXPECT_EQ(MakeUniqueFileName(folder, L"Tempo", L".kwx"), folder + L"Tempo000.kwx");
    make(L"Tempo000.kwx");
    make(L"Tempo001.kwx");
    EXPECT_EQ(MakeUniqueFileName(folder, L"Tempo", L".kwx"), folder + L"Tempo002.kwx");
    // The characters ? and : are dropped before the search, so this asks for L"Tempo" again and
    // meets the same three taken names.
    EXPECT_EQ(MakeUniqueFileName(folder, L"Te?mp:o", L".kwx"), folder + L"Tempo002.kwx");
    // The extension is taken as it is given.
    EXPECT_EQ(MakeUniqueFileName(folder, L"Tempo", L"kwx"), folder + L"Tempokwx");
}

TEST(DeviceFiles, TheSizeOfFitFilesIsThatOfTheFilesOfTheirNamesInTheFolderOfThePath)
{
    const auto folder = support::MakeFolder();
    support::WriteFile(folder / "Present.FIT", "12345");
    const auto named = [](const std::wstring& name) {
        bin::stringstream stream{fit::testing::MakeFitWorkout("Tempo")};
        fit::File_t file;
        file.SetData(stream);
        file.SetPath(L"/elsewhere/" + name + L".fit");
        return file;
    };
    const std::vector<fit::File_t> files{named(L"Present"), named(L"Absent"), named(L"Present")};
    // Other.bin is not created: the path only lends its folder, and the /elsewhere/ of the files
    // is ignored. L"Present.fit" finds Present.FIT with its 5 bytes, the absent file counts 0, and
    // a file listed twice counts twice, 5 + 0 + 5 = 10.
    const std::wstring path = win::FromFilesystemPath(folder / "Other.bin");
    EXPECT_EQ(GetFitFileSize(files[0], path), 5U);
    EXPECT_EQ(GetFitFileSize(files[1], path), 0U);
    EXPECT_EQ(SumFitFileSizes(files, path), 10U);
    EXPECT_EQ(SumFitFileSizes({}, path), 0U);
}

} // namespace
} // namespace fdb
