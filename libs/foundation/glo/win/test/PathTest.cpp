/*
 * Checks how paths with either slash, drive letters and caseless names are carried over to a file
 * system whose names are case-sensitive bytes. The tests that need a disk write real files into a
 * temporary folder, whose Path gives the wide spelling and Native the byte spelling of the same
 * place. Results are compared in both forms and as standard paths.
 */
#include "glo/win/Path.h"

#include "glo/Exception.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/testing/FolderListings.h"
#include "glo/win/testing/TestFolder.h"

#include <gmock/gmock.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace win {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;

// Constructing FoundFile_t already finds the first match, so the name is read before FindNext.
// IsFound has to be tested first, because FindNext asserts when there is nothing to step from. No
// match gives an empty list.
std::vector<std::wstring> FindNames(const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    for (FoundFile_t file{pattern}; file.IsFound(); file.FindNext())
        names.push_back(file.GetName());
    return names;
}

TEST(Path, SplitsAtEitherSeparator)
{
    // The last dot of the file name starts the extension, so 2009 stays with the name, and the dot
    // in the folder a.b plays no part.
    const SplitPath_t path{L"C:\\a.b/run.2009.fit"};
    EXPECT_THAT((std::vector{path.GetDrive(), path.GetDirectory(), path.GetFileName(), path.GetExtension()}),
                ElementsAre(L"C:", L"/a.b/", L"run.2009", L".fit"));
    EXPECT_EQ(SplitPath_t{L"/a.b/run"}.GetExtension(), L"");
    // Single-dot segments and repeated separators collapse: a, ., ., b, c becomes a/b/c.
    EXPECT_EQ(NormalizeForwardSlashes(L"a\\.\\./b\\\\\\c"), L"a/b/c");
}

TEST(Path, InvalidCharactersAreDroppedOrReplaced)
{
    EXPECT_EQ(MakeValidFileName(L"1:2/3"), L"123");
    EXPECT_EQ(MakeValidFileName(L"1:2/3", L'_'), L"1_2_3");
    // The substitute must itself be valid in a name, even when nothing needs replacing.
    EXPECT_THROW(MakeValidFileName(L"a", L'*'), glo::Assert_t);
    // Every control of bidirectional text goes, with or without a substitute; other letters of those scripts stay.
    const std::wstring controls = L"\x061C\x200E\x200F\x202A\x202B\x202C\x202D\x202E\x2066\x2067\x2068\x2069";
    EXPECT_EQ(MakeValidFileName(L"Ann" + controls + L"dkr.exe"), L"Anndkr.exe");
    // The bidirectional controls vanish without leaving a substitute; the one underscore stands
    // for the colon.
    EXPECT_EQ(MakeValidFileName(L"\x05D0" + controls + L":\x0627", L'_'), L"\x05D0_\x0627");
}

TEST(Path, ControlCharactersNeverReachAFileName)
{
    // An account's name with an escape sequence would otherwise play it in a terminal that lists the folder.
    const std::wstring name = L"\u0130\u0131iI \x01\x1b[31mred\x7f Ada";
    EXPECT_EQ(MakeValidFileName(name), L"\u0130\u0131iI [31mred Ada");
    // Unlike those, each of these control characters gets the substitute: two underscores for \x01
    // and \x1b, one for \x7f.
    EXPECT_EQ(MakeValidFileName(name, L'_'), L"\u0130\u0131iI __[31mred_ Ada");
    std::wstring every;
    for (wchar_t control = 0; control < 0x20; ++control)
        every += control;
    // U+009F is the last control of this range. The no-break space U+00A0 comes right after it and
    // must stay.
    for (wchar_t control = 0x7F; control <= 0x9F; ++control)
        every += control;
    EXPECT_EQ(MakeValidFileName(L"a" + every + L"\u00A0b"), L"a\u00A0b");
    EXPECT_THROW(MakeValidFileName(L"a", L'\x1b'), glo::Assert_t);
}

TEST(Path, ResolvesWithoutCaseOnlyWhenTheExactNameIsMissing)
{
    const testing::TestFolder_t folder;
    // The two names differ in case alone, so the test needs a case-sensitive file system.
    const std::wstring upper = folder.Write("Unit/RUN.FIT");
    const std::wstring lower = folder.Write("Unit/run.fit");
    EXPECT_EQ(ResolvePath(folder.Path("UNIT\\run.fit")), lower);
    // Neither file matches exactly, so the least spelling is taken, and capitals sort before small
    // letters.
    EXPECT_EQ(ResolvePath(folder.Path("unit/Run.fit")), upper);
    // The part that exists takes its spelling from disk; the missing rest is kept as given.
    EXPECT_EQ(ResolvePath(folder.Path("unit/New/x")), folder.Path("Unit/New/x"));
    EXPECT_EQ(ToSystemPathForWriting(folder.Path("unit/Run.fit")), folder.Native("Unit/Run.fit"));
    // A system call would stop at the zero and find run.fit, so a name containing one must be
    // refused.
    EXPECT_FALSE(IsFile(lower + L'\0' + L".txt"));
}

TEST(Path, NamesThatAreNotUtf8CanBeFoundAndOpened)
{
    const testing::TestFolder_t folder;
    // A lone E9 byte is not valid UTF-8. The wide name found must still lead back to these bytes,
    // or the size could not be read.
    support::WriteFile(folder.Native("caf\xE9.fit"), "abc");
    EXPECT_EQ(GetFileSize(FoundFile_t{folder.Path("*.fit")}.GetPath()), 3u);
}

TEST(Path, WideNamesOutsideAsciiMakeStandardPathsBothWays)
{
    const testing::TestFolder_t folder;
    for (const std::wstring name :
         {L"Lauf \u00E4\u00F6\u00FC\u00DF \u0130\u0131\u015F \u011F\u00E5\u00E9 \U0001F6B4.fit", L"plain.fit"}) {
        const std::wstring path = folder.Path("J\u00FCrgen/") + name;
        const fs::path standard = ToFilesystemPath(path);
        EXPECT_EQ(standard.native(), ToSystemPath(path));
        EXPECT_EQ(FromFilesystemPath(standard), path);
        EXPECT_EQ(FromFilesystemPath(standard.filename()), name);
    }
    // A name on disk that is not UTF-8 comes back to the same bytes.
    const fs::path stray = folder.Native("caf\xE9.fit");
    EXPECT_EQ(ToFilesystemPath(FromFilesystemPath(stray)), stray);
    // The explicit length keeps the zero inside the string; from the bare literal it would end
    // after a.
    EXPECT_EQ(ToFilesystemPath(std::wstring{L"a\0b", 3}), fs::path{}) << "a zero would name another file";
}

TEST(Path, AConfinedPathCannotLeaveItsRoot)
{
    const testing::TestFolder_t folder;
    const std::wstring inside = folder.Write("root/Files/a.png");
    // This name begins with the text of the root, so comparing prefixes without a separator would
    // take it for a path inside.
    folder.Write("root-beside/secret");
    fs::create_symlink("../root-beside", folder.Native("root/out"));
    // The target does not exist, yet writing through the link would create it outside the root.
    fs::create_symlink("../unborn", folder.Native("root/dangling"));

    const std::wstring root = folder.Path("root");
    // The folder x does not exist, so x\.. has to cancel out by name before the rest is matched
    // without case.
    EXPECT_EQ(ConfinePath(root, L"files\\x\\..\\A.PNG").Get(), inside);
    // Two dots that merely begin a name do not climb.
    EXPECT_EQ(ConfinePath(root, L"new/..b").Get(), root + L"/new/..b");
    EXPECT_EQ(ConfinePath(root, L"").Get(), root + L"/");
    EXPECT_EQ(ConfinePath(root + L"/later", L"a").Get(), root + L"/later/a");
    // a\..\..\x goes down one and up two, so counting has to follow the order of the segments. OUT
    // reaches the link by a caseless match.
    for (const wchar_t* escape :
         {L"..", L"../x", L"a\\..\\..\\x", L"/etc/passwd", L"C:\\x", L"OUT/secret", L"dangling"})
        EXPECT_FALSE(ConfinePath(root, escape)) << escape;
}

TEST(Path, SpellingsForNewFilesListEachFolderOnceAndKeepTheFirstSpelling)
{
    const testing::TestFolder_t folder;
    folder.Write("root/Tiles/B.png");
    folder.Write("root/Tiles/b.PNG");
    const std::wstring root = folder.Path("root");
    PathSpellings_t spellings;
    // As ResolvePath: of two spellings on disk the least, and the first spelling of a name not yet made.
    EXPECT_EQ(ConfinePath(root, L"tiles/b.png", &spellings).Get(), root + L"/Tiles/B.png");
    EXPECT_EQ(ConfinePath(root, L"TILES/New/a.png", &spellings).Get(), root + L"/Tiles/New/a.png");
    // Nothing has been created on disk, so New and a.png can come only from the spellings
    // remembered by the call before.
    EXPECT_EQ(ConfinePath(root, L"tiles/new/A.PNG", &spellings).Get(), root + L"/Tiles/New/a.png");
    EXPECT_FALSE(ConfinePath(root, L"tiles/../../x", &spellings));

    // Names new to a full folder: ResolvePath lists the folder for each, so that making many files took time with
    // the square of their number (11 s for 5,000).
    constexpr int Names = 1000;
    for (int number = 0; number < Names; ++number)
        support::WriteFile(folder.Native("root/Tiles/" + std::to_string(number) + ".png"), "");
    // Counting starts after the files are written, and the spellings below start empty, so exactly
    // one listing is due for all 1,000 names.
    testing::FolderListings_t listings{folder.Native("root/Tiles")};
    PathSpellings_t many;
    for (int number = 0; number < Names; ++number) {
        const std::wstring name = L"Tiles/" + std::to_wstring(number) + L".jpg";
        ASSERT_EQ(ConfinePath(root, name, &many).Get(), root + L'/' + name);
    }
    EXPECT_EQ(listings.Count(), 1);
}

TEST(FoundFile, MatchesAndOrdersWithoutCase)
{
    const testing::TestFolder_t folder;
    for (const char* name : {"b.FIT", "C.fit", "a.fit", "a.fit.bak", "[x]", "Sub/x"})
        folder.Write(name);
    // Plain byte order would put C.fit first.
    EXPECT_THAT(FindNames(folder.Path("*.fit")), ElementsAre(L"a.fit", L"b.FIT", L"C.fit"));
    // Brackets are ordinary characters here, not a set as in a shell pattern; the question mark
    // matches the x.
    EXPECT_THAT(FindNames(folder.Path("[?]")), ElementsAre(L"[x]"));
    // As on Windows, *.* also matches names without a dot.
    EXPECT_THAT(FindNames(folder.Path("sub\\*.*")), ElementsAre(L".", L"..", L"x"));
    EXPECT_THAT(FindNames(folder.Path("sub/")), ElementsAre(L"Sub"));

    // A write time outside the range of times is the nearest inside it, so that one odd file does not stop a listing.
    const struct {
        std::int64_t seconds;
        std::int64_t shown;
    } times[] = {{-86400, 0}, {4102444800, glo::Time_t::MaxSeconds}};
    // A day before the epoch shows as 0, and the start of 2100 as the latest time allowed.
    for (const auto& [seconds, shown] : times) {
        const timespec both[2]{{.tv_sec = seconds, .tv_nsec = 0}, {.tv_sec = seconds, .tv_nsec = 0}};
        // The second entry is the write time. A failure here must stop the test, since the check
        // below would read the old time.
        ASSERT_EQ(utimensat(AT_FDCWD, folder.Native("a.fit").c_str(), both, 0), 0);
        EXPECT_EQ(FoundFile_t{folder.Path("a.fit")}.GetLastWriteTime(), glo::Time_t{shown}) << seconds;
    }

    FoundFile_t nothing{folder.Path("missing/*")};
    // A missing folder counts as no match, not as a drive that is not ready.
    EXPECT_TRUE(nothing.IsDriveReady());
    EXPECT_THROW(nothing.FindNext(), glo::Assert_t);
}

} // namespace
} // namespace win
