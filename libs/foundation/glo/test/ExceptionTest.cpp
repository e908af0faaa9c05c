/*
 * Checks what exceptions carry and what the reporting around them puts out: source line, message,
 * system text, backtrace, log entries and the memory report. Several cases change state of the
 * whole process, such as the locale, the resource module, environment variables or the log
 * handler. They hold it in scoped objects or reset it with a later call, so that other tests do
 * not see it.
 */
#include "glo/Exception.h"

#include "glo/Encoding.h"
#include "glo/Nonfatal.h"
#include "glo/NumberText.h"
#include "glo/ProcessMemory.h"
#include "glo/testing/Thrown.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace glo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Thrown;

// Each expectation must stay on one line, because __LINE__ has to name the line where the
// exception is built.
TEST(Exception, NamesThePlaceWhereItWasBuilt)
{
    EXPECT_EQ(Timeout_t{}.GetLine(), __LINE__);
    EXPECT_EQ(Timeout_t{L"late"}.GetLine(), __LINE__);
    EXPECT_EQ(win::FileNotFound_t{L"a"}.GetLine(), __LINE__);
    EXPECT_EQ(Thrown<Assert_t>([] { Assert(false); }).GetLine(), __LINE__);
    EXPECT_THAT(OutOfRange_t{}.GetSourcePath(), HasSubstr("ExceptionTest.cpp"));
}

TEST(Exception, WhatFollowsTheMessageInTheDefaultCodePage)
{
    Exception_t exception{"caf\xE9", "42"};
    exception.AppendMessage(L" €Ж");
    EXPECT_EQ(exception.GetMessage(), L"café €Ж");
    // The narrow text is in the code page, where the euro sign is the byte 0x80. The Cyrillic
    // letter has no place there and becomes a question mark, while the wide message keeps it.
    EXPECT_STREQ(exception.what(), "caf\xE9 \x80?");
    EXPECT_EQ(exception.GetSubId(), "42");
}

TEST(Exception, ASystemErrorCarriesCodeTextAndPath)
{
    // Set directly before the constructor, which takes its code from errno; a call in between
    // could change it.
    errno = ENOENT;
    const win::FileError_t error{L"/a/b"};
    EXPECT_EQ(error.GetMessage(), L"Windows Error Code: 2\nNo such file or directory\nPath: /a/b");
    EXPECT_EQ(error.GetSubId(), "2");
}

TEST(Exception, ASystemErrorIsDescribedInTheLanguageOfTheTextsInUse)
{
    EXPECT_EQ(win::FormatSystemMessage(ENOENT), L"No such file or directory\n");
    EXPECT_EQ(win::FormatSystemMessage(ENOENT, 1031), L"Datei oder Verzeichnis nicht gefunden\n");
    EXPECT_EQ(win::FormatSystemMessage(ENOENT, 1049), L"Нет такого файла или каталога\n");
    // A code that the system does not know gives an empty text.
    EXPECT_EQ(win::FormatSystemMessage(-1, 1031), L"");
    // A language that is none of ours takes the process's locale.
    EXPECT_EQ(win::FormatSystemMessage(ENOENT, 2057), L"No such file or directory\n");
    {
        const support::ScopedLocale_t turkish{"tr_TR"};
        EXPECT_EQ(win::FormatSystemMessage(ENOENT, 2057), L"Böyle bir dosya ya da dizin yok\n");
        EXPECT_EQ(win::FormatSystemMessage(ENOENT, 1031), L"Datei oder Verzeichnis nicht gefunden\n");
        // Naming no language is not the same as naming an unknown one: it does not follow the
        // process's locale.
        EXPECT_EQ(win::FormatSystemMessage(ENOENT), L"No such file or directory\n");
    }

    // The language file states the program's own version and names language 1031.
    const std::string version = ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    const auto german =
        support::WriteFile(support::MakeFolder() / "german", "FileVersion=" + version + "\r\nLanguage=1031\r\n");
    ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(german)));
    // Built while the German texts are in use and read after they are gone, which shows what is
    // fixed at construction and what is not.
    const win::Error_t error{EACCES};
    win::SetResourceModule();
    // The message that goes to the log and to support stays in English.
    EXPECT_EQ(error.GetMessage(), L"Windows Error Code: 13\nPermission denied\n");
    EXPECT_EQ(error.GetSystemMessage(), L"Permission denied\n");
    ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(german)));
    // The same object now answers in German, so the system text is made at each call from the
    // texts then in use.
    EXPECT_EQ(error.GetSystemMessage(), L"Keine Berechtigung\n");
    win::SetResourceModule();
}

TEST(Exception, AnAssertionComesWithABacktrace)
{
    const Assert_t failure;
    // The dump is read as text, and its backtrace must name the test program.
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(failure.GetMiniDumpPath())), HasSubstr("glo_test"));
}

TEST(Exception, AnAssertionSurvivesHavingNowhereToDump)
{
    // Nothing can be created below /dev/null, which is no folder. With both places out of reach
    // the path stays empty, and building the exception must not fail in turn.
    const support::ScopedVariable_t temp{"TMPDIR", "/dev/null/nowhere"};
    const support::ScopedVariable_t cache{"XDG_CACHE_HOME", "/dev/null/nowhere"};
    EXPECT_EQ(Assert_t{}.GetMiniDumpPath(), L"");
}

TEST(Nonfatal, AnyExceptionReachesTheLogAndAFailingLogIsHarmless)
{
    std::vector<std::wstring> logged;
    const auto previous = SetNonfatalLog([&](const NonfatalError_t& error) {
        logged.push_back(error.message + (error.exception ? L" (ours)" : L""));
        // Thrown after the entry is recorded, so each report below also shows that a failure of
        // the log does not get out.
        throw std::runtime_error{"disk full"};
    });
    const auto report = [](const auto& exception) {
        try {
            throw exception;
        } catch (...) {
            // Whatever was thrown is what the log is asked to describe.
            LogCurrentException();
        }
    };
    report(OutOfRange_t{L"range"});
    report(std::runtime_error{"standard"});
    // An int has no message to take, so a fixed text stands in for it.
    report(7);
    // The handler refers to the local list, so it must be replaced before the test ends.
    SetNonfatalLog(previous);
    EXPECT_THAT(logged, ElementsAre(L"range (ours)", L"standard", L"Caught unknown exception"));
}

TEST(ProcessMemory, ReportsEachGroupInItsOrderWithTheLargestFreeBlock)
{
    // The heap's figures may be 0, as under an allocator that keeps no such count, and are written all the same.
    const std::pair<std::wstring_view, bool> groups[] = {{L"\nWorking Set: ", true},   {L"\nPeak Working Set: ", true},
                                                         {L"\nMapped Memory: ", true}, {L"\nMax Free Block: ", true},
                                                         {L"\nTotal Heap: ", false},   {L"\nUsed Heap: ", false}};
    const std::wstring report = DescribeProcessMemory();
    std::size_t from = 0;
    for (const auto& [label, isPositive] : groups) {
        // Searching on from the last label makes the order count. The newline in front of each
        // label keeps "Working Set" from matching inside "Peak Working Set".
        from = report.find(label, from);
        ASSERT_NE(from, report.npos) << std::wstring{label};
        from += label.size();
        // The value ends at the newline that also begins the next label, so the search position
        // stays in front of it.
        const auto value = ParseNumber<std::uint64_t>(report.substr(from, report.find(L'\n', from) - from));
        ASSERT_TRUE(value) << std::wstring{label};
        EXPECT_TRUE(*value > 0 || !isPositive) << std::wstring{label};
    }
    EXPECT_TRUE(report.ends_with(L"\n"));

    // The walk starts at address 0, so the room below the lowest mapping is a free block too.
    const std::string maps = support::ReadFile("/proc/self/maps");
    // The mappings are listed by rising address, so the number before the first dash is the lowest
    // one, in hexadecimal.
    const std::uint64_t lowest = std::stoull(maps.substr(0, maps.find('-')), nullptr, 16);
    const std::wstring_view freeLabel = L"\nMax Free Block: ";
    // The loop above has already found this label, so the search cannot come back empty.
    const std::size_t freeAt = report.find(freeLabel) + freeLabel.size();
    const auto largestFree = ParseNumber<std::uint64_t>(report.substr(freeAt, report.find(L'\n', freeAt) - freeAt));
    ASSERT_TRUE(largestFree);
    // Not an equality, since a gap between two mappings may be larger than the room below the
    // first.
    EXPECT_GE(*largestFree, lowest);
}

} // namespace
} // namespace glo
