/*
 * Checks the error log through its real file: which entries it keeps and in what order, what it
 * does with a damaged file, and how attachments and nonfatal reports pass through it. Nearly every
 * step makes a new LogFile_t, so that state travels from one step to the next by way of the file
 * rather than in memory. The fixture starts each test with no log and a clock that stands still.
 */
#include "err_log/LogFile.h"

#include "err_log/BinaryFile.h"
#include "err_log/Nonfatal.h"
#include "glo/Clock.h"
#include "glo/Nonfatal.h"
#include "glo/win/MiniDump.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "zip/UnzipFile.h"

#include <gmock/gmock.h>

#include <thread>

namespace err {
namespace {

using ::testing::ElementsAre;

// The place is overwritten with a fixed path and the given line, so entries made here differ as
// errors only by their line.
ClientError_t MakeEntry(std::uint16_t line, const std::wstring& message = {}, const Attachments_t& attachments = {})
{
    Failure_t failure{message};
    failure.sourcePath = "libs/formats/fit/Reader.cpp";
    failure.line = line;
    return {failure, attachments};
}

std::vector<int> LoggedLines()
{
    std::vector<int> lines;
    // Binding to the member keeps the temporary report alive for the whole loop.
    for (const ae1::Error_t& error : LogFile_t{}.GetReport().errors)
        lines.push_back(error.exception.sourceCodeLocation.sourceFileLine);
    return lines;
}

class LogFile : public ::testing::Test {
protected:
    // The file outlasts a test, so entries of the test before would otherwise be counted in this
    // one.
    LogFile() { LogFile_t{}.Clear(); }

    const std::filesystem::path path = win::ToFilesystemPath(LogFile_t::GetPath());
    glo::FixedClock_t clock{glo::Time_t{2009, 3, 8, 17, 5, 9}};
};

TEST_F(LogFile, KeepsTheNewestThreeInOrderEvenWithinOneSecond)
{
    // All four entries bear the same time, and their lines fall, so neither time nor line number
    // can yield the expected order. Appending 10 to 40, 30, 20 keeps 10, 20 and 30 counted from
    // the newest, and 40 drops out.
    for (const std::uint16_t line : {40, 30, 20, 10})
        LogFile_t{}.AppendError(MakeEntry(line));
    EXPECT_THAT(LoggedLines(), ElementsAre(30, 20, 10));

    // The next entry is now years older than those held, yet it must come last and push out 30,
    // the oldest in the log.
    clock.Set(glo::Time_t{2001, 1, 1});
    LogFile_t{}.AppendError(MakeEntry(5));
    EXPECT_THAT(LoggedLines(), ElementsAre(20, 10, 5));
}

TEST_F(LogFile, ARepeatReplacesItsEntry)
{
    LogFile_t{}.AppendError(MakeEntry(1, L"first"));
    LogFile_t{}.AppendError(MakeEntry(2));
    LogFile_t{}.AppendError(MakeEntry(1, L"again"));
    EXPECT_THAT(LoggedLines(), ElementsAre(2, 1));
    EXPECT_THAT(LogFile_t{}.GetLastError().GetError().exception.extra->texts, ElementsAre(L"again"));
}

TEST_F(LogFile, ASubIdOrAnAddressMakesAnotherError)
{
    const auto entry = [](const std::string& subId, glo::Optional_t<std::uint32_t> address, const std::wstring& text) {
        Failure_t failure{text};
        failure.sourcePath = "libs/formats/fit/Reader.cpp";
        failure.line = 1;
        failure.subId = subId;
        failure.programAddress = address;
        return ClientError_t{failure, {}};
    };
    LogFile_t{}.AppendError(entry("", {}, L"plain"));
    LogFile_t{}.AppendError(entry("7", {}, L"with sub-id"));
    LogFile_t{}.AppendError(entry("", 7u, L"with address"));
    // This repeats the second entry's key, so that one gives way and the log holds three again.
    // The entry with address 7 stays, since an address and a sub-id of the same digits are
    // separate parts of the key.
    LogFile_t{}.AppendError(entry("7", {}, L"sub-id again"));
    std::vector<std::wstring> texts;
    for (const ae1::Error_t& error : LogFile_t{}.GetReport().errors)
        texts.push_back(error.exception.extra->texts.front());
    EXPECT_THAT(texts, ElementsAre(L"plain", L"with address", L"sub-id again"));
}

TEST_F(LogFile, ALogThatIsNoReportIsDeleted)
{
    // In turn: an empty file, bytes that are no XML, a root of another type, and a report whose
    // error lacks its contents.
    for (const std::string content :
         {"", "\x89\x01 not XML \xFF", "<ErrorResponse xmlns='http://velmor.example/xmlschemas/ApplicationErrors/v1'/>",
          "<ErrorReport xmlns='http://velmor.example/xmlschemas/ApplicationErrors/v1'><Error/></ErrorReport>"}) {
        support::WriteFile(path, content);
        EXPECT_TRUE(LogFile_t{}.IsEmpty());
        EXPECT_FALSE(exists(path));
    }
    // The last round deleted the file, so the log is empty here and the precondition of
    // GetLastError fails.
    EXPECT_THROW(LogFile_t{}.GetLastError(), glo::Assert_t);
}

TEST_F(LogFile, SurvivesControlCharactersAndAReadOnlyFile)
{
    // XML 1.0 has no place for the character 1, and the angle brackets need escaping. Written as
    // they are, they would make the file unreadable, and the next opening would delete it with
    // this entry.
    LogFile_t{}.AppendError(MakeEntry(1, L"bad \x01 <byte>"));
    permissions(path, std::filesystem::perms::owner_read);
    LogFile_t{}.AppendError(MakeEntry(2));
    EXPECT_THAT(LoggedLines(), ElementsAre(1, 2));
}

TEST_F(LogFile, AnAttachedDumpComesBackOutOfTheLog)
{
    const auto folder = support::MakeFolder();
    const auto dump = support::WriteFile(folder / "crash.dmp", "frames of the crash");
    // Neither this path nor none.dmp below exists, so just one of the three attachments may reach
    // the log.
    Attachments_t attachments{{L"Gone", L"/missing"}};
    AttachMinidump(win::FromFilesystemPath(dump), attachments);
    AttachMinidump(win::FromFilesystemPath(folder / "none.dmp"), attachments);
    // Attaching a dump packs it into an archive and removes the original.
    EXPECT_FALSE(exists(dump));
    LogFile_t{}.AppendError(MakeEntry(1, L"text", attachments));

    // Each save must give the entry back as it was, however the file is indented.
    const std::string text = LogFile_t{}.GetText();
    // Two log objects exist at once in this statement, on one thread, which works only because the
    // log's mutex is recursive.
    LogFile_t{}.ReplaceLastError(LogFile_t{}.GetLastError());
    EXPECT_EQ(LogFile_t{}.GetText(), text);

    const ClientError_t entry = LogFile_t{}.GetLastError();
    EXPECT_THAT(entry.ToDisplayText(), ::testing::EndsWith(L"\nAttached File: crash.zip"));
    const auto& files = entry.GetError().exception.extra->elements.at(0).Get<bf1::BinaryFile_t>().files;
    ASSERT_EQ(files.size(), 1u);
    const auto archive = support::WriteFile(folder / "received.zip", glo::AsText(files[0].binary.Get()));
    zip::UnzipFile_t{win::FromFilesystemPath(archive)}.ExtractTo(win::FromFilesystemPath(folder));
    // The dump was deleted when it was attached, so the text read here must have come out of the
    // archive.
    EXPECT_EQ(support::ReadFile(dump), "frames of the crash");
}

TEST_F(LogFile, ANewDumpIsWrittenZippedAndAttached)
{
    Attachments_t attachments;
    AttachNewMinidump(attachments);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].description, L"MiniDump");
    EXPECT_TRUE(attachments[0].path.ends_with(L".zip"));
    EXPECT_TRUE(exists(win::ToFilesystemPath(attachments[0].path)));
    // No unpacked dump may be left behind.
    EXPECT_FALSE(exists(win::ToFilesystemPath(win::MakeMiniDumpPath())));
}

TEST_F(LogFile, ThreadsThatLogAtOnceLoseNothing)
{
    {
        // Each jthread joins when the vector is destroyed, so the block's end waits for all three
        // entries before the log is read.
        std::vector<std::jthread> threads;
        // The calls share one source line, so only the sub-id in the location text keeps them from
        // replacing each other.
        for (const char* subId : {"a", "b", "c"})
            threads.emplace_back([subId] { LogNonfatalError(L"failed", subId); });
    }
    // The place stands in the file name text of these entries, which leaves their line number 0.
    EXPECT_THAT(LoggedLines(), ElementsAre(0, 0, 0));
}

TEST_F(LogFile, ANonfatalExceptionNamesBothPlaces)
{
    InstallNonfatalLog();
    // Taken once and used for both places, so that one line number serves the whole expected text.
    const auto here = std::source_location::current();
    glo::LogNonfatalException(glo::Exception_t{L"failed", "17", here}, here);
    const std::wstring place = L"LOGFILETEST.CPP line " + std::to_wstring(here.line());
    const ae1::Error_t error = LogFile_t{}.GetLastError().GetError();
    EXPECT_EQ(error.exception.sourceCodeLocation.sourceFileName,
              L"Nonfatal error: caught at " + place + L", thrown at " + place + L" subID 17");
    EXPECT_EQ(error.userDescription, L"");
}

TEST_F(LogFile, AnEntryShowsMoreOfItsBuildTheEarlierThatIs)
{
    ae1::Error_t error = MakeEntry(12, L"Too short").GetError();
    // Fixed values keep the expected text independent of the machine that runs the test.
    error.computer = {L"Linux", L"x64", 2048};
    // Each row gives the build type, the version text and the version part of the display text.
    // Release hides the fourth number, Beta shows it, Alpha adds the build's time and Internal
    // also the name in parentheses.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"Release", L"2.4.1", L"2.4.1"},
        {L"Beta", L"2.4.1.7 Beta", L"2.4.1.7"},
        {L"Alpha", L"2.4.1.7 Alpha", L"2.4.1.7\nnoon"},
        {L"Internal", L"2.4.1.7 Internal", L"2.4.1.7\nnoon(kim)"}};
    for (const auto& [type, version, shown] : cases) {
        error.application.build = {{2, 4, 1, 7}, ae1::BuildType_t{type}, L"noon", L"kim"};
        EXPECT_EQ(ClientError_t{error}.GetVersionText(), version);
        EXPECT_EQ(
            ClientError_t{error}.ToDisplayText(),
            L"\nApp: Korrimo\nAt: 3/8/2009 5:05:09 PM (UTC)\nOS: Linux\nProcessor: x64, RAM: 2048\nREADER.CPP-12-" +
                std::wstring{shown} + L"\nToo short");
    }
    // Both texts are refused for their letter case alone: "Release" is accepted above, and the
    // part number with a capital B below.
    EXPECT_THROW(ae1::BuildType_t{L"release"}, glo::OutOfRange_t);
    EXPECT_THROW(ae1::PartNumber_t{L"006-b0123-00"}, glo::OutOfRange_t);
    EXPECT_NO_THROW(ae1::PartNumber_t{L"006-B0123-00"});
}

} // namespace
} // namespace err
