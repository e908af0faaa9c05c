/*
 * Checks the way of an overlay file into the store and out again to a transfer. A test writes a
 * source file from a `Spec_t`, `LoadFileIntoDatabase` copies it into the folder `local` and enters
 * a record, and the test then compares the record, the copied bytes and the returned key. The copy
 * is named after the identifier inside the file, while the record is named after the source file
 * or a given name, so the two can clash independently. Refused imports must leave both the store
 * and the disk as they were.
 */
#include "zjx/Import.h"
#include "glo/fil/FileError.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"
#include "zgb/Folders.h"
#include "zjx/testing/ZjxFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace zjx {
namespace {

namespace fs = std::filesystem;
using testing::Level_t;
using testing::Spec_t;

Spec_t OneLevel(std::vector<std::pair<std::int32_t, std::int32_t>> infos, std::string identifier = "lake")
{
    Spec_t spec;
    spec.identifier = std::move(identifier);
    // Three tiles stacked from south to north, all in level 2. Infos go to them in order, so a
    // shorter list leaves the last tiles without one.
    spec.levels = {Level_t{0, 0, 100, {{10, 20, 0, 10}, {20, 20, 10, 10}, {30, 20, 20, 10}}}};
    spec.descriptionNumbers = {2};
    spec.tileInfos = std::move(infos);
    return spec;
}

// The test framework builds a new fixture for each test, so store and folder are not shared
// between tests.
struct Import_t : ::testing::Test {
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    fs::path folder = support::MakeFolder();
    // Built from `folder`, which must therefore be declared before it. Nothing here creates this
    // directory: a successful import has to do so, and a refused one must leave it absent.
    std::wstring local = win::FromFilesystemPath(folder / "local") + L"/";

    std::wstring Source(const Spec_t& spec, const std::string& name = "Lake.zjx")
    {
        return win::FromFilesystemPath(support::WriteFile(folder / name, testing::Write(spec)));
    }
    // Gives a pointer into the store's own map, good only while that entry exists, or null when
    // the name is not there.
    const zgb::ZjxOverlayData_t* Find(const std::wstring& name)
    {
        const auto found = store.GetZjxOverlays().find(zgb::ZjxOverlayDataId_t{zgb::KeyName_t{name}});
        return found == store.GetZjxOverlays().end() ? nullptr : &found->second;
    }
};

TEST_F(Import_t, AFileIsCopiedOnceAndEnteredUnderItsNameOrAGivenOneMadeUnique)
{
    const std::wstring path = Source(OneLevel({{0, 4}, {1, 3}}));
    const auto key = LoadFileIntoDatabase(path, store, local);
    ASSERT_TRUE(key.IsPresent());
    EXPECT_EQ(key->GetName().GetText(), L"Lake");
    const zgb::ZjxOverlayData_t* overlay = Find(L"Lake");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->filePath.Get(), local + L"lake.zjx");
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(local + L"lake.zjx")),
              support::ReadFile(win::ToFilesystemPath(path)));
    EXPECT_EQ(overlay->identifier, L"lake");
    EXPECT_EQ(overlay->third, L"third");
    // The values 5, 9 and 7 are what the writer puts into the two bytes after the second text, the
    // supplemental value and the version-4 value.
    EXPECT_EQ(overlay->fileValue, 5);
    EXPECT_EQ(overlay->fileNumber, 9);
    EXPECT_EQ(overlay->fileValue2, 7);
    EXPECT_EQ(overlay->levels.at(2).first, L"a");
    EXPECT_EQ(overlay->tileCount, 3);
    EXPECT_EQ(overlay->presentCount, 2); // one in state 4, one without info
    EXPECT_EQ(overlay->failedCount, 1);
    // One failed tile is enough for this state, although the other two count as present.
    EXPECT_EQ(overlay->tileState, zgb::ZjxOverlayData_t::SomeTilesFailed);
    EXPECT_EQ(store.GetChangeMask(), 0u); // the transaction is ended

    // Again: the copy is found, and the key exists.
    fs::remove(win::ToFilesystemPath(path));
    // The new source has the same identifier but no tile infos, so its bytes differ from the copy.
    // That shows below whether the copy was left alone or overwritten.
    support::WriteFile(win::ToFilesystemPath(path), testing::Write(OneLevel({})));
    // The name taken from the file, "Lake", is held already, so nothing is entered.
    EXPECT_FALSE(LoadFileIntoDatabase(path, store, local).IsPresent());
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(local + L"lake.zjx")),
              testing::Write(OneLevel({{0, 4}, {1, 3}})));

    // The same name given by the caller is not refused but changed until it is free, which makes a
    // second record beside the first.
    const auto named = LoadFileIntoDatabase(path, store, local, std::wstring{L"Lake"});
    ASSERT_TRUE(named.IsPresent());
    EXPECT_NE(named->GetName().GetText(), L"Lake");
    EXPECT_EQ(store.GetZjxOverlays().size(), 2u);
}

TEST_F(Import_t, TileStatesGiveTheSummary)
{
    struct Case_t {
        std::vector<std::pair<std::int32_t, std::int32_t>> infos;
        std::int32_t state;
    };
    // Tiles without an info count as present, so an empty list gives the same state as three infos
    // in state 4. State 2 counts as missing and state 3 as failed.
    const Case_t cases[] = {{{}, zgb::ZjxOverlayData_t::AllTilesPresent},
                            {{{0, 4}, {1, 4}, {2, 4}}, zgb::ZjxOverlayData_t::AllTilesPresent},
                            {{{0, 4}, {1, 2}}, zgb::ZjxOverlayData_t::SomeTilesMissing},
                            {{{0, 3}, {1, 4}}, zgb::ZjxOverlayData_t::SomeTilesFailed},
                            // A state below 0 is no state that the summary knows: the tile counts as missing.
                            {{{0, -1}, {1, 4}}, zgb::ZjxOverlayData_t::SomeTilesMissing}};
    int n = 0;
    for (const Case_t& item : cases) {
        const std::wstring name = L"o" + std::to_wstring(n);
        // Each case needs an identifier of its own, or the import would find the copy of an
        // earlier case. The counter moves on only here, after the name was made, so "o0" goes with
        // "id0".
        const std::wstring path = Source(OneLevel(item.infos, "id" + std::to_string(n++)), "x.zjx");
        ASSERT_TRUE(LoadFileIntoDatabase(path, store, local, name).IsPresent());
        EXPECT_EQ(Find(name)->tileState, item.state);
    }
    Spec_t empty = OneLevel({}, "empty");
    // The writer then stores a tile count of 0; with no tile missing or failed, the summary is
    // that all are present.
    empty.levels[0].tiles.clear();
    ASSERT_TRUE(LoadFileIntoDatabase(Source(empty, "empty.zjx"), store, local).IsPresent());
    EXPECT_EQ(Find(L"empty")->tileCount, 0);
    EXPECT_EQ(Find(L"empty")->tileState, zgb::ZjxOverlayData_t::AllTilesPresent);

    Spec_t old = OneLevel({}, "old");
    // Version 3 has no version-4 value in the file, so the header's default of 15 reaches the
    // record.
    old.version = 3;
    ASSERT_TRUE(LoadFileIntoDatabase(Source(old, "old.zjx"), store, local).IsPresent());
    EXPECT_EQ(Find(L"old")->fileValue2, 15);
}

TEST_F(Import_t, BadFilesAndIdentifiersEnterNothingAndWriteNothing)
{
    struct Case_t {
        const char* what;
        std::string identifier;
        std::vector<std::pair<std::int32_t, std::int32_t>> infos;
        bool endMarker;
    };
    // The first four are refused for their identifier. The last two have a plain one and fail on
    // content: a tile state above 4, unlike the -1 that passes as missing, and a version 4 file
    // without its end marker.
    const Case_t cases[] = {
        {"leads out of the folder", "../x", {}, true}, {"a separator", "a/b", {}, true},
        {"a control character", "a\tb", {}, true},     {"empty", "", {}, true},
        {"tile state 5", "five", {{0, 5}}, true},      {"no end marker", "cut", {}, false},
    };
    for (const Case_t& item : cases) {
        SCOPED_TRACE(item.what);
        Spec_t spec = OneLevel(item.infos, item.identifier);
        spec.endMarker = item.endMarker;
        EXPECT_FALSE(LoadFileIntoDatabase(Source(spec, "bad.zjx"), store, local).IsPresent());
    }
    EXPECT_TRUE(store.GetZjxOverlays().empty());
    // This is where "../x" would have led from `local`.
    EXPECT_FALSE(fs::exists(folder / "x.zjx"));
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(local)));

    // A copy that fails enters no record.
    const std::wstring blocked = win::FromFilesystemPath(folder / "file");
    support::WriteFile(win::ToFilesystemPath(blocked), "not a folder");
    EXPECT_FALSE(LoadFileIntoDatabase(Source(OneLevel({})), store, blocked + L"/").IsPresent());
    EXPECT_TRUE(store.GetZjxOverlays().empty());
}

TEST(PlainIdentifier, ControlCharactersAreRefusedWhateverTheLocale)
{
    // With a null locale `setlocale` only asks. The text is copied at once because a later call
    // may overwrite the buffer it returns.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        // `setlocale` gives null for a locale that is not installed, so the test needs a system
        // that has C.UTF-8.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        // Letters beyond ASCII and a space stay allowed.
        EXPECT_TRUE(IsPlainIdentifier(L"\u00dcberlagerung \u0131"));
        // U+0085 and U+009F belong to the control range from U+0080 to U+009F, and U+007F is the
        // delete character. What `iswcntrl` says of such characters can depend on the locale.
        EXPECT_FALSE(IsPlainIdentifier(L"a\u0085b"));
        EXPECT_FALSE(IsPlainIdentifier(L"a\u009fb"));
        EXPECT_FALSE(IsPlainIdentifier(L"a\u007fb"));
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(Import_t, TheStoredCopyGoesToATransferAndAFailedCopyIsAnError)
{
    ASSERT_TRUE(LoadFileIntoDatabase(Source(OneLevel({})), store, local).IsPresent());
    const zgb::ZjxOverlayData_t& overlay = *Find(L"Lake");
    const std::wstring target = win::FromFilesystemPath(folder / "send.zjx");
    EXPECT_TRUE(CopyOverlayFileForTransfer(overlay, target));
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(target)), testing::Write(OneLevel({})));

    // An overlay without a stored file is an ordinary false, whereas one whose file has gone
    // missing is an error, as the last check shows.
    EXPECT_FALSE(CopyOverlayFileForTransfer(zgb::ZjxOverlayData_t{}, target));
    zgb::ZjxOverlayData_t gone = overlay;
    gone.filePath = std::wstring{win::FromFilesystemPath(folder / "gone.zjx")};
    EXPECT_THROW(CopyOverlayFileForTransfer(gone, target), fil::FileError_t);
}

} // namespace
} // namespace zjx
