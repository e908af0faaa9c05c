/*
 * Checks how a FIT file is handed to an external Java converter, with a shell script standing in
 * for Java. The search path is the test's folder alone, so no other Java is found. The export is
 * tried without Java, then with Java and the converter, then without the converter, and the log is
 * compared at the end.
 */
#include "fit/CsvExport.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fit {
namespace {

namespace fs = std::filesystem;

TEST(CsvExport, HandsThePathsToJavaAsTheyAreAndAppendsToTheLog)
{
    const fs::path folder = support::MakeFolder();
    const fs::path fitFile = folder / "a\" $(exit) ;b.fit";
    const fs::path converter = fs::path{win::ToSystemPath(win::GetProgramPath())}.replace_filename("Ledgerdump.Jar");
    const fs::path log = support::WriteFile(folder / "LedgerdumpDebug.txt", "earlier\n");
    const support::ScopedVariable_t searchPath{"PATH", folder};

    support::WriteFile(converter, "");
    EXPECT_FALSE(ExportToCsv(win::FromFilesystemPath(fitFile))) << "without Java";

    // The script logs one argument per line, so a path split at its spaces would show. Its exit
    // code of 1 does not make the export false.
    support::WriteFile(folder / "java", "#!/bin/sh\nprintf '%s\\n' \"$@\"\necho failed >&2\nexit 1\n");
    fs::permissions(folder / "java", fs::perms::owner_all);
    EXPECT_TRUE(ExportToCsv(win::FromFilesystemPath(fitFile)));

    fs::remove(converter);
    EXPECT_FALSE(ExportToCsv(win::FromFilesystemPath(fitFile))) << "without the converter";

    const fs::path csvFile = fs::path{fitFile}.replace_extension(".csv");
    // One run's output follows the earlier text: the two refused exports logged nothing.
    EXPECT_EQ(support::ReadFile(log), "earlier\n-jar\n" + converter.string() + "\n-b\n" + fitFile.string() + "\n" +
                                          csvFile.string() + "\nfailed\n");
}

} // namespace
} // namespace fit
